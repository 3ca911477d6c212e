// The bulk rebuild. An entry is gathered as a 16-byte item (the key's first
// eight characters as one big-endian number, the DataRef, the key's length
// and index) with the characters past the eighth kept apart at the batch's
// far end, so that most comparisons are of two numbers and a batch holds
// about twice the entries it would with whole keys. A full batch is
// partitioned by index and each index's items sorted (on threads of their
// own); the run is written index by index in a compact form (length,
// DataRef, characters). At the end each index is built from the merge of
// its part of every run (a tournament tree of run cursors, each reading
// through a ring of its own that the calling thread fills); the merged
// stream is ordered by key, then DataRef, as it always was.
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

// What the builders and the calling thread share while the indexes are built
// on threads of their own.
struct BulkIndexer::Sync {
  std::mutex mutex;
  std::condition_variable to_main, to_builders;
  bool stop = false;  // the calling thread has given up
  // Counts what the builders asked of the calling thread, so that a request
  // made while it was busy with the files is not missed by its wait.
  uint64_t requests = 0;
};

// The merge of one index: the cursors, a tournament tree of their numbers
// (node 0 the one holding the smallest next entry, nodes 1 to k - 1 the
// losers of the matches below them).
struct BulkIndexer::Merge {
  Cursor* cursors = nullptr;
  uint32_t* tree = nullptr;
  uint32_t k = 0;
  // On a builder thread: the waits go through sync (under its mutex).
  Sync* sync = nullptr;
  bool starving = false;  // the builder waits for bytes
  bool damaged = false;   // a run did not decode
  // On the calling thread: fills the rings.
  std::function<void()> refill;

  // Whether the cursor holds need bytes, waiting for them if not; false
  // when the calling thread has given up.
  bool WaitFor(Cursor& c, int64_t need) {
    auto held = [&] {
      return c.filled.load(std::memory_order_acquire) - c.used.load(std::memory_order_relaxed);
    };
    if (held() >= need) return true;
    if (!sync) {
      refill();
      return held() >= need;
    }
    std::unique_lock<std::mutex> lock(sync->mutex);
    while (!sync->stop && held() < need) {
      starving = true;
      ++sync->requests;
      sync->to_main.notify_one();
      sync->to_builders.wait(lock);
    }
    return !sync->stop;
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

  // The smallest entry into item, the next one brought up; false when
  // every entry was taken, a run does not decode or the calling thread has
  // given up.
  bool Take(PageItem& item) {
    uint32_t winner = tree[0];
    Cursor& c = cursors[winner];
    if (c.done) return Damaged();  // fewer entries than were gathered
    item.DataRef = c.ref;
    item.Key.len = c.len;
    std::memcpy(item.Key.chars, c.chars, MaxKeyLen);
    if (!Advance(c)) return false;
    // Replay the winner's matches up to the top.
    for (uint32_t node = (winner + k) / 2; node > 0; node /= 2) {
      if (Less(tree[node], winner)) std::swap(tree[node], winner);
    }
    tree[0] = winner;
    return true;
  }
};

// One index built on a thread of its own: its merge, and two chunks of pages
// in turn, one filled while the calling thread writes the other.
struct BulkIndexer::Build {
  Merge merge;
  size_t which = 0;
  uint8_t key_len = 0;
  size_t page_size = 0;
  int64_t count = 0;
  bool unique = false;
  uint8_t* chunks[2] = {};
  size_t chunk_bytes = 0;
  // Under the sync mutex.
  int32_t first[2] = {};  // a full chunk's first page
  size_t held[2] = {};    // a full chunk's bytes
  bool full[2] = {};
  int filling = 0;
  bool done = false;
  bool failed = false;  // the entries or the runs are not sound
  int32_t root = 0;
  std::thread thread;

  // The builder thread: the merged entries into the tree's pages.
  void Run(Sync& sync) {
    struct Stopped {};
    bool ok = true;
    try {
      if (!merge.Start()) throw Stopped{};
      KeyString last;
      bool first_entry = true;
      const NextEntryFn next = [&](PageItem& item) {
        if (!merge.Take(item)) throw Stopped{};
        if (unique) {
          // A unique index given one key twice would not be sound.
          if (!first_entry && item.Key.len == last.len &&
              std::memcmp(item.Key.chars, last.chars, item.Key.len) == 0) {
            merge.damaged = true;
            throw Stopped{};
          }
          first_entry = false;
          last = item.Key;
        }
      };
      const PutPagesFn put = [&](int32_t first_page, std::span<const uint8_t> pages) {
        std::unique_lock<std::mutex> lock(sync.mutex);
        const int i = filling;
        first[i] = first_page;
        held[i] = pages.size();
        full[i] = true;
        ++sync.requests;
        sync.to_main.notify_one();
        sync.to_builders.wait(lock, [&] { return sync.stop || !full[1 - i]; });
        if (sync.stop) throw Stopped{};
        filling = 1 - i;
        return std::span<uint8_t>(chunks[filling], chunk_bytes);
      };
      root = BuildTree(key_len, page_size, count, next, std::span<uint8_t>(chunks[0], chunk_bytes),
                       put);
    } catch (const Stopped&) {
      ok = false;
    }
    std::lock_guard<std::mutex> lock(sync.mutex);
    failed = !ok;
    done = true;
    ++sync.requests;
    sync.to_main.notify_one();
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
  lent_ = LendPageMemory();
  if (kBulkStageBytes + memory_bytes_ <= lent_.size()) {
    memory_ = lent_.data() + kBulkStageBytes;
  } else {
    own_memory_.reset(new (std::nothrow) uint8_t[memory_bytes_]);
    if (!own_memory_) FailWith({}, 0, kNoPageStackMemory);
    memory_ = own_memory_.get();
  }
  for (int b = 0; b < 2; ++b) {
    batches_[b] = std::make_unique<Batch>();
    batches_[b]->base = memory_ + static_cast<size_t>(b) * half;
    batches_[b]->bytes = half;
    batches_[b]->Clear();
  }
  active_build = this;
}

BulkIndexer::~BulkIndexer() {
  Release();
}

void BulkIndexer::Abandon() {
  StopBuilders();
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
  memory_ = nullptr;
  own_memory_.reset();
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
  const size_t stage_bytes = std::min(kBulkStageBytes, lent_.size());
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

// The bytes of a chunk of pages a builder fills.
constexpr size_t kBuildChunkBytes = size_t{64} << 10;

// The bytes a merge of k runs keeps before the rings: the cursors and the tree.
size_t MergeFront(size_t k) {
  return (k * sizeof(BulkIndexer::Cursor) + k * sizeof(uint32_t) + 63) / 64 * 64;
}

}  // namespace

// Puts more of each run's part into its ring: with all, as much as fits;
// otherwise only into rings at least half empty, so that reads stay large.
// Answers whether anything was read.
bool BulkIndexer::Refill(Merge& m, bool all) {
  bool read = false;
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
      read = true;
    }
  }
  return read;
}

void BulkIndexer::StopBuilders() {
  if (sync_) {
    {
      std::lock_guard<std::mutex> lock(sync_->mutex);
      sync_->stop = true;
    }
    sync_->to_builders.notify_all();
  }
  for (std::unique_ptr<Build>& build : builds_) {
    if (build->thread.joinable()) build->thread.join();
  }
  builds_.clear();
  sync_.reset();
}

// The cursors of index which's part of every run, their tree after them and
// each one's ring in the memory given.
void BulkIndexer::SetUpMerge(Merge& m, size_t which, uint8_t* memory, size_t bytes) {
  const uint32_t k = static_cast<uint32_t>(runs_.size());
  const size_t front = MergeFront(k);
  if (front + k * kMinCursorBytes > bytes) FailWith(spill_, 0, kNoPageStackMemory);
  const size_t share = (bytes - front) / k / 64 * 64;
  m.cursors = reinterpret_cast<Cursor*>(memory);
  m.tree = reinterpret_cast<uint32_t*>(m.cursors + k);
  m.k = k;
  for (uint32_t r = 0; r < k; ++r) {
    Cursor* c = new (m.cursors + r) Cursor();
    c->start = runs_[r].offset[which];
    c->bytes = runs_[r].offset[which + 1] - c->start;
    c->remaining = runs_[r].count[which];
    c->ring = memory + front + r * share;
    c->capacity = share;
  }
  Refill(m, true);
}

void BulkIndexer::LoadMerged() {
  if (threads_ > 1 && BuildOnThreads()) return;
  // In line: each index merged in turn as it is loaded.
  for (size_t which = 0; which < indexes_.size(); ++which) {
    Merge m;
    SetUpMerge(m, which, memory_, memory_bytes_);
    m.refill = [&] { Refill(m, true); };
    if (!m.Start()) FailWith(spill_, 0, kIndexDamaged);
    KeyIndex& index = *indexes_[which];
    DuplicateCheck check(index);
    LoadTree(index, counts_[which], [&](PageItem& item) {
      if (!m.Take(item)) FailWith(spill_, 0, kIndexDamaged);
      check.See(item);
    });
  }
}

// Every index merged and built on a thread of its own, this thread reading
// the runs and writing the pages for all of them; false (nothing done) when
// the threads could not be started.
bool BulkIndexer::BuildOnThreads() {
  const size_t n = indexes_.size();
  for (size_t which = 0; which < n; ++which) {
    KeyIndex& index = *indexes_[which];
    if (index.File.Handle == dos::kNoHandle) FailWith(index.File, 0, kFileNotOpen);
    if (index.Root != 0 || index.File.SlotCount != 1 || index.File.FreeHead != -1) {
      FailWith(index.File, 0, kIndexDamaged);  // only an index just made is loaded
    }
    if (TreeHeight(counts_[which]) > kMaxLevels) FailWith(index.File, 0, kIndexDamaged);
    index.Depth = 0;
  }
  // The memory: each index's two chunks, then a share for each merge.
  size_t chunks_bytes = 0;
  for (size_t which = 0; which < n; ++which) {
    const size_t size = indexes_[which]->File.RecSize;
    chunks_bytes += 2 * std::max<size_t>(1, kBuildChunkBytes / size) * size;
  }
  chunks_bytes = (chunks_bytes + 63) / 64 * 64;
  if (chunks_bytes >= memory_bytes_) return false;
  const size_t merge_share = (memory_bytes_ - chunks_bytes) / n / 64 * 64;
  // So many runs that the merges cannot all have their rings at once: one
  // at a time, in line.
  const size_t k = runs_.size();
  if (MergeFront(k) + k * kMinCursorBytes > merge_share) return false;
  sync_ = std::make_unique<Sync>();
  uint8_t* chunk_at = memory_;
  for (size_t which = 0; which < n; ++which) {
    KeyIndex& index = *indexes_[which];
    auto build = std::make_unique<Build>();
    build->which = which;
    build->key_len = index.KeyLen;
    build->page_size = index.File.RecSize;
    build->count = counts_[which];
    build->unique = !index.AllowDup;
    build->chunk_bytes =
        std::max<size_t>(1, kBuildChunkBytes / build->page_size) * build->page_size;
    for (uint8_t*& chunk : build->chunks) {
      chunk = chunk_at;
      chunk_at += build->chunk_bytes;
    }
    SetUpMerge(build->merge, which, memory_ + chunks_bytes + which * merge_share, merge_share);
    build->merge.sync = sync_.get();
    builds_.push_back(std::move(build));
  }
  for (std::unique_ptr<Build>& build : builds_) {
    Build* b = build.get();
    Sync* sync = sync_.get();
    try {
      b->thread = std::thread([b, sync] { b->Run(*sync); });
    } catch (const std::system_error&) {
      StopBuilders();  // nothing was written yet: the indexes are built in line
      return false;
    }
  }
  // Serve the builders: bytes for the merges, pages to the files.
  std::unique_lock<std::mutex> lock(sync_->mutex);
  for (;;) {
    const uint64_t seen = sync_->requests;
    bool busy = false, all_done = true, failed = false;
    for (std::unique_ptr<Build>& build : builds_) {
      Build& b = *build;
      if (b.merge.starving) {
        b.merge.starving = false;
        lock.unlock();
        Refill(b.merge, true);
        lock.lock();
        busy = true;
      }
      for (const int c : {1 - b.filling, b.filling}) {  // the older full chunk first
        if (!b.full[c]) continue;
        const int32_t first = b.first[c];
        const std::span<const uint8_t> pages(b.chunks[c], b.held[c]);
        lock.unlock();
        WriteTreePages(*indexes_[b.which], first, pages);
        lock.lock();
        b.full[c] = false;
        busy = true;
      }
      if (!b.done || b.full[0] || b.full[1]) all_done = false;
      if (b.done && b.failed) failed = true;
    }
    if (failed) {
      lock.unlock();
      StopBuilders();
      FailWith(spill_, 0, kIndexDamaged);
    }
    if (busy) {
      sync_->to_builders.notify_all();
      continue;
    }
    if (all_done) break;
    // Nothing asked for: fill the rings that are half empty, or wait.
    lock.unlock();
    bool read = false;
    for (std::unique_ptr<Build>& build : builds_) read = Refill(build->merge, false) || read;
    lock.lock();
    if (read) {
      sync_->to_builders.notify_all();
      continue;
    }
    sync_->to_main.wait(lock, [&] { return sync_->requests != seen; });
  }
  lock.unlock();
  for (std::unique_ptr<Build>& build : builds_) {
    build->thread.join();
    indexes_[build->which]->Root = build->root;
    indexes_[build->which]->Entries = counts_[build->which];
  }
  builds_.clear();
  sync_.reset();
  return true;
}

}  // namespace engine
