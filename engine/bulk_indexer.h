// Rebuilding indexes in bulk: the keys of every live record are gathered,
// sorted, and each index is then built bottom-up from its keys in order
// (tree_load.h) instead of by one insertion per key. Memory stays bounded at
// any list size: the keys are gathered in batches of a fixed size, and when
// they do not fit in one, each full batch is sorted and spilled to a
// temporary file as one run, and the runs are merged. The temporary file is
// removed on every way out, the fatal stop included.
//
// A batch is sorted by a worker thread while the next one is gathered, the
// indexes' entries of a batch each sorted on a thread of their own; at the
// end each index is merged and its tree built on a thread of its own, all at
// once. Every file access stays on the calling thread (it reads the runs for
// the merges and writes the pages the builders fill), and no worker outlives
// the rebuild: the fatal stop and every other way out stop the workers and
// wait for them first (they touch only memory of their own). With one thread
// everything happens in line; the indexes built are the same either way, byte
// for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/counted_string.h"
#include "engine/data_file.h"
#include "engine/index_page.h"
#include "engine/page_stack.h"
#include "engine/worker_pool.h"

namespace engine {

struct KeyIndex;

// A rebuild works in the page memory it borrows (page_stack.h), so that the
// engine takes no more memory for it: a write buffer for the runs, then
// the memory it gathers keys in, two batches of half of it each, one
// gathered while the other is sorted; then the merges' read buffers and the
// builders' pages. More memory than the page stack lends is allocated.
inline constexpr size_t kBulkStageBytes = size_t{256} << 10;
inline constexpr size_t kBulkMemoryBytes = kLentBytes - kBulkStageBytes;
struct BulkOptions {
  size_t memory_bytes = kBulkMemoryBytes;  // at least 512 KiB, at most 16 MiB
  // Threads sorting a batch, the calling one included (0: BulkThreads());
  // above one, the indexes are also built on a thread each.
  int threads = 0;
};

class BulkIndexer {
 public:
  // The indexes (at most kMaxBulkIndexes) are open and were just made empty;
  // spill_name names the temporary file, made only when the keys need it.
  BulkIndexer(std::span<KeyIndex* const> indexes, std::string_view spill_name,
              BulkOptions options = {});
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

  // Waits for the workers and removes the spill file (RemoveBulkSpill).
  void Abandon();

  static constexpr int kMaxBulkIndexes = 8;

  // One gathered entry, a batch of them, a run of them in the spill file,
  // and a run's cursor while merging (internal).
  struct Item;
  struct Batch;
  struct Run;
  struct Cursor;
  struct Merge;
  struct Sync;
  struct Build;

 private:
  void BatchFull();
  void SortBatch(Batch& batch) const;
  void StartSorting(Batch& batch);
  void WaitForSorter();
  void WriteRun(Batch& batch);
  void WriteSpill(const void* bytes, size_t count);
  void LoadFromBatch(const Batch& batch);
  void LoadMerged();
  void SetUpMerge(Merge& merge, size_t which, uint8_t* memory, size_t bytes);
  bool BuildOnThreads();
  bool Refill(Merge& merge, bool all);
  void StopBuilders();
  void Release();

  std::span<KeyIndex* const> indexes_;
  std::span<uint8_t> lent_;    // the page memory: the spill's write buffer
  uint8_t* memory_ = nullptr;  // in lent_, or own_memory_
  std::unique_ptr<uint8_t[]> own_memory_;
  size_t memory_bytes_ = 0;
  int threads_ = 1;
  std::unique_ptr<Batch> batches_[2];
  int gathering_ = 0;   // the batch being gathered; the other may be sorting
  std::thread sorter_;  // sorting batches_[1 - gathering_] while joinable
  int64_t counts_[kMaxBulkIndexes] = {};
  RecordFile spill_;  // the temporary file: its name and handle
  int64_t spilled_bytes_ = 0;
  std::vector<Run> runs_;
  // While the indexes are built on threads of their own.
  std::unique_ptr<Sync> sync_;
  std::vector<std::unique_ptr<Build>> builds_;
  bool finished_ = false;
};

// Removes the temporary file of a bulk rebuild that is still running, once
// its workers have stopped; the fatal stop calls it (nothing when there is
// none).
void RemoveBulkSpill();

}  // namespace engine
