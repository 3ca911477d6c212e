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

// An order-independent digest of index entries: their count and two sums of
// 64-bit hashes of (key, DataRef), so that the entries of a tree walk and the
// keys built from the records in slot order can be compared without holding
// either. Two different sets of entries agree by chance only (about 2^-128).
struct EntryDigest {
  uint64_t count = 0;
  uint64_t sum_a = 0;
  uint64_t sum_b = 0;

  void Add(std::string_view key, DataRef ref);
  bool operator==(const EntryDigest&) const = default;
};

struct IndexCheckReport {
  std::vector<std::string> faults;  // one line each; empty for a sound index
  int levels = 0;                   // depth of the leaves (0 for an empty index)
  int64_t keys = 0;                 // entries reached in the tree
  int32_t tree_pages = 0;
  int32_t free_pages = 0;  // slots on the deleted chain
  EntryDigest digest;      // of the entries reached in the tree
  bool Sound() const { return faults.empty(); }
};

// Checks the index file as it is on disk (it should be flushed or closed).
IndexCheckReport CheckIndexFile(std::string_view name, uint8_t key_len, bool allow_dup);

// Checks an open index as the engine sees it: pages held in the page stack
// stand for their disk copies, and the header counts are the block's. The
// index's entries waiting in the key buffer go in first; beyond that neither
// the page stack nor the file is changed.
IndexCheckReport CheckIndex(KeyIndex& index);

}  // namespace engine
