// The print set-up screen (P at the main menu): LPT1 or a label sheet found
// by a part of its name, the print queue or the file only, the start
// position, the offset and the test outline. Every change is saved in
// POSTROLL.CFG at once; R or Esc goes back with the return-to-menu flag set.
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
