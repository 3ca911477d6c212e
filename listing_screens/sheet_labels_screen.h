// The L command's run when the print set-up names a label sheet: the labels
// of the listing as LABELS/NAME.PDF, sent to the print queue unless the
// set-up says file only, with the progress display of the LPT1 run.
#pragma once

#include "jobs/listing_choices.h"
#include "jobs/print_setup.h"
#include "platform/console.h"
#include "record_data/record_state.h"
#include "screen/screen_state.h"
#include "store/store_state.h"

namespace output {

void PrintSheetLabels(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                      records::RecordState& rec, ListingChoices& listing, const PrintSetup& setup);

}  // namespace output
