// Which list is current: Postroll.def holds its DOS name (1 to 8 characters,
// no line end), and the list path "POSTROLL\" + DOS name names its files.
#pragma once

#include <string_view>

#include "store/store_state.h"

namespace store {

inline constexpr std::string_view kCurrentListFile = "Postroll.def";
inline constexpr std::string_view kListDirectory = "POSTROLL";

// The list path of a DOS name.
CountedString<35> ListPathOf(std::string_view dos_name);

// Reads the DOS name from Postroll.def into the catalog entry buffer and
// sets the list path. A missing or unreadable file is a runtime error.
void ReadCurrentListName(StoreState& store);

// Writes the catalog entry buffer's DOS name to Postroll.def, then reads it
// back with ReadCurrentListName.
void WriteCurrentListName(StoreState& store);

}  // namespace store
