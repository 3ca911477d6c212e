// Rebuilding indexes in bulk: the keys of every live record are gathered,
// sorted, and each index is then built bottom-up from its keys in order
// (tree_load.h) instead of by one insertion per key. Memory stays bounded at
// any list size: the sort works in the page stack's memory, lent for the
// time being (page_stack.h), and when the keys do not fit it sorts them in
// runs spilled to a temporary file and merges the runs. The temporary file
// is removed on every way out, the fatal stop included.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/counted_string.h"
#include "engine/data_file.h"
#include "engine/index_page.h"

namespace engine {

struct KeyIndex;

class BulkIndexer {
 public:
  // The indexes (at most kMaxBulkIndexes) are open and were just made empty;
  // spill_name names the temporary file, made only when the keys need it.
  BulkIndexer(std::span<KeyIndex* const> indexes, std::string_view spill_name);
  ~BulkIndexer();
  BulkIndexer(const BulkIndexer&) = delete;
  BulkIndexer& operator=(const BulkIndexer&) = delete;

  // Gathers one entry of index number which (its place in indexes); the key
  // is cut to that index's key length in place, as AddKey cuts it. In an
  // index without duplicates every key must be given once.
  void Add(int which, KeyString& key, DataRef ref);
  // Builds every index from its entries; the spill file is removed and the
  // page memory given back. The headers reach the disk with the indexes'
  // next flush or close.
  void Finish();

  static constexpr int kMaxBulkIndexes = 8;

  // One gathered entry, and one run of them in the spill file (internal).
  struct Entry;
  struct Run;

 private:
  void SpillRun();
  void SortBuffer();
  bool NextMerged(Entry& out);
  void LoadAll();
  void FillRun(Run& run);
  void Release();

  std::span<KeyIndex* const> indexes_;
  std::span<uint8_t> memory_;
  Entry* buffer_ = nullptr;  // the entries of the run being gathered
  size_t capacity_ = 0;      // entries the buffer holds
  size_t filled_ = 0;
  int64_t counts_[kMaxBulkIndexes] = {};
  RecordFile spill_;  // the temporary file: its name and handle
  int64_t spilled_bytes_ = 0;
  uint32_t run_count_ = 0;
  // While merging: the runs' cursors, each run's next entry in brief (index
  // and key prefix, all ones once the run is used up), and a tournament tree
  // of run numbers: node 0 the run holding the smallest next entry, nodes 1
  // to k - 1 the losers of the matches below them.
  Run* runs_ = nullptr;
  uint64_t* heads_ = nullptr;
  uint32_t* tree_ = nullptr;
  bool Less(uint32_t a, uint32_t b) const;
  void SetHead(uint32_t r);
  size_t next_in_buffer_ = 0;  // the next sorted entry when nothing was spilled
  bool finished_ = false;
};

// Removes the temporary file of a bulk rebuild that is still running; the
// fatal stop calls it (nothing when there is none).
void RemoveBulkSpill();

}  // namespace engine
