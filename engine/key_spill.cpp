// Spill runs written to and read back from an index's scratch file.
#include "engine/key_spill.h"

#include <algorithm>
#include <cstring>

#include "engine/engine_state.h"
#include "platform/fresh_file.h"

namespace engine {
namespace {

// The bytes written at a time, and the bytes of each run read at a time.
constexpr size_t kSpillWriteBytes = size_t{64} << 10;
// Must hold at least kMostEntryBytes, or Fill could not bring in a whole entry. With 16 runs the
// buffers take 16 * 8 KB = 128 KB.
constexpr size_t kSpillReadBytes = size_t{8} << 10;

}  // namespace

bool AddSpillRun(KeySpill& spill, std::string_view beside, const SortedWords& words) {
  if (spill.runs == kMostSpillRuns || words.count == 0) return false;
  if (spill.file == dos::kNoHandle && dos::CreateScratch(beside, spill.file) != dos::kOk) {
    spill.file = dos::kNoHandle;
    return false;
  }
  std::vector<uint8_t> out(kSpillWriteBytes);
  // The spill's own end moves only after the last write succeeds, so a failed run leaves the spill
  // as it was and the next run overwrites its bytes.
  int64_t at = spill.end;
  size_t used = 0;
  auto put = [&] {
    size_t done = 0;
    const bool ok =
        dos::WriteAt(spill.file, at, out.data(), used, done) == dos::kOk && done == used;
    at += static_cast<int64_t>(used);
    used = 0;
    return ok;
  };
  for (uint32_t i = 0; i < words.count; ++i) {
    // In key order the entries lie all over the arena.
    if (i + 8 < words.count) __builtin_prefetch(words.Entry(i + 8));
    const uint8_t* entry = words.Entry(i);
    const size_t size = EntryBytes(entry[4]);
    // Written out before an entry that would not fit, so no entry is split between two writes.
    if (used + size > out.size() && !put()) return false;
    std::memcpy(out.data() + used, entry, size);
    used += size;
  }
  if (!put()) return false;
  // Uses the old end as the run's offset, so it must come before end moves: runs of 100 and 40
  // bytes get offsets 0 and 100, and end becomes 140.
  spill.run[spill.runs++] = SpillRun{spill.end, at - spill.end};
  spill.entries += words.count;
  spill.end = at;
  return true;
}

void CloseSpill(KeySpill& spill) {
  if (spill.file != dos::kNoHandle) dos::Close(spill.file);
  // Puts kNoHandle back too, so a second call closes nothing and the next run makes a new scratch
  // file.
  spill = KeySpill{};
}

WaitingEntries::WaitingEntries(const KeySpill& spill, const SortedWords& words,
                               const RecordFile& file)
    : words_(words), file_(file), handle_(spill.file), count_(spill.entries + words.count) {
  // Sized once, before the sources take pointers into it; a later resize would leave them
  // dangling.
  buffers_.resize(static_cast<size_t>(spill.runs) * kSpillReadBytes);
  sources_.resize(static_cast<size_t>(spill.runs) + 1);
  for (int r = 0; r < spill.runs; ++r) {
    Source& source = sources_[static_cast<size_t>(r)];
    source.buffer = buffers_.data() + static_cast<size_t>(r) * kSpillReadBytes;
    // With head equal to end the buffer counts as empty, so Fill reads the run's first bytes.
    source.end = source.buffer;
    source.offset = spill.run[r].offset;
    source.left = spill.run[r].bytes;
    source.head = source.buffer;
    Fill(source);
  }
  Source& mine = sources_.back();
  mine.words = true;
  mine.head = words_.count > 0 ? words_.Entry(0) : nullptr;
  for (size_t s = 0; s < sources_.size(); ++s) {
    if (sources_[s].head != nullptr) heap_.push_back(static_cast<int>(s));
  }
  // Builds the heap from the last parent up to the root: with 5 sources it sifts 1, then 0.
  for (size_t at = heap_.size() / 2; at-- > 0;) SiftDown(at);
}

// Moves what is left in the buffer to its start and reads after it; the
// head is then a whole entry, or the run is done.
void WaitingEntries::Fill(Source& source) {
  const size_t kept = static_cast<size_t>(source.end - source.head);
  // With kMostEntryBytes on hand the next entry is surely whole; with nothing left in the file,
  // what remains is whole entries.
  if (kept >= kMostEntryBytes || source.left == 0) {
    if (kept == 0) source.head = nullptr;
    return;
  }
  std::memmove(source.buffer, source.head, kept);
  const size_t want = static_cast<size_t>(
      std::min<int64_t>(source.left, static_cast<int64_t>(kSpillReadBytes - kept)));
  size_t done = 0;
  StoreResult(dos::ReadAt(handle_, source.offset, source.buffer + kept, want, done));
  CheckResult(file_, 0);
  // The run's length was recorded when it was written, so a short read means lost entries.
  if (done != want) FailWith(file_, 0, dos::kDiskReadError);
  source.offset += static_cast<int64_t>(want);
  source.left -= static_cast<int64_t>(want);
  source.head = source.buffer;
  source.end = source.buffer + kept + want;
  if (source.end - source.head < static_cast<ptrdiff_t>(EntryBytes(source.head[4]))) {
    FailWith(file_, 0, dos::kDiskReadError);
  }
}

void WaitingEntries::Advance(Source& source) {
  if (source.words) {
    const uint32_t next = ++source.next;
    if (next + 8 < words_.count) __builtin_prefetch(words_.Entry(next + 8));
    source.head = next < words_.count ? words_.Entry(next) : nullptr;
    return;
  }
  source.head += EntryBytes(source.head[4]);
  Fill(source);
}

// Both sources must still have a head; the heap holds no others.
bool WaitingEntries::Before(int a, int b) const {
  return EntryBefore(sources_[static_cast<size_t>(a)].head, sources_[static_cast<size_t>(b)].head);
}

void WaitingEntries::SiftDown(size_t at) {
  const size_t n = heap_.size();
  for (;;) {
    size_t least = at;
    const size_t l = 2 * at + 1, r = l + 1;
    // The second test compares with the lesser so far, so the least of the three moves up.
    if (l < n && Before(heap_[l], heap_[least])) least = l;
    if (r < n && Before(heap_[r], heap_[least])) least = r;
    if (least == at) return;
    std::swap(heap_[at], heap_[least]);
    at = least;
  }
}

bool WaitingEntries::Next(DataRef& ref, KeyString& key) {
  if (heap_.empty()) return false;
  Source& top = sources_[static_cast<size_t>(heap_[0])];
  ref = ReadEntry(top.head, key);
  // Comes after the entry is read out, since Fill may move other bytes over it.
  Advance(top);
  if (top.head == nullptr) {
    // The last source takes the finished one's place; if it was the only one, the heap becomes
    // empty.
    heap_[0] = heap_.back();
    heap_.pop_back();
  }
  if (heap_.size() > 1) SiftDown(0);
  return true;
}

}  // namespace engine
