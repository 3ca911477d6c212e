// The read-only integrity check of a data directory: the catalog and every
// list it names, their headers and free chains, the shape and order of every
// index, and that each index holds exactly the keys of the live records. It
// never changes a file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace toolcheck {

// One line per fault found in the directory; empty when all is sound.
std::vector<std::string> CheckDirectory(std::string_view dir);

// The same for one list's six files ("POSTROLL/NAME" without extension).
std::vector<std::string> CheckList(std::string_view dir, std::string_view dos_name);

}  // namespace toolcheck
