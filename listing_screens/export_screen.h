// The E command's screen: the file's name while the export runs, a running
// count, and the number of records written.
#pragma once

#include "jobs/contact_export.h"
#include "jobs/listing_choices.h"
#include "platform/console.h"
#include "record_data/record_state.h"
#include "screen/screen_state.h"
#include "store/store_state.h"

namespace output {

// The E command's writer, after the order and scope screens: the list's own
// format, or CSV or vCards when the print set-up chose one (the screen is the
// same, with the file's name and kind).
void ExportAscii(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                 records::RecordState& rec, ListingChoices& listing,
                 ExportFormat format = ExportFormat::kAscii);

}  // namespace output
