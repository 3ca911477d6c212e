// The FIND BY menu of the main menu's F command: six ways into the list,
// one per index, each a search screen that opens the viewer where it lands.
#pragma once

#include <span>

#include "platform/console.h"
#include "record_data/record_state.h"
#include "screen/key_bar_table.h"
#include "screen/screen_state.h"
#include "store/store_state.h"

namespace browse {

// Shows the menu until the user picks a search (which runs with its viewer)
// or leaves; returns when the main menu is to show again.
void FindMenu(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
              records::RecordState& rec);

// Help topics {F01} to {F03}, then the title panel and the record form.
void FindHelp(con::Console& console, screen::ScreenState& scr, store::StoreState& store);

// The browse key bar with the cells every search screen shows, then the
// screen's own cells.
void DrawSearchKeyBar(con::Console& console, screen::ScreenState& state,
                      std::span<const screen::KeyCell> screen_cells);

}  // namespace browse
