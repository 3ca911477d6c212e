// The order steps as thin wrappers round the engine's search and traversal,
// with the order's key buffer carried through a full-length key variable:
// the engine hands back keys of up to 40 characters, each buffer holds its
// index's keys whole.
#include "store/index_order.h"

#include "engine/engine_state.h"

namespace store {

using records::IndexOrder;

namespace {

// One engine operation on the order's index with its key buffer. The current
// DataRef and the key buffer change only when the operation delivers a key.
template <typename Operation>
void StepWithKey(ListFileSet& list, records::RecordState& record, Operation op) {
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

}  // namespace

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

engine::KeyIndex& OrderIndex(ListFileSet& list, IndexOrder order) {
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

void RewindAllIndexes(ListFileSet& list) {
  engine::RewindIndex(list.name);
  engine::RewindIndex(list.office);
  engine::RewindIndex(list.home);
  engine::RewindIndex(list.mark);
  engine::RewindIndex(list.zip);
}

void SearchInOrder(ListFileSet& list, records::RecordState& record) {
  StepWithKey(list, record, engine::SearchKey);
}

void NextInOrder(ListFileSet& list, records::RecordState& record) {
  StepWithKey(list, record, engine::NextKey);
}

void PrevInOrder(ListFileSet& list, records::RecordState& record) {
  StepWithKey(list, record, engine::PrevKey);
}

}  // namespace store
