// The three screens that choose what a listing holds before labels, a merge
// file or an export are written: the order, the scope and the merge format.
// Each says whether its choice was made or the user went back to the menu.
#pragma once

#include "jobs/listing_choices.h"
#include "platform/console.h"
#include "record_data/record_state.h"
#include "screen/screen_state.h"
#include "store/store_state.h"

namespace output {

// How a choice screen was left.
enum class ChoiceOutcome {
  kChosen,      // the choice is made; the command goes on
  kBackToMenu,  // R or Esc: the command is cancelled, nothing chosen
};

// N, Z, O or H: the current order becomes name, ZIP, office or home
// telephone order.
ChoiceOutcome OrderScreen(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                          records::RecordState& rec, ListingChoices& listing);
// Z, O, H or F with a value typed on the screen, or A for all records.
ChoiceOutcome ScopeScreen(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                          records::RecordState& rec, ListingChoices& listing);
// A (ASCII delimited) or W (WordPerfect secondary merge).
ChoiceOutcome FormatScreen(con::Console& console, screen::ScreenState& scr,
                           store::StoreState& store, records::RecordState& rec,
                           ListingChoices& listing);

// The screens' help topics, then the title panel; the screen shows again.
void OrderHelp(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
               records::RecordState& rec, ListingChoices& listing);
void ScopeHelp(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
               records::RecordState& rec, ListingChoices& listing);
void FormatHelp(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                records::RecordState& rec, ListingChoices& listing);

}  // namespace output
