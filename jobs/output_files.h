// The names of the files a listing writes: the current directory, the
// listing's directory ("MERGE" or "ASCII"), the current list's DOS name and an
// extension, joined with the separators the program has always shown.
#pragma once

#include <string>
#include <string_view>

#include "store/store_state.h"

namespace output {

// The DOS name of the current list: the list path after "POSTROLL\".
std::string CurrentDosName(const store::StoreState& store);

// current_dir + "\" + directory + "\" + dos_name + extension; for the list
// SMITHCO run from /WP51 the merge file is /WP51\MERGE\SMITHCO.MRG. The file
// services take "\" as a separator.
std::string ListingFileName(std::string_view current_dir, std::string_view directory,
                            std::string_view dos_name, std::string_view extension);

}  // namespace output
