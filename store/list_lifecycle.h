// A list's life on disk beyond its records: the six files made for a new
// list, and a list deleted with its catalog entry. The files screen asks and
// draws; the file operations, in the orders they have always run in, are here.
#pragma once

#include <string_view>
#include <vector>

#include "store/store_state.h"

namespace store {

// Makes the six files of list_path, empty, through the set's control blocks
// (which must be closed), and closes them again: the data file, then .ZIX,
// .MAX, .OTX, .HTX, .NAX, then the e-mail index .EMX. A data file DOS cannot
// create stops the program. The second-half file comes with the first
// record that has a half.
void CreateListFiles(ListFileSet& list, std::string_view list_path);

// Deletes the list whose entry the catalog's entry buffer holds (at
// entry_ref), which must not be the catalog's last. The list path becomes
// that list's; the entry leaves the catalog, which goes to disk; the current
// list's files are closed; then the six files are erased from the current
// directory, the data file first and the indexes in the order they were
// made, then .XTR and .EMX where they exist. Answers the extensions that
// could not be erased, in that order.
std::vector<std::string_view> DeleteListAndEntry(StoreState& store);

}  // namespace store
