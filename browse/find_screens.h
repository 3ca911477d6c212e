// The search screens of the FIND BY menu. Each key search takes a few search
// fields on the record form, builds the search key with the same rules as
// stored keys, puts the cursor on the first record not less than it and
// opens the viewer there; the text search opens it on the records that hold
// the text.
#pragma once

#include "engine/key_index.h"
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

// The e-mail address (its first 40 bytes, case aside) in the e-mail index
// given; the viewer then pages in name order from the record found. Without
// an index it says so and opens nothing.
void FindByEmail(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                 records::RecordState& rec, engine::KeyIndex* email_index);

// Any text (UTF-8 as typed; case and accents do not matter) in any field of
// a record, its second half too: the viewer then walks the records that
// hold it in name order. False when it opened no viewer (nothing holds the
// text, or Esc stopped the search): the find menu then shows again.
bool FindByText(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                records::RecordState& rec);

}  // namespace browse
