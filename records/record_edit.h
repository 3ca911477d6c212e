// Changing and deleting the record the viewer shows: the record is in the
// record buffer and its DataRef is the current DataRef. Its five keys are
// taken out of the indexes and, after an edit, put back as they now read.
#pragma once

#include "engine/data_file.h"
#include "platform/console.h"
#include "record_data/record_state.h"
#include "screen/screen_state.h"
#include "store/store_state.h"

namespace records {

// The record goes through the entry form and is stored again under the same
// DataRef, dated as revised today, with new keys. However the form ends, the
// record is stored, unless the user discards the changes with F10 and Y:
// then nothing is written, the keys stay in the indexes as they were and the
// buffer (record, half, keys) is as before. Its old keys leave the indexes
// only once the form has ended. No index keeps a current position afterwards.
void EditRecord(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                records::RecordState& rec);

// The guard before a deletion, on a cleared key bar: true only when the list
// has another record and the user answers Y to "ARE YOU SURE? Y/[N]".
bool ConfirmDelete(con::Console& console, const screen::ScreenState& state,
                   const engine::RecordFile& data);

enum class DeleteOutcome {
  kDeleted,     // the record and its keys are gone; the form is drawn empty
  kToMainMenu,  // declined or refused: nothing changed, the main menu shows
};

// ConfirmDelete, then the keys and the record slot are deleted. On kDeleted
// the record buffer still holds the deleted record's values and the current
// DataRef names a freed slot, which must not be read as a record again.
DeleteOutcome DeleteRecord(con::Console& console, screen::ScreenState& scr,
                           store::StoreState& store, records::RecordState& rec);

}  // namespace records
