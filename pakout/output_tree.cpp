// Reaching a member's directory from the one reached before: up to the names
// both share, by ".." or from the top, whichever takes fewer steps, then down
// the new names, one open (or make and open) each.
#include "pakout/output_tree.h"

namespace pakout {
namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// A directory part of a name and where it ends in the name.
struct Part {
  std::string_view text;
  size_t end;
};

std::vector<Part> DirectoryParts(std::string_view name, bool whole) {
  std::vector<Part> parts;
  size_t start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    bool end = i == name.size();
    if (!end && !IsSeparator(name[i])) continue;
    if (end && !whole) break;
    std::string_view part = name.substr(start, i - start);
    if (!part.empty() && part != ".") parts.push_back({part, i});
    start = i + 1;
  }
  return parts;
}

}  // namespace

OutputTree::OutputTree(DosRoutines& dos, dos::Handle top) : dos_(dos), top_(top), dir_(top) {}

OutputTree::~OutputTree() {
  BackToTop();
}

std::string_view OutputTree::Leaf(std::string_view name) {
  size_t i = name.size();
  while (i > 0 && !IsSeparator(name[i - 1])) --i;
  return name.substr(i);
}

void OutputTree::Enter(dos::Handle handle, std::string component) {
  if (dir_ != top_) dos_.Close(dir_);
  dir_ = handle;
  path_.push_back(std::move(component));
}

void OutputTree::BackToTop() {
  if (dir_ != top_) dos_.Close(dir_);
  dir_ = top_;
  path_.clear();
}

OutputTree::Reached OutputTree::Reach(std::string_view name, bool whole) {
  const std::vector<Part> parts = DirectoryParts(name, whole);
  size_t shared = 0;
  while (shared < parts.size() && shared < path_.size() && parts[shared].text == path_[shared]) {
    ++shared;
  }
  const size_t up = path_.size() - shared;
  if (up > shared) {
    BackToTop();  // fewer steps down from the top than up
  } else {
    // Up by "..": the parent of a directory entered without following a link
    // is the one it was entered from. At least one shared name stays.
    for (size_t i = 0; i < up; ++i) {
      const size_t parent_level = path_.size() - 1;
      dos::Handle parent =
          dos_.OpenDirectory(dir_, "..", false, name.substr(0, parts[parent_level - 1].end));
      if (parent < 0) {
        BackToTop();
        break;
      }
      dos_.Close(dir_);
      dir_ = parent;
      path_.pop_back();
    }
  }
  for (size_t i = path_.size(); i < parts.size(); ++i) {
    dos::Handle sub = dos_.OpenDirectory(dir_, parts[i].text, true, name.substr(0, parts[i].end));
    if (sub == DosRoutines::kThroughLink) return Reached::kThroughLink;
    if (sub < 0) return Reached::kFailed;
    Enter(sub, std::string(parts[i].text));
  }
  return Reached::kYes;
}

}  // namespace pakout
