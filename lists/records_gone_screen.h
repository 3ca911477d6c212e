// The question asked before a list whose data file has gone is opened: its
// indexes show it had records, and opening it would start it empty.
#pragma once

#include <string_view>

#include "platform/console.h"
#include "screen/screen_state.h"

namespace lists {

// Says that the list's records are gone and how to get them back. Answers
// true when the user chose to start the list empty (the space bar), false
// for Esc: leave with nothing changed.
bool AskStartGoneListEmpty(con::Console& console, const screen::ScreenState& scr,
                           std::string_view list_path);

}  // namespace lists
