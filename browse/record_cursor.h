// The record cursor: one walk over the index that the current order names,
// leaving the DataRef of the record it stands on in the current DataRef and
// that record's key in the order's key buffer. The find screens position it,
// the viewer pages with it, and the listings rewind it and step through it.
#pragma once

#include "platform/console.h"
#include "record_data/record_state.h"
#include "screen/screen_state.h"
#include "store/store_state.h"

namespace browse {

// SearchKey with the order's key buffer: EngineOk true with the cursor on the
// first record whose key is not less; false, with no position, when every key
// is less. Then selects the work area and clears its example line (row 14).
void SeekCurrentOrder(con::Console& console, store::ListFileSet& list,
                      records::RecordState& record);

// For the find screens, once the search key is in the order's key buffer: the
// form is drawn and the cursor put on the first record not less than the key,
// or, when the key lies beyond the order, on the last record after the
// message "BEYOND RECORD RANGE - GETTING LAST RECORD". False only when the
// order holds no record at all.
bool SeekOrLast(con::Console& console, const screen::ScreenState& state, store::ListFileSet& list,
                records::RecordState& record);

// After the record at gone (whose key is still in the order's key buffer) has
// left the index: the cursor on the first record after it in the order, or on
// the last record when it was the last. False when the order is empty.
bool SeekPast(store::ListFileSet& list, records::RecordState& record, records::DataRef gone);

}  // namespace browse
