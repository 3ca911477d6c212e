// Editing and deleting a stored record. Both take the record's keys out
// with the keys built from the record as it is stored, so exactly its own
// entries go, whatever other records share those keys. An edit the user
// discards (F10) writes nothing and takes no key out.
#include "records/record_edit.h"

#include "engine/data_file.h"
#include "record_data/address_record.h"
#include "record_data/record_keys.h"
#include "record_data/second_half.h"
#include "records/record_entry.h"
#include "records/record_form.h"
#include "screen/colours.h"
#include "screen/key_bar_messages.h"
#include "screen/windows.h"
#include "store/record_writes.h"

namespace records {

using screen::ColourRole;

namespace {

constexpr int kLastRecordPauseMs = 1000;

}  // namespace

void EditRecord(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                records::RecordState& rec) {
  store::ListFileSet& list = store.list;
  BuildKeys(rec);
  // The keys as stored stay in the indexes while the user types: a terminal
  // that goes away meanwhile has the files flushed, and the record must not
  // be flushed out of every index.
  const RecordKeys stored_keys = rec.keys;
  // The record and its half as stored, for F10: discarded changes leave the
  // buffer as editing found it, and the files and indexes were never touched.
  const AddressRecord stored_record = rec.record;
  const SecondHalf stored_half = rec.half;

  const bool keep = EntryForm(console, scr, rec, list.data, /*may_cancel=*/true);

  screen::SelectColours(console, scr, ColourRole::kNormal);
  if (!keep) {
    rec.record = stored_record;
    rec.half = stored_half;
    rec.keys = stored_keys;
    return;
  }
  rec.record.RecordRevised.Assign(scr.today.sort.View());
  store::ReplaceRecord(list, rec, stored_keys);
}

bool ConfirmDelete(con::Console& console, const screen::ScreenState& state,
                   const engine::RecordFile& data) {
  screen::SelectKeyBarWindow(console);
  screen::SelectColours(console, state, ColourRole::kClearing);
  console.ClrScr();
  if (engine::LiveRecs(data) > 1) {
    return screen::KeyBarQuestion(console, state, 30, "ARE YOU SURE? Y/[N]") == 'Y';
  }
  // A list always keeps at least one record.
  screen::KeyBarPrompt(console, state, 25, "YOU MAY NOT DELETE LAST RECORD");
  console.Refresh();
  console.Delay(kLastRecordPauseMs);
  return false;
}

DeleteOutcome DeleteRecord(con::Console& console, screen::ScreenState& scr,
                           store::StoreState& store, records::RecordState& rec) {
  if (!ConfirmDelete(console, scr, store.list.data)) {
    return DeleteOutcome::kToMainMenu;
  }
  store::DeleteRecord(store.list, rec);
  screen::SelectColours(console, scr, ColourRole::kNormal);
  DrawRecordForm(console, scr);
  return DeleteOutcome::kDeleted;
}

}  // namespace records
