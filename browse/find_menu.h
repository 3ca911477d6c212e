// The FIND BY menu of the main menu's F command: five ways into the list,
// one per index, each a search screen that opens the viewer where it lands.
#pragma once

#include <span>

#include "platform/console.h"
#include "records/record_state.h"
#include "screen/screen_state.h"
#include "screen/screen_text.h"
#include "store/store_state.h"

namespace browse {

// Shows the menu until the user picks a search (which runs with its viewer)
// or leaves; returns when the main menu is to show again.
void FindMenu(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
              records::RecordState& rec);

// Help topics {F01} and {F02}, then the title panel and the record form.
void FindHelp(con::Console& console, screen::ScreenState& scr, store::StoreState& store);

// The browse key bar with the words every search screen shows, then the
// screen's own words (key-bar window coordinates).
void DrawSearchKeyBar(con::Console& console, screen::ScreenState& state,
                      std::span<const screen::ScreenText> screen_words);

}  // namespace browse
