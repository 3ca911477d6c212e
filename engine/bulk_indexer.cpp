// The bulk rebuild. An entry is gathered as a 16-byte item (the key's first
// eight characters as one big-endian number, the DataRef, the key's length
// and index) with the characters past the eighth kept apart at the batch's
// far end, so that most comparisons are of two numbers and a batch holds
// about twice the entries it would with whole keys. A full batch is
// partitioned by index and each index's items sorted (on threads of their
// own); the run is written index by index in a compact form (length,
// DataRef, characters). At the end each index is loaded in turn from the
// merge of its part of every run (a tournament tree of run cursors, each
// with a share of the memory as its read buffer); the merged stream is
// ordered by key, then DataRef, as it always was.
#include "engine/bulk_indexer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <system_error>

#include "engine/engine_fatal.h"
#include "engine/engine_state.h"
#include "engine/key_index.h"
#include "engine/page_stack.h"
#include "engine/tree_load.h"
#include "platform/dos_files.h"
#include "platform/process_exit.h"

namespace engine {

namespace {

constexpr int kPrefixChars = 8;
// An item's meta word: where its characters past the eighth lie in the
// batch, the key's length and the index number.
constexpr int kLenBits = 6, kWhichBits = 3;
constexpr int kOffsetShift = kLenBits + kWhichBits;
constexpr size_t kMaxBatchBytes = size_t{1} << (32 - kOffsetShift);
static_assert(MaxKeyLen < (1 << kLenBits));
static_assert(BulkIndexer::kMaxBulkIndexes <= (1 << kWhichBits));
// One entry in a run: length, DataRef (little-endian), characters.
constexpr size_t kRunHeadBytes = 5;
constexpr size_t kMaxRunEntryBytes = kRunHeadBytes + MaxKeyLen;
// The spill's write buffer, in the lent page memory.
constexpr size_t kStageBytes = size_t{256} << 10;
// The smallest read buffer of a run while merging.
constexpr size_t kMinCursorBytes = 1024;

uint64_t LoadBigEndian(const char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

// chars holds at least eight bytes; those past len count as zeros.
uint64_t PrefixOf(const char* chars, size_t len) {
  const uint64_t word = LoadBigEndian(chars);
  if (len >= kPrefixChars) return word;
  return len == 0 ? 0 : word & ~uint64_t{0} << (8 * (kPrefixChars - len));
}

void PutPrefix(uint64_t prefix, char* out) {
  for (int i = kPrefixChars - 1; i >= 0; --i) {
    out[i] = static_cast<char>(prefix & 0xFF);
    prefix >>= 8;
  }
}

// The order of the entries of one index: key (the bytes unsigned, a key
// before the longer keys it begins), then DataRef.
int CompareKeys(uint64_t prefix_a, const char* tail_a, size_t len_a, uint64_t prefix_b,
                const char* tail_b, size_t len_b) {
  if (prefix_a != prefix_b) return prefix_a < prefix_b ? -1 : 1;
  const size_t n = std::min(len_a, len_b);
  if (n > kPrefixChars) {
    // Eight characters at a time, then one at a time.
    size_t left = n - kPrefixChars;
    for (; left >= 8; left -= 8, tail_a += 8, tail_b += 8) {
      const uint64_t a = LoadBigEndian(tail_a), b = LoadBigEndian(tail_b);
      if (a != b) return a < b ? -1 : 1;
    }
    for (; left > 0; --left, ++tail_a, ++tail_b) {
      if (*tail_a != *tail_b) {
        return static_cast<uint8_t>(*tail_a) < static_cast<uint8_t>(*tail_b) ? -1 : 1;
      }
    }
  }
  if (len_a != len_b) return len_a < len_b ? -1 : 1;
  return 0;
}

void CheckSpill(const RecordFile& spill, uint16_t code) {
  StoreResult(code);
  CheckResult(spill, 0);
}

// The rebuild running now, for the fatal stop.
BulkIndexer* active_build = nullptr;

}  // namespace

struct BulkIndexer::Item {
  uint64_t prefix;  // the first eight characters, zeros past the length
  DataRef ref;
  uint32_t meta;
  size_t Len() const { return meta >> kWhichBits & ((1u << kLenBits) - 1); }
  int Which() const { return static_cast<int>(meta & ((1u << kWhichBits) - 1)); }
  size_t TailOffset() const { return meta >> kOffsetShift; }
};
static_assert(sizeof(BulkIndexer::Item) == 16);

// Items grow up from the start, the characters past the eighth down from
// the end. Once sorted, the items of index w are [begin[w], begin[w + 1]).
struct BulkIndexer::Batch {
  uint8_t* base = nullptr;
  size_t bytes = 0;
  size_t count = 0;  // items
  size_t tails = 0;  // the lowest byte of the characters kept apart
  int64_t counts[kMaxBulkIndexes] = {};
  size_t begin[kMaxBulkIndexes + 1] = {};
  Item* Items() const { return reinterpret_cast<Item*>(base); }
  void Clear() {
    count = 0;
    tails = bytes;
    std::fill(std::begin(counts), std::end(counts), 0);
  }
};

// A run in the spill file: where the entries of each index begin (the last
// one where the run ends) and how many there are.
struct BulkIndexer::Run {
  int64_t offset[kMaxBulkIndexes + 1];
  int64_t count[kMaxBulkIndexes];
};

// A run's part of one index while merging: a ring of its bytes, which the
// calling thread fills from the file and the merger decodes, and its next
// entry, decoded.
struct BulkIndexer::Cursor {
  int64_t start;  // the part's first byte in the file
  int64_t bytes;  // the part's length
  uint8_t* ring;
  size_t capacity;
  std::atomic<int64_t> filled;  // bytes of the part put in the ring so far
  std::atomic<int64_t> used;    // bytes of the part decoded so far
  // The merger's alone.
  int64_t remaining;  // entries not yet decoded
  bool done;
  uint8_t len;
  DataRef ref;
  uint64_t prefix;        // all ones once done
  char chars[MaxKeyLen];  // zeros past len
};

// The merge of one index: the cursors, a tournament tree of their numbers
// (node 0 the one holding the smallest next entry, nodes 1 to k - 1 the
// losers of the matches below them), and a few blocks of merged entries
// handed from the merger to the loader.
struct BulkIndexer::Merge {
  struct Out {
    DataRef ref;
    uint8_t len;
    char chars[MaxKeyLen];  // zeros past len
  };
  static constexpr size_t kBlocks = 4;
  static constexpr size_t kBlockEntries = 1024;
  Out* blocks = nullptr;  // kBlocks * kBlockEntries
  size_t counts[kBlocks] = {};
  Cursor* cursors = nullptr;
  uint32_t* tree = nullptr;
  uint32_t k = 0;
  bool threaded = false;
  // Between the merger and the loader, under mutex.
  std::mutex mutex;
  std::condition_variable to_loader, to_merger;
  uint64_t produced = 0, taken = 0;  // blocks
  bool starving = false;             // the merger waits for bytes
  bool stop = false;                 // the loader has given up
  bool finished = false;             // every entry is in a block
  bool damaged = false;              // a run did not decode
  // Without a merger thread: fills the rings (the loader's Refill).
  std::function<void()> refill;

  // Whether the cursor holds need bytes, waiting for them if not; false
  // when the loader has given up.
  bool WaitFor(Cursor& c, int64_t need) {
    auto held = [&] {
      return c.filled.load(std::memory_order_acquire) - c.used.load(std::memory_order_relaxed);
    };
    if (held() >= need) return true;
    if (!threaded) {
      refill();
      return held() >= need;
    }
    std::unique_lock<std::mutex> lock(mutex);
    while (!stop && held() < need) {
      starving = true;
      to_loader.notify_one();
      to_merger.wait(lock);
    }
    return !stop;
  }

  // Decodes the cursor's next entry; done once there is none. False when
  // the run does not decode or the loader has given up.
  bool Advance(Cursor& c) {
    if (c.remaining == 0) {
      c.done = true;
      c.prefix = UINT64_MAX;
      return true;
    }
    --c.remaining;
    const int64_t used = c.used.load(std::memory_order_relaxed);
    const int64_t need = std::min<int64_t>(kMaxRunEntryBytes, c.bytes - used);
    if (need < static_cast<int64_t>(kRunHeadBytes)) return Damaged();
    if (!WaitFor(c, need)) return false;
    uint8_t copy[kMaxRunEntryBytes];
    const size_t at = static_cast<size_t>(used % static_cast<int64_t>(c.capacity));
    const uint8_t* in = c.ring + at;
    if (at + static_cast<size_t>(need) > c.capacity) {
      const size_t first = c.capacity - at;
      std::memcpy(copy, c.ring + at, first);
      std::memcpy(copy + first, c.ring, static_cast<size_t>(need) - first);
      in = copy;
    }
    const size_t len = in[0];
    if (len > MaxKeyLen || static_cast<int64_t>(kRunHeadBytes + len) > need) return Damaged();
    uint32_t ref = 0;
    for (int b = 3; b >= 0; --b) ref = ref << 8 | in[1 + b];
    c.ref = static_cast<DataRef>(ref);
    c.len = static_cast<uint8_t>(len);
    std::memcpy(c.chars, in + kRunHeadBytes, len);
    std::memset(c.chars + len, 0, MaxKeyLen - len);
    c.prefix = LoadBigEndian(c.chars);
    c.used.store(used + static_cast<int64_t>(kRunHeadBytes + len), std::memory_order_release);
    return true;
  }

  bool Damaged() {
    std::lock_guard<std::mutex> lock(mutex);
    damaged = true;
    return false;
  }

  bool Less(uint32_t a, uint32_t b) const {
    const Cursor& x = cursors[a];
    const Cursor& y = cursors[b];
    // A used-up run's prefix is all ones: it comes last.
    if (x.prefix != y.prefix) return x.prefix < y.prefix;
    if (x.done || y.done) return !x.done && y.done;
    const int c = CompareKeys(x.prefix, x.chars + kPrefixChars, x.len, y.prefix,
                              y.chars + kPrefixChars, y.len);
    return c != 0 ? c < 0 : x.ref < y.ref;
  }

  // Each cursor's first entry, and the first matches: each node keeps the
  // first run to reach it, and the second to reach it plays that one; the
  // winner goes on up.
  bool Start() {
    for (uint32_t r = 0; r < k; ++r) {
      if (!Advance(cursors[r])) return false;
    }
    constexpr uint32_t kNone = UINT32_MAX;
    for (uint32_t n = 0; n < k; ++n) tree[n] = kNone;
    for (uint32_t r = 0; r < k; ++r) {
      uint32_t w = r;
      for (uint32_t node = (r + k) / 2; node > 0 && w != kNone; node /= 2) {
        if (tree[node] == kNone) {
          tree[node] = w;
          w = kNone;
        } else if (Less(tree[node], w)) {
          std::swap(tree[node], w);
        }
      }
      if (w != kNone) tree[0] = w;
    }
    return true;
  }

  // Fills out with up to kBlockEntries merged entries; false when the run
  // does not decode or the loader has given up.
  bool Fill(Out* out, size_t& count) {
    count = 0;
    while (count < kBlockEntries) {
      uint32_t winner = tree[0];
      Cursor& c = cursors[winner];
      if (c.done) break;  // the best run is used up: all are
      Out& o = out[count++];
      o.ref = c.ref;
      o.len = c.len;
      std::memcpy(o.chars, c.chars, MaxKeyLen);
      if (!Advance(c)) return false;
      // Replay the winner's matches up to the top.
      for (uint32_t node = (winner + k) / 2; node > 0; node /= 2) {
        if (Less(tree[node], winner)) std::swap(tree[node], winner);
      }
      tree[0] = winner;
    }
    return true;
  }

  // The merger thread: blocks filled in turn until every entry is in one.
  void Run() {
    bool ok = Start();
    while (ok) {
      {
        std::unique_lock<std::mutex> lock(mutex);
        to_merger.wait(lock, [&] { return stop || produced - taken < kBlocks; });
        if (stop) return;
      }
      const size_t slot = static_cast<size_t>(produced % kBlocks);
      size_t count = 0;
      ok = Fill(blocks + slot * kBlockEntries, count);
      if (!ok) break;
      std::lock_guard<std::mutex> lock(mutex);
      if (count > 0) {
        counts[slot] = count;
        ++produced;
      }
      if (count < kBlockEntries) {
        finished = true;
        ok = false;
      }
      to_loader.notify_one();
    }
    std::lock_guard<std::mutex> lock(mutex);
    finished = true;
    to_loader.notify_one();
  }
};

void RemoveBulkSpill() {
  if (active_build) active_build->Abandon();
}

BulkIndexer::BulkIndexer(std::span<KeyIndex* const> indexes, std::string_view spill_name,
                         BulkOptions options)
    : indexes_(indexes) {
  if (indexes.size() > static_cast<size_t>(kMaxBulkIndexes)) FailWith({}, 0, kIndexDamaged);
  static const bool registered = [] {
    platform::AtProgramExit(RemoveBulkSpill);
    return true;
  }();
  (void)registered;
  spill_.Name.Assign(spill_name);
  threads_ = BulkThreads(options.threads);
  const size_t half = std::clamp<size_t>(options.memory_bytes / 2 / alignof(Item) * alignof(Item),
                                         size_t{256} << 10, kMaxBatchBytes);
  memory_bytes_ = 2 * half;
  memory_.reset(new (std::nothrow) uint8_t[memory_bytes_]);
  if (!memory_) FailWith({}, 0, kNoPageStackMemory);
  lent_ = LendPageMemory();
  for (int b = 0; b < 2; ++b) {
    batches_[b] = std::make_unique<Batch>();
    batches_[b]->base = memory_.get() + static_cast<size_t>(b) * half;
    batches_[b]->bytes = half;
    batches_[b]->Clear();
  }
  active_build = this;
}

BulkIndexer::~BulkIndexer() {
  Release();
}

void BulkIndexer::Abandon() {
  StopMerger();
  WaitForSorter();
  if (active_build == this) active_build = nullptr;
  if (spill_.Handle != dos::kNoHandle) {
    dos::Close(spill_.Handle);
    spill_.Handle = dos::kNoHandle;
    dos::Erase(spill_.Name.View());
  }
}

void BulkIndexer::Release() {
  Abandon();
  if (!lent_.empty()) {
    lent_ = {};
    ReturnPageMemory();
  }
  memory_.reset();
}

void BulkIndexer::Add(int which, KeyString& key, DataRef ref) {
  const KeyIndex& index = *indexes_[static_cast<size_t>(which)];
  CutKey(key, index.KeyLen);
  const size_t tail = key.len > kPrefixChars ? key.len - kPrefixChars : 0;
  Batch* batch = batches_[gathering_].get();
  if ((batch->count + 1) * sizeof(Item) + tail > batch->tails) {
    BatchFull();
    batch = batches_[gathering_].get();
  }
  batch->tails -= tail;
  std::memcpy(batch->base + batch->tails, key.chars + kPrefixChars, tail);
  Item& item = batch->Items()[batch->count++];
  item.prefix = PrefixOf(key.chars, key.len);
  item.ref = ref;
  item.meta = static_cast<uint32_t>(batch->tails << kOffsetShift | size_t{key.len} << kWhichBits |
                                    static_cast<size_t>(which));
  ++batch->counts[which];
  ++counts_[which];
}

// Partitions the batch's items by index (in place) and sorts each index's
// items, the indexes shared out between the threads.
void BulkIndexer::SortBatch(Batch& batch) const {
  const int n = static_cast<int>(indexes_.size());
  size_t next[kMaxBulkIndexes];
  batch.begin[0] = 0;
  for (int w = 0; w < n; ++w) {
    batch.begin[w + 1] = batch.begin[w] + static_cast<size_t>(batch.counts[w]);
    next[w] = batch.begin[w];
  }
  Item* items = batch.Items();
  for (int w = 0; w < n; ++w) {
    while (next[w] < batch.begin[w + 1]) {
      const int to = items[next[w]].Which();
      if (to == w) {
        ++next[w];
      } else {
        std::swap(items[next[w]], items[next[to]++]);
      }
    }
  }
  const uint8_t* base = batch.base;
  auto less = [base](const Item& a, const Item& b) {
    const int c =
        CompareKeys(a.prefix, reinterpret_cast<const char*>(base + a.TailOffset()), a.Len(),
                    b.prefix, reinterpret_cast<const char*>(base + b.TailOffset()), b.Len());
    return c != 0 ? c < 0 : a.ref < b.ref;
  };
  // The largest parts first, each taken by the next thread free.
  int order[kMaxBulkIndexes];
  for (int w = 0; w < n; ++w) {
    int at = w;
    for (; at > 0 && batch.counts[order[at - 1]] < batch.counts[w]; --at) order[at] = order[at - 1];
    order[at] = w;
  }
  std::atomic<int> taken{0};
  auto work = [&] {
    for (int t = taken++; t < n; t = taken++) {
      const int w = order[t];
      std::sort(items + batch.begin[w], items + batch.begin[w + 1], less);
    }
  };
  int helpers = 0;
  for (int w = 0; w < n; ++w) helpers += batch.counts[w] > 0 ? 1 : 0;
  helpers = std::min(helpers, threads_) - 1;
  std::thread pool[kMaxBulkIndexes];
  int started = 0;
  for (; started < helpers; ++started) {
    try {
      pool[started] = std::thread(work);
    } catch (const std::system_error&) {
      break;  // the threads started and this one do the work
    }
  }
  work();
  for (int i = 0; i < started; ++i) pool[i].join();
}

void BulkIndexer::StartSorting(Batch& batch) {
  if (threads_ > 1) {
    try {
      sorter_ = std::thread([this, &batch] { SortBatch(batch); });
      return;
    } catch (const std::system_error&) {
    }
  }
  SortBatch(batch);
}

void BulkIndexer::WaitForSorter() {
  if (sorter_.joinable()) sorter_.join();
}

// The gathered batch is handed to the sorter, and the batch sorted before
// it, if any, is written as a run; gathering goes on in that one.
void BulkIndexer::BatchFull() {
  if (spill_.Handle == dos::kNoHandle) {
    CheckSpill(spill_, dos::Create(spill_.Name.View(), spill_.Handle));
  }
  Batch& full = *batches_[gathering_];
  if (full.count == 0) FailWith(spill_, 0, kNoPageStackMemory);
  Batch& other = *batches_[1 - gathering_];
  WaitForSorter();
  if (other.count > 0) WriteRun(other);
  StartSorting(full);
  gathering_ = 1 - gathering_;
}

void BulkIndexer::WriteSpill(const void* bytes, size_t count) {
  size_t done = 0;
  uint16_t code = dos::WriteAt(spill_.Handle, spilled_bytes_, bytes, count, done);
  if (code == 0 && done < count) code = kDiskWriteError;
  CheckSpill(spill_, code);
  spilled_bytes_ += static_cast<int64_t>(count);
}

// Appends the sorted batch to the spill file as one run, index by index.
void BulkIndexer::WriteRun(Batch& batch) {
  const int n = static_cast<int>(indexes_.size());
  Run run{};
  uint8_t* stage = lent_.data();
  const size_t stage_bytes = std::min(kStageBytes, lent_.size());
  size_t staged = 0;
  const Item* items = batch.Items();
  for (int w = 0; w < n; ++w) {
    run.offset[w] = spilled_bytes_ + static_cast<int64_t>(staged);
    run.count[w] = batch.counts[w];
    for (size_t i = batch.begin[w]; i < batch.begin[w + 1]; ++i) {
      if (staged + kMaxRunEntryBytes > stage_bytes) {
        WriteSpill(stage, staged);
        staged = 0;
      }
      const Item& item = items[i];
      const size_t len = item.Len();
      uint8_t* out = stage + staged;
      out[0] = static_cast<uint8_t>(len);
      const uint32_t ref = static_cast<uint32_t>(item.ref);
      for (int b = 0; b < 4; ++b) out[1 + b] = static_cast<uint8_t>(ref >> (8 * b));
      char first[kPrefixChars];
      PutPrefix(item.prefix, first);
      std::memcpy(out + kRunHeadBytes, first, std::min<size_t>(len, kPrefixChars));
      if (len > kPrefixChars) {
        std::memcpy(out + kRunHeadBytes + kPrefixChars, batch.base + item.TailOffset(),
                    len - kPrefixChars);
      }
      staged += kRunHeadBytes + len;
    }
  }
  if (staged > 0) WriteSpill(stage, staged);
  run.offset[n] = spilled_bytes_;
  runs_.push_back(run);
  batch.Clear();
}

void BulkIndexer::Finish() {
  if (finished_) return;
  finished_ = true;
  Batch& gathered = *batches_[gathering_];
  if (spill_.Handle == dos::kNoHandle) {
    // Everything fitted in one batch.
    SortBatch(gathered);
    LoadFromBatch(gathered);
  } else {
    WaitForSorter();
    Batch& other = *batches_[1 - gathering_];
    if (other.count > 0) WriteRun(other);
    if (gathered.count > 0) {
      SortBatch(gathered);
      WriteRun(gathered);
    }
    LoadMerged();
  }
  Release();
}

namespace {

// A unique index given one key twice would not be sound.
class DuplicateCheck {
 public:
  explicit DuplicateCheck(const KeyIndex& index) : index_(index) {}
  void See(const PageItem& item) {
    if (!index_.AllowDup && !first_ && item.Key.len == last_.len &&
        std::memcmp(item.Key.chars, last_.chars, item.Key.len) == 0) {
      FailWith(index_.File, 0, kIndexDamaged);
    }
    first_ = false;
    last_ = item.Key;
  }

 private:
  const KeyIndex& index_;
  bool first_ = true;
  KeyString last_;
};

}  // namespace

void BulkIndexer::LoadFromBatch(const Batch& batch) {
  const Item* items = batch.Items();
  for (size_t which = 0; which < indexes_.size(); ++which) {
    KeyIndex& index = *indexes_[which];
    DuplicateCheck check(index);
    size_t next = batch.begin[which];
    LoadTree(index, counts_[which], [&](PageItem& item) {
      if (next >= batch.begin[which + 1]) FailWith(spill_, 0, kIndexDamaged);
      const Item& e = items[next++];
      const size_t len = e.Len();
      std::memset(item.Key.chars, 0, MaxKeyLen);
      char first[kPrefixChars];
      PutPrefix(e.prefix, first);
      std::memcpy(item.Key.chars, first, std::min<size_t>(len, kPrefixChars));
      if (len > kPrefixChars) {
        std::memcpy(item.Key.chars + kPrefixChars, batch.base + e.TailOffset(), len - kPrefixChars);
      }
      item.Key.len = static_cast<uint8_t>(len);
      item.DataRef = e.ref;
      check.See(item);
    });
  }
}

namespace {

constexpr size_t kMergeBlockBytes = BulkIndexer::Merge::kBlocks *
                                    BulkIndexer::Merge::kBlockEntries *
                                    sizeof(BulkIndexer::Merge::Out);

// The bytes at the front of the memory while merging k runs: the blocks, the
// cursors and the tree; the rings follow.
size_t MergeFront(uint32_t k) {
  const size_t bytes = kMergeBlockBytes + k * sizeof(BulkIndexer::Cursor) + k * sizeof(uint32_t);
  return (bytes + 63) / 64 * 64;
}

}  // namespace

// Puts more of each run's part into its ring: with all, as much as fits;
// otherwise only into rings at least half empty, so that reads stay large.
void BulkIndexer::Refill(bool all) {
  Merge& m = *merge_;
  for (uint32_t r = 0; r < m.k; ++r) {
    Cursor& c = m.cursors[r];
    for (;;) {
      const int64_t filled = c.filled.load(std::memory_order_relaxed);
      const int64_t used = c.used.load(std::memory_order_acquire);
      const int64_t capacity = static_cast<int64_t>(c.capacity);
      const int64_t space = capacity - (filled - used);
      const int64_t left = c.bytes - filled;
      if (left == 0 || space == 0 || (!all && space < capacity / 2)) break;
      const int64_t at = filled % capacity;
      const size_t take = static_cast<size_t>(std::min({space, left, capacity - at}));
      size_t done = 0;
      uint16_t code = dos::ReadAt(spill_.Handle, c.start + filled, c.ring + at, take, done);
      if (code == 0 && done < take) code = kDiskReadError;
      CheckSpill(spill_, code);
      c.filled.store(filled + static_cast<int64_t>(take), std::memory_order_release);
    }
  }
}

void BulkIndexer::StopMerger() {
  if (merge_) {
    {
      std::lock_guard<std::mutex> lock(merge_->mutex);
      merge_->stop = true;
    }
    merge_->to_merger.notify_all();
  }
  if (merger_.joinable()) merger_.join();
}

void BulkIndexer::LoadMerged() {
  const uint32_t k = static_cast<uint32_t>(runs_.size());
  if (MergeFront(k) + k * kMinCursorBytes > memory_bytes_) FailWith(spill_, 0, kNoPageStackMemory);
  for (size_t which = 0; which < indexes_.size(); ++which) MergeIndex(which);
}

void BulkIndexer::MergeIndex(size_t which) {
  const uint32_t k = static_cast<uint32_t>(runs_.size());
  const size_t front = MergeFront(k);
  const size_t share = (memory_bytes_ - front) / k / 64 * 64;
  merge_ = std::make_unique<Merge>();
  Merge& m = *merge_;
  m.blocks = reinterpret_cast<Merge::Out*>(memory_.get());
  m.cursors = reinterpret_cast<Cursor*>(memory_.get() + kMergeBlockBytes);
  m.tree = reinterpret_cast<uint32_t*>(m.cursors + k);
  m.k = k;
  for (uint32_t r = 0; r < k; ++r) {
    Cursor* c = new (m.cursors + r) Cursor();
    c->start = runs_[r].offset[which];
    c->bytes = runs_[r].offset[which + 1] - c->start;
    c->remaining = runs_[r].count[which];
    c->ring = memory_.get() + front + r * share;
    c->capacity = share;
  }
  Refill(true);
  m.refill = [this] { Refill(true); };
  m.threaded = threads_ > 1;
  if (m.threaded) {
    try {
      merger_ = std::thread([&m] { m.Run(); });
    } catch (const std::system_error&) {
      m.threaded = false;
    }
  }
  if (!m.threaded && !m.Start()) FailWith(spill_, 0, kIndexDamaged);

  // The next block of merged entries: the merger's, once it is done (and
  // its rings refilled whenever it waits for bytes), or one filled here.
  const Merge::Out* block = nullptr;
  size_t held = 0, next = 0;
  bool holding = false;
  auto next_block = [&] {
    if (!m.threaded) {
      if (!m.Fill(m.blocks, held) || held == 0) FailWith(spill_, 0, kIndexDamaged);
      block = m.blocks;
      return;
    }
    std::unique_lock<std::mutex> lock(m.mutex);
    if (holding) {
      ++m.taken;
      holding = false;
      m.to_merger.notify_one();
    }
    for (;;) {
      if (m.produced > m.taken) break;
      if (m.starving) {
        m.starving = false;
        lock.unlock();
        Refill(true);
        lock.lock();
        m.to_merger.notify_one();
        continue;
      }
      if (m.finished) {
        lock.unlock();
        FailWith(spill_, 0, kIndexDamaged);  // fewer entries than were gathered
      }
      m.to_loader.wait(lock);
    }
    const size_t slot = static_cast<size_t>(m.taken % Merge::kBlocks);
    block = m.blocks + slot * Merge::kBlockEntries;
    held = m.counts[slot];
    holding = true;
    lock.unlock();
    Refill(false);
  };
  KeyIndex& index = *indexes_[which];
  DuplicateCheck check(index);
  LoadTree(index, counts_[which], [&](PageItem& item) {
    if (next == held) {
      next_block();
      next = 0;
    }
    const Merge::Out& e = block[next++];
    item.DataRef = e.ref;
    item.Key.len = e.len;
    std::memcpy(item.Key.chars, e.chars, MaxKeyLen);
    check.See(item);
  });
  StopMerger();
  merge_.reset();
}

}  // namespace engine
