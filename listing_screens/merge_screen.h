// The M command's screen: the merge file written with a running count, then
// the offer to convert it, which ends the program.
#pragma once

#include "jobs/listing_choices.h"
#include "platform/console.h"
#include "record_data/record_state.h"
#include "screen/screen_state.h"
#include "store/store_state.h"

namespace output {

// The M command's writer: deletes MERGEIT.BAT, writes the merge file of the
// listing in the chosen format, then offers the conversion, which ends the
// program (as does declining it). Returns only when the conversion could
// not be offered and the user has read why.
void WriteMergeFile(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                    records::RecordState& rec, ListingChoices& listing);

}  // namespace output
