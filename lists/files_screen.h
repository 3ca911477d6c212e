// The files screen (the main menu's O command): the catalog's lists ten to a
// page, and the commands that make one of them current, add a list or delete
// one. The catalog is open for as long as the screen shows.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "engine/counted_string.h"
#include "platform/console.h"
#include "record_data/record_state.h"
#include "screen/screen_state.h"
#include "store/catalog_entry.h"
#include "store/store_state.h"

namespace lists {

inline constexpr int kListsPerPage = 10;
// The key a click on the PgDn cell stands for.
inline constexpr int kPageCell = 225;

// The lists shown on the current page, numbered 0 to count - 1 on screen.
struct CatalogPage {
  std::array<CountedString<store::kDosNameWidth>, kListsPerPage> dos_names{};
  int count = 0;
};

// The underline under a listing's headings: a run of code page 437's 196 for
// each width, one blank between the runs.
template <int... Widths>
struct HeadingRule {
  static constexpr size_t kLength = (static_cast<size_t>(Widths) + ...) + sizeof...(Widths) - 1;
  static constexpr std::array<char, kLength> kChars = [] {
    std::array<char, kLength> chars{};
    size_t at = 0;
    for (int width : {Widths...}) {
      if (at != 0) chars[at++] = ' ';
      for (int i = 0; i < width; ++i) chars[at++] = '\xC4';
    }
    return chars;
  }();
  static constexpr std::string_view kText{kChars.data(), kLength};
};

// Where the files screen goes after a command.
enum class FilesOutcome {
  kShowAgain,  // the screen loop takes the next key
  kStartOver,  // the index is rebuilt and the listing begins at the first list
  kMainMenu,   // the catalog is closed; the main menu shows
};

// Runs the files screen until a list is chosen, added or deleted, or the user
// leaves; the main menu then shows.
void FilesScreen(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                 records::RecordState& rec);

// Empties the page table and lists the next page of the catalog (NextKey from
// the index's position) into the work area and the page table. After the last
// list the position is cleared, so the next page is the first again.
void ListCatalogPage(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                     CatalogPage& page);

// Reads the entry named in slot n of the page table into the catalog entry
// buffer. False, and the buffer left alone, when the index lacks the name.
bool SelectListEntry(store::StoreState& store, const CatalogPage& page, int n);

// Help topics {601} and {602}, then the next page of the listing.
void FilesHelp(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
               CatalogPage& page);

// One line of a listing at column 2 of a work-area row: the number, the
// description, the DOS name right-aligned in 8 columns and ".DAT". The
// caller continues the line at the cursor.
void WriteListLine(con::Console& console, const screen::ScreenState& state, int row, int number,
                   const store::CatalogEntry& entry);

// The end of every command that changes the current list: the DOS name in
// the catalog entry buffer becomes current, its files are opened, the
// catalog is closed and the title panel and record form are drawn.
void UseSelectedList(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                     records::RecordState& rec);

// After a refused duplicate and after a delete: the listing starts again from
// the first list in DOS-name order, and that list becomes current.
void UseFirstList(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                  records::RecordState& rec, CatalogPage& page);

}  // namespace lists
