// The cursor operations as thin wrappers round the engine's search and
// traversal, with the order's key buffer carried through a full-length key
// variable: the engine hands back keys of up to 40 characters, each buffer
// holds its index's keys whole.
#include "browse/record_cursor.h"

#include <string>

#include "engine/engine_state.h"
#include "records/record_form.h"
#include "screen/colours.h"
#include "screen/key_bar_messages.h"
#include "screen/windows.h"

namespace browse {

using records::IndexOrder;

using records::kExampleRow;

namespace {

// One engine operation on the order's index with its key buffer. The current
// DataRef and the key buffer change only when the operation delivers a key.
template <typename Operation>
void StepWithKey(store::ListFileSet& list, records::RecordState& record, Operation op) {
  auto run = [&](auto& key_buffer) {
    KeyString key(key_buffer.View());
    engine::DataRef ref = record.current;
    op(OrderIndex(list, record.order), ref, key);
    if (engine::EngineOk()) {
      record.current = ref;
      key_buffer.Assign(key.View());
    }
  };
  records::RecordKeys& keys = record.keys;
  switch (record.order) {
    case IndexOrder::kOfficePhone:
      run(keys.office_phone);
      break;
    case IndexOrder::kHomePhone:
      run(keys.home_phone);
      break;
    case IndexOrder::kMark:
      run(keys.mark);
      break;
    case IndexOrder::kZip:
      run(keys.zip);
      break;
    case IndexOrder::kName:
    default:
      run(keys.name);
      break;
  }
}

// The order's key buffer as text.
std::string OrderKey(const records::RecordState& record) {
  const records::RecordKeys& keys = record.keys;
  switch (record.order) {
    case IndexOrder::kOfficePhone:
      return keys.office_phone.Str();
    case IndexOrder::kHomePhone:
      return keys.home_phone.Str();
    case IndexOrder::kMark:
      return keys.mark.Str();
    case IndexOrder::kZip:
      return keys.zip.Str();
    case IndexOrder::kName:
    default:
      return keys.name.Str();
  }
}

}  // namespace

engine::KeyIndex& OrderIndex(store::ListFileSet& list, IndexOrder order) {
  switch (order) {
    case IndexOrder::kOfficePhone:
      return list.office;
    case IndexOrder::kHomePhone:
      return list.home;
    case IndexOrder::kMark:
      return list.mark;
    case IndexOrder::kZip:
      return list.zip;
    case IndexOrder::kName:
    default:
      return list.name;
  }
}

void RewindAllIndexes(store::ListFileSet& list) {
  engine::RewindIndex(list.name);
  engine::RewindIndex(list.office);
  engine::RewindIndex(list.home);
  engine::RewindIndex(list.mark);
  engine::RewindIndex(list.zip);
}

void SeekCurrentOrder(con::Console& console, store::ListFileSet& list,
                      records::RecordState& record) {
  StepWithKey(list, record, engine::SearchKey);
  screen::SelectWorkArea(console);
  console.GotoXY(1, kExampleRow);
  console.ClrEol();
}

void NextInOrder(store::ListFileSet& list, records::RecordState& record) {
  StepWithKey(list, record, engine::NextKey);
}

void PrevInOrder(store::ListFileSet& list, records::RecordState& record) {
  StepWithKey(list, record, engine::PrevKey);
}

bool SeekOrLast(con::Console& console, const screen::ScreenState& state, store::ListFileSet& list,
                records::RecordState& record) {
  screen::SelectWorkArea(console);
  screen::SelectColours(console, state, screen::ColourRole::kHeading);
  console.GotoXY(1, kExampleRow);
  console.ClrEol();
  records::DrawRecordForm(console, state);

  SeekCurrentOrder(console, list, record);
  if (engine::EngineOk()) return true;
  if (OrderIndex(list, record.order).Root == 0) return false;  // nothing to show
  screen::KeyBarMessage(console, state, 19, "BEYOND RECORD RANGE - GETTING LAST RECORD");
  PrevInOrder(list, record);
  return engine::EngineOk();
}

bool SeekPast(store::ListFileSet& list, records::RecordState& record, records::DataRef gone) {
  const std::string gone_key = OrderKey(record);
  StepWithKey(list, record, engine::SearchKey);
  // Equal keys stand in DataRef order: the ones below the deleted record's
  // DataRef came before it.
  while (engine::EngineOk() && OrderKey(record) == gone_key && record.current < gone) {
    NextInOrder(list, record);
  }
  if (engine::EngineOk()) return true;
  PrevInOrder(list, record);  // from the cleared position: the last record
  return engine::EngineOk();
}

}  // namespace browse
