// Where members are written: the directory tree below the target directory,
// walked one name at a time from an open directory, never through a symbolic
// link. The directory the last member reached stays open with the names that
// lead to it, so that the members of one directory, or of one below it, cost
// only their new names, and the cost of a member is linear in its name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pakout/dos_routines.h"

namespace pakout {

class OutputTree {
 public:
  // top is the directory the tree starts from (it stays open: the caller's).
  explicit OutputTree(DosRoutines& dos, dos::Handle top = dos::kCurrentDirectory);
  ~OutputTree();
  OutputTree(const OutputTree&) = delete;
  OutputTree& operator=(const OutputTree&) = delete;

  enum class Reached {
    kYes,
    kThroughLink,  // a symbolic link stands where a directory of the name goes
    kFailed,       // a directory could not be opened or made (the error line is written)
  };

  // Makes the directory that holds the file name current, making what is
  // missing: the parts before its last separator, or all of it when whole is
  // set (a directory entry). "\" and "/" both separate; empty parts and "."
  // stay where they are.
  Reached Reach(std::string_view name, bool whole);
  // The directory Reach reached.
  dos::Handle directory() const { return dir_; }

  // The part of name after its last separator: the file's name in directory().
  static std::string_view Leaf(std::string_view name);

 private:
  void Enter(dos::Handle handle, std::string component);
  void BackToTop();

  DosRoutines& dos_;
  const dos::Handle top_;
  dos::Handle dir_;
  std::vector<std::string> path_;  // the names from the current directory to dir_
};

}  // namespace pakout
