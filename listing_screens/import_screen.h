// The I command's screen: the file's name typed on the screen, a running
// count while the records are added, and what could not be read.
#pragma once

#include "platform/console.h"
#include "record_data/record_state.h"
#include "screen/screen_state.h"
#include "store/store_state.h"

namespace output {

// The I command: asks for the file's name, imports it with a running count,
// and names a file it cannot open or a line it cannot read.
void ImportAscii(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                 records::RecordState& rec);

}  // namespace output
