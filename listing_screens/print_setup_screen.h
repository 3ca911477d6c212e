// The print set-up screen (P at the main menu): a row for each option of the
// set-up's table, from the printer to the export format. Every change is
// saved in POSTROLL.CFG at once; R or Esc goes back.
#pragma once

#include "jobs/listing_choices.h"
#include "platform/console.h"
#include "platform/settings_file.h"
#include "record_data/record_state.h"
#include "screen/screen_state.h"
#include "store/store_state.h"

namespace output {

// The record state and the listing choices are only passed through, as
// every choice screen's help takes them.
void PrintSetupScreen(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                      records::RecordState& rec, ListingChoices& listing,
                      platform::Settings& settings);
void PrintSetupHelp(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                    records::RecordState& rec, ListingChoices& listing);

}  // namespace output
