// The read-only integrity check of a data directory: the catalog and every
// list it names, their headers and free chains, the shape and order of every
// index, and that each index holds exactly the keys of the live records. It
// never changes a file, and holds a bit per slot, not the records.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace toolcheck {

// Where the check's lines go as it finds them: notes (a list the last run
// did not close) and faults, each list's note before its faults.
struct CheckOutput {
  std::function<void(const std::string&)> note;
  std::function<void(const std::string&)> fault;
};

// Checks the catalog of dir and every list it names.
void CheckDirectory(std::string_view dir, const CheckOutput& out);
// The same for one list's six files ("POSTROLL/NAME" without extension).
void CheckList(std::string_view dir, std::string_view dos_name, const CheckOutput& out);

// The fault lines alone, for callers that want them at once; empty when all
// is sound.
std::vector<std::string> CheckDirectory(std::string_view dir);
std::vector<std::string> CheckList(std::string_view dir, std::string_view dos_name);

}  // namespace toolcheck
