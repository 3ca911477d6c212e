// Record entry: the add dialogue of the main menu's A command (and of an
// empty list), the twenty-field entry form that editing shares, and the
// storing of a new record with its five keys.
#pragma once

#include "engine/data_file.h"
#include "platform/console.h"
#include "record_data/address_record.h"
#include "record_data/record_state.h"
#include "screen/screen_state.h"
#include "store/store_state.h"

namespace records {

// Clears the record buffer, lets the user fill the form, and stores each
// accepted record until the user declines another. Ends with the list files
// flushed and the empty form drawn; the main menu then shows again.
void AddRecords(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                records::RecordState& rec);

// Edits the record buffer and its second half field by field on the form
// the caller has drawn, with the entry key bar; returns when the user leaves
// with Esc or passes the file mark (or, after F8, the e-mail). A field that
// is changed gets its whole value from what was typed. data tells whether
// the list is still empty. With may_cancel (record editing) F10 in any
// field asks "DISCARD CHANGES? Y/[N]" and "F10-Cancel" shows on the hint
// line: Y returns false at once, the buffer as typed so far (the caller puts
// the record back); any other answer returns to the same field. Otherwise
// returns true.
bool EntryForm(con::Console& console, screen::ScreenState& state, RecordState& rec,
               const engine::RecordFile& data, bool may_cancel = false);

// Stores the record buffer as a new record (dated today, marked "N" when it
// has no mark) and adds its five keys; the new DataRef becomes current.
void SaveNewRecord(store::ListFileSet& list, RecordState& record, const records::Today& today);

// True when the record may start: it has a last name or an organization.
// Otherwise shows the refusal for 700 ms.
bool CheckEnoughData(con::Console& console, const screen::ScreenState& state,
                     const AddressRecord& record);

// "ADD ANOTHER RECORD? [Y]/N": true for Y. Any other answer ends the dialogue:
// the list files are flushed and the empty form drawn.
bool AskAddAnother(con::Console& console, screen::ScreenState& scr, store::StoreState& store);

}  // namespace records
