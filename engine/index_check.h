// A full check of an index file's structure, for tests and for the check
// tool: page fill, equal leaf depth, key order, the free chain and the header
// counts. It only reads, and reports what it finds instead of stopping.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/key_index.h"

namespace engine {

struct IndexCheckReport {
  std::vector<std::string> faults;  // one line each; empty for a sound index
  int levels = 0;                   // depth of the leaves (0 for an empty index)
  int64_t keys = 0;                 // entries reached in the tree
  int32_t tree_pages = 0;
  int32_t free_pages = 0;  // slots on the deleted chain
  bool Sound() const { return faults.empty(); }
};

// Checks the index file as it is on disk (it should be flushed or closed).
IndexCheckReport CheckIndexFile(std::string_view name, uint8_t key_len, bool allow_dup);

// Checks an open index as the engine sees it: pages held in the page stack
// stand for their disk copies, and the header counts are the block's. Neither
// the page stack nor the file is changed.
IndexCheckReport CheckIndex(const KeyIndex& index);

}  // namespace engine
