// The cursor's searches for the viewer and the find screens, on the order
// steps of the list store.
#include "browse/record_cursor.h"

#include <string>

#include "engine/engine_state.h"
#include "records/record_form.h"
#include "screen/colours.h"
#include "screen/key_bar_messages.h"
#include "screen/windows.h"
#include "store/index_order.h"

namespace browse {

using records::kExampleRow;

void SeekCurrentOrder(con::Console& console, store::ListFileSet& list,
                      records::RecordState& record) {
  store::SearchInOrder(list, record);
  screen::SelectWorkArea(console);
  console.GotoXY(1, kExampleRow);
  console.ClrEol();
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
  if (store::OrderIndex(list, record.order).Root == 0) return false;  // nothing to show
  screen::KeyBarMessage(console, state, 19, "BEYOND RECORD RANGE - GETTING LAST RECORD");
  store::PrevInOrder(list, record);
  return engine::EngineOk();
}

bool SeekPast(store::ListFileSet& list, records::RecordState& record, records::DataRef gone) {
  const std::string gone_key = store::OrderKey(record);
  store::SearchInOrder(list, record);
  // Equal keys stand in DataRef order: the ones below the deleted record's
  // DataRef came before it.
  while (engine::EngineOk() && store::OrderKey(record) == gone_key && record.current < gone) {
    store::NextInOrder(list, record);
  }
  if (engine::EngineOk()) return true;
  store::PrevInOrder(list, record);  // from the cleared position: the last record
  return engine::EngineOk();
}

}  // namespace browse
