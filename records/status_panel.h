// The four status lines under the record form (memory, lists, record number,
// records in the list) and the values of the record in the buffer; shown by
// the main menu and the record viewer.
#pragma once

#include "platform/console.h"
#include "record_data/record_state.h"
#include "screen/screen_state.h"
#include "store/store_state.h"

namespace records {

void ShowStatusAndRecord(con::Console& console, const screen::ScreenState& scr,
                         const store::StoreState& store, const RecordState& record);

}  // namespace records
