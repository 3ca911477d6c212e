// Adding a list from the files screen: the description the user types gives
// the catalog entry and, through its first eight key characters, the DOS name
// of the new list's six files.
#pragma once

#include <string>
#include <string_view>

#include "lists/files_screen.h"

namespace lists {

// A typed description as stored: blanks trimmed, padded with 249 to 40.
std::string StoredDescription(std::string_view typed);
// The DOS name of a stored description: its first eight key characters
// (digits, letters, "@" and "{"); empty when it has none.
std::string DosNameOf(std::string_view description);

// Asks for the description and adds the list, which becomes current; a
// duplicate DOS name is refused and the first list becomes current instead.
FilesOutcome AddList(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                     records::RecordState& rec, CatalogPage& page);

}  // namespace lists
