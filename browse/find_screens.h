// The five search screens of the FIND BY menu. Each takes a few search
// fields on the record form, builds the search key with the same rules as
// stored keys, puts the cursor on the first record not less than it and
// opens the viewer there.
#pragma once

#include "platform/console.h"
#include "record_data/record_state.h"
#include "screen/screen_state.h"
#include "store/store_state.h"

namespace browse {

// Last name, first name, organization; name order.
void FindByName(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                records::RecordState& rec);
// Office area code and number; office telephone order.
void FindByOfficePhone(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                       records::RecordState& rec);
// Home area code and number; home telephone order.
void FindByHomePhone(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                     records::RecordState& rec);
// File mark, last name, first name; mark order.
void FindByMark(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                records::RecordState& rec);
// ZIP or postal code, last name, first name; ZIP order.
void FindByZip(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
               records::RecordState& rec);

}  // namespace browse
