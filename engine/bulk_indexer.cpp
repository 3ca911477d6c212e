// The bulk rebuild: entries gathered into the lent page memory; when it is
// full they are sorted and written as one run to the spill file; at the end
// the runs are merged (a tournament tree of run cursors, each with a share of
// the memory as its read buffer) and every index is loaded in turn from the
// merged stream, which is ordered by index, then key, then DataRef.
#include "engine/bulk_indexer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/engine_fatal.h"
#include "engine/engine_state.h"
#include "engine/key_index.h"
#include "engine/page_stack.h"
#include "engine/tree_load.h"
#include "platform/dos_files.h"
#include "platform/process_exit.h"

namespace engine {

struct BulkIndexer::Entry {
  // The first eight characters as one big-endian number (zeros past len):
  // when two prefixes differ, they order the keys as the key order does.
  uint64_t prefix;
  uint8_t which;
  uint8_t len;
  char chars[MaxKeyLen];  // zeros past len
  DataRef ref;
};
static_assert(sizeof(BulkIndexer::Entry) == 56);

// A run in the spill file, and while merging its cursor.
struct BulkIndexer::Run {
  int64_t offset;     // the next entry in the file not yet in the buffer
  int64_t remaining;  // entries in the file after offset
  Entry* buffer;
  uint32_t filled;
  uint32_t next;
};

namespace {

// The spill file of the rebuild running now, for the fatal stop.
RecordFile* active_spill = nullptr;

// The order of the merged stream: index, then key, then DataRef.
bool Before(const BulkIndexer::Entry& a, const BulkIndexer::Entry& b) {
  if (a.which != b.which) return a.which < b.which;
  if (a.prefix != b.prefix) return a.prefix < b.prefix;
  const size_t n = std::min(a.len, b.len);
  if (n > 8) {
    const int c = std::memcmp(a.chars + 8, b.chars + 8, n - 8);
    if (c != 0) return c < 0;
  }
  if (a.len != b.len) return a.len < b.len;
  return a.ref < b.ref;
}

void CheckSpill(const RecordFile& spill, uint16_t code) {
  StoreResult(code);
  CheckResult(spill, 0);
}

}  // namespace

void RemoveBulkSpill() {
  RecordFile* spill = active_spill;
  if (!spill) return;
  active_spill = nullptr;
  if (spill->Handle != dos::kNoHandle) {
    dos::Close(spill->Handle);
    spill->Handle = dos::kNoHandle;
    dos::Erase(spill->Name.View());
  }
}

BulkIndexer::BulkIndexer(std::span<KeyIndex* const> indexes, std::string_view spill_name)
    : indexes_(indexes) {
  if (indexes.size() > static_cast<size_t>(kMaxBulkIndexes)) FailWith({}, 0, kIndexDamaged);
  static const bool registered = [] {
    platform::AtProgramExit(RemoveBulkSpill);
    return true;
  }();
  (void)registered;
  spill_.Name.Assign(spill_name);
  memory_ = LendPageMemory();
  buffer_ = reinterpret_cast<Entry*>(memory_.data());
  capacity_ = (memory_.size() - sizeof(Run)) / sizeof(Entry);
  active_spill = &spill_;
}

BulkIndexer::~BulkIndexer() {
  Release();
}

void BulkIndexer::Release() {
  if (active_spill == &spill_) RemoveBulkSpill();
  if (!memory_.empty()) {
    memory_ = {};
    ReturnPageMemory();
  }
}

void BulkIndexer::Add(int which, KeyString& key, DataRef ref) {
  const KeyIndex& index = *indexes_[static_cast<size_t>(which)];
  CutKey(key, index.KeyLen);
  if (filled_ == capacity_) SpillRun();
  Entry& e = buffer_[filled_++];
  e.which = static_cast<uint8_t>(which);
  e.len = key.len;
  std::memcpy(e.chars, key.chars, key.len);
  std::memset(e.chars + key.len, 0, MaxKeyLen - key.len);
  uint64_t prefix = 0;
  for (int i = 0; i < 8; ++i) prefix = prefix << 8 | static_cast<uint8_t>(e.chars[i]);
  e.prefix = prefix;
  e.ref = ref;
  ++counts_[which];
}

void BulkIndexer::SortBuffer() {
  std::sort(buffer_, buffer_ + filled_, Before);
}

// Sorts the gathered entries and appends them to the spill file as one run;
// the run's place goes into the table at the end of the memory.
void BulkIndexer::SpillRun() {
  SortBuffer();
  if (spill_.Handle == dos::kNoHandle) {
    CheckSpill(spill_, dos::Create(spill_.Name.View(), spill_.Handle));
  }
  const size_t bytes = filled_ * sizeof(Entry);
  size_t done = 0;
  uint16_t code = dos::WriteAt(spill_.Handle, spilled_bytes_, buffer_, bytes, done);
  if (code == 0 && done < bytes) code = kDiskWriteError;
  CheckSpill(spill_, code);
  ++run_count_;
  Run* table = reinterpret_cast<Run*>(memory_.data() + memory_.size()) - run_count_;
  table->offset = spilled_bytes_;
  table->remaining = static_cast<int64_t>(filled_);
  spilled_bytes_ += static_cast<int64_t>(bytes);
  filled_ = 0;
  // The table grows down into the buffer.
  const size_t table_bytes = (run_count_ + 1) * sizeof(Run);
  if (memory_.size() < table_bytes + sizeof(Entry)) FailWith(spill_, 0, kNoPageStackMemory);
  capacity_ = (memory_.size() - table_bytes) / sizeof(Entry);
}

void BulkIndexer::FillRun(Run& run) {
  const size_t take = static_cast<size_t>(std::min<int64_t>(run.remaining, capacity_));
  const size_t bytes = take * sizeof(Entry);
  size_t done = 0;
  uint16_t code = dos::ReadAt(spill_.Handle, run.offset, run.buffer, bytes, done);
  if (code == 0 && done < bytes) code = kDiskReadError;
  CheckSpill(spill_, code);
  run.offset += static_cast<int64_t>(bytes);
  run.remaining -= static_cast<int64_t>(take);
  run.filled = static_cast<uint32_t>(take);
  run.next = 0;
}

// Run a's next entry comes before run b's; a used-up run comes last.
bool BulkIndexer::Less(uint32_t a, uint32_t b) const {
  if (heads_[a] != heads_[b]) return heads_[a] < heads_[b];
  if (heads_[a] == UINT64_MAX) return false;  // both used up
  return Before(runs_[a].buffer[runs_[a].next], runs_[b].buffer[runs_[b].next]);
}

void BulkIndexer::SetHead(uint32_t r) {
  const Run& run = runs_[r];
  if (run.next == run.filled) {
    heads_[r] = UINT64_MAX;
    return;
  }
  const Entry& e = run.buffer[run.next];
  // The index number above the key's first seven characters: equal heads
  // are told apart by the whole entry.
  heads_[r] = static_cast<uint64_t>(e.which) << 56 | e.prefix >> 8;
}

// The smallest entry not yet delivered; false when every entry was.
bool BulkIndexer::NextMerged(Entry& out) {
  if (run_count_ == 0) {
    if (next_in_buffer_ == filled_) return false;
    out = buffer_[next_in_buffer_++];
    return true;
  }
  uint32_t winner = tree_[0];
  Run& run = runs_[winner];
  if (run.next == run.filled) return false;  // the best run is used up: all are
  out = run.buffer[run.next++];
  if (run.next == run.filled && run.remaining > 0) FillRun(run);
  SetHead(winner);
  // Replay the winner's matches up to the top.
  const uint32_t k = run_count_;
  for (uint32_t node = (winner + k) / 2; node > 0; node /= 2) {
    if (Less(tree_[node], winner)) std::swap(tree_[node], winner);
  }
  tree_[0] = winner;
  return true;
}

void BulkIndexer::Finish() {
  if (finished_) return;
  finished_ = true;
  if (run_count_ == 0) {
    SortBuffer();
  } else {
    if (filled_ > 0) SpillRun();
    // The cursors, heads and tree at the front, then one read buffer per run.
    const uint32_t k = run_count_;
    Run* table = reinterpret_cast<Run*>(memory_.data() + memory_.size()) - k;
    runs_ = reinterpret_cast<Run*>(memory_.data());
    const size_t front = k * (sizeof(Run) + sizeof(uint64_t) + sizeof(uint32_t));
    if (front + k * sizeof(Entry) > memory_.size() ||
        reinterpret_cast<uint8_t*>(runs_ + k) > reinterpret_cast<uint8_t*>(table)) {
      FailWith(spill_, 0, kNoPageStackMemory);
    }
    // The table lies in reverse order of runs at the end; move it forward.
    for (uint32_t r = 0; r < k; ++r) runs_[r] = table[k - 1 - r];
    heads_ = reinterpret_cast<uint64_t*>(runs_ + k);
    tree_ = reinterpret_cast<uint32_t*>(heads_ + k);
    uint8_t* buffers =
        memory_.data() + (front + alignof(Entry) - 1) / alignof(Entry) * alignof(Entry);
    capacity_ =
        (memory_.size() - static_cast<size_t>(buffers - memory_.data())) / k / sizeof(Entry);
    for (uint32_t r = 0; r < k; ++r) {
      runs_[r].buffer = reinterpret_cast<Entry*>(buffers) + r * capacity_;
      FillRun(runs_[r]);
      SetHead(r);
    }
    // The first matches: each node keeps the first run to reach it, and the
    // second to reach it plays that one; the winner goes on up.
    constexpr uint32_t kNone = UINT32_MAX;
    for (uint32_t n = 0; n < k; ++n) tree_[n] = kNone;
    for (uint32_t r = 0; r < k; ++r) {
      uint32_t w = r;
      for (uint32_t node = (r + k) / 2; node > 0 && w != kNone; node /= 2) {
        if (tree_[node] == kNone) {
          tree_[node] = w;
          w = kNone;
        } else if (Less(tree_[node], w)) {
          std::swap(tree_[node], w);
        }
      }
      if (w != kNone) tree_[0] = w;
    }
  }
  LoadAll();
  Release();
}

void BulkIndexer::LoadAll() {
  for (size_t which = 0; which < indexes_.size(); ++which) {
    KeyIndex& index = *indexes_[which];
    bool first = true;
    Entry last{};
    LoadTree(index, counts_[which], [&](PageItem& item) {
      Entry e;
      if (!NextMerged(e) || e.which != which) FailWith(spill_, 0, kIndexDamaged);
      // A unique index given one key twice would not be sound.
      if (!index.AllowDup && !first && e.len == last.len &&
          std::memcmp(e.chars, last.chars, e.len) == 0) {
        FailWith(index.File, 0, kIndexDamaged);
      }
      first = false;
      last = e;
      item.DataRef = e.ref;
      item.Key.len = e.len;
      std::memcpy(item.Key.chars, e.chars, MaxKeyLen);
    });
  }
}

}  // namespace engine
