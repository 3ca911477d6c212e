// The names of the files a listing writes: the current directory, the
// listing's directory ("MERGE" or "ASCII"), the current list's DOS name and an
// extension, joined with the separators the program has always shown.
#pragma once

#include <string>
#include <string_view>

#include "platform/text_file.h"
#include "store/store_state.h"

namespace output {

// The DOS name of the current list: the list path after "POSTROLL\".
std::string CurrentDosName(const store::StoreState& store);

// current_dir + "\" + directory + "\" + dos_name + extension; for the list
// SMITHCO run from /WP51 the merge file is /WP51\MERGE\SMITHCO.MRG. The file
// services take "\" as a separator.
std::string ListingFileName(std::string_view current_dir, std::string_view directory,
                            std::string_view dos_name, std::string_view extension);

// Starts an export's file: one the program names is written anew (the old
// one stays until the new one is whole); a path the user named is written as
// other tools write one. A failure is the runtime error at place.
void CreateExportFile(textfile::TextWriter& file, const std::string& file_name,
                      std::string_view place, bool named_by_user);

}  // namespace output
