// The read-only integrity check of a data directory: the catalog and every
// list it names, their headers and free chains, the shape and order of every
// index, and that each index holds exactly the keys of the live records;
// beside them, the records' second halves against the data file (a half no
// live record of its slot owns is named in a note) and the e-mail index
// against the halves' addresses. It
// never changes a file, and holds a bit per slot, not the records. Files that
// a running program keeps headers and pages of in memory cannot be judged,
// so it reads only with a share of the directory's lock.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace toolcheck {

// Where the check's lines go as it finds them: notes (the lists are in use,
// a list the last run did not close) and faults, each list's note before its
// faults.
struct CheckOutput {
  std::function<void(const std::string&)> note;
  std::function<void(const std::string&)> fault;
};

// Checks the catalog of dir and every list it names, holding a share of the
// directory's lock while it reads. While POSTROLL or a postroll-tool command
// holds the lock the lists are in use: a note says so, nothing is judged,
// and the answer is false.
bool CheckDirectory(std::string_view dir, const CheckOutput& out);
// The same for one list's files ("POSTROLL/NAME" without extension).
bool CheckList(std::string_view dir, std::string_view dos_name, const CheckOutput& out);

// The fault lines alone, for callers that want them at once; empty when all
// is sound, the note alone when the lists are in use.
std::vector<std::string> CheckDirectory(std::string_view dir);
std::vector<std::string> CheckList(std::string_view dir, std::string_view dos_name);

}  // namespace toolcheck
