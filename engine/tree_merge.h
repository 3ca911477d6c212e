// A run of sorted insertions or removals put into an index by writing its
// tree again: the entries it holds, in key order, merged with the run's and
// built bottom-up (tree_load.h) into a new file, which then takes the index
// file's place. Where the run is large beside the tree, this reads each page
// once and writes each once in long writes, instead of one descent and one
// change per entry; and the new file has its leaves in key order, front to
// back. The tree holds what the insertions or removals one by one would
// leave; only its pages are shaped otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/counted_string.h"
#include "engine/index_page.h"

namespace engine {

struct KeyIndex;

// The entries of a run, in key order (key, then DataRef): next gives the
// next of count entries. Equal entries do not fit the run (see below).
struct SortedRun {
  uint32_t count = 0;
  std::function<void(DataRef& ref, KeyString& key)> next;
};

// The entries the index holds: kept in the block where it knows them, else
// counted through the tree (every page read once) and then kept.
int64_t TreeEntries(KeyIndex& index);

// Writes the tree again with the run's entries added (remove false) or taken
// out (remove true). False, with nothing changed, when the run does not fit
// the tree as one pass needs: an entry to add that the tree or the run holds
// already, or one to remove that the tree does not hold; the caller then
// applies the run one entry at a time.
bool MergeRunIntoTree(KeyIndex& index, const SortedRun& run, bool remove);

// The spare file of the index file named index_name: the name with its last
// character changed.
std::string MergeSpareName(std::string_view index_name);

// Removes the spare file a merge left beside the index, if any (a flush or
// close: the file then holds nothing anyone needs).
void RemoveMergeSpare(KeyIndex& index);

}  // namespace engine
