// Deleting a list from the files screen: its catalog entry and its six files
// go, and the first remaining list in DOS-name order becomes current.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "lists/files_screen.h"

namespace lists {

// The live records of a list's data file, read from its header without
// opening it for writing; nothing when the file is missing or is not a list
// data file.
std::optional<int32_t> StoredRecordCount(std::string_view list_path);

// Asks for the number of the list and for confirmation, then deletes it. The
// last list is never deleted.
FilesOutcome DeleteList(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                        records::RecordState& rec, CatalogPage& page);

}  // namespace lists
