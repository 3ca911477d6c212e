// The three screens that choose what a listing holds before labels, a merge
// file or an export are written: the order, the scope and the merge format.
// Each returns with its choice made, or with the return-to-menu flag set.
#pragma once

#include "output/listing_choices.h"
#include "platform/console.h"
#include "records/record_state.h"
#include "screen/screen_state.h"
#include "store/store_state.h"

namespace output {

// N, Z, O or H: the current order becomes name, ZIP, office or home
// telephone order.
void OrderScreen(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                 records::RecordState& rec, ListingChoices& listing);
// Z, O, H or F with a value typed on the screen, or A for all records.
void ScopeScreen(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                 records::RecordState& rec, ListingChoices& listing);
// A (ASCII delimited) or W (WordPerfect secondary merge).
void FormatScreen(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                  records::RecordState& rec, ListingChoices& listing);

// The screens' help topics, then the title panel; the screen shows again.
void OrderHelp(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
               records::RecordState& rec, ListingChoices& listing);
void ScopeHelp(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
               records::RecordState& rec, ListingChoices& listing);
void FormatHelp(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                records::RecordState& rec, ListingChoices& listing);

}  // namespace output
