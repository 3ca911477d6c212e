// The runs: entries gathered into one buffer; a full buffer is sorted and
// written to the scratch file as one run. At the end the runs are merged,
// each with a share of the buffer as its read buffer, in the order name key,
// ZIP key, ordinal, so that each pair of keys comes with its smallest
// ordinal first: the one kept, unless it is 0 (the list's own record).
#include "jobs/duplicate_runs.h"

#include <algorithm>
#include <cstring>
#include <queue>

#include "platform/fresh_file.h"
#include "record_data/index_table.h"

namespace output {

namespace {

constexpr size_t kNameLen = records::FactsOf(records::ListIndex::kName).file_key_len;
constexpr size_t kZipLen = records::FactsOf(records::ListIndex::kZip).file_key_len;

}  // namespace

struct DuplicateRuns::Entry {
  char name[kNameLen];  // zeros past name_len
  char zip[kZipLen];    // zeros past zip_len
  uint8_t name_len;
  uint8_t zip_len;
  uint32_t ordinal;
};

namespace {

using Entry = DuplicateRuns::Entry;

// Keys compared whole, the lengths telling apart keys that differ only by
// trailing zero bytes.
int CompareKeys(const Entry& a, const Entry& b) {
  if (int c = std::memcmp(a.name, b.name, kNameLen)) return c;
  if (a.name_len != b.name_len) return a.name_len < b.name_len ? -1 : 1;
  if (int c = std::memcmp(a.zip, b.zip, kZipLen)) return c;
  if (a.zip_len != b.zip_len) return a.zip_len < b.zip_len ? -1 : 1;
  return 0;
}

bool Before(const Entry& a, const Entry& b) {
  const int c = CompareKeys(a, b);
  return c != 0 ? c < 0 : a.ordinal < b.ordinal;
}

// One spilled run while merging: the part of it in memory.
struct RunCursor {
  int64_t offset;  // the next byte of the run in the scratch file
  int64_t end;
  Entry* buffer;
  size_t filled = 0;
  size_t next = 0;
};

}  // namespace

DuplicateRuns::DuplicateRuns(std::string_view path, size_t memory_bytes)
    : capacity_(std::max<size_t>(memory_bytes / sizeof(Entry), 2)), path_(path) {
  // Not zeroed: a small import touches only the memory its entries take.
  buffer_.reset(new Entry[capacity_]);
}

DuplicateRuns::~DuplicateRuns() {
  if (scratch_ != dos::kNoHandle) dos::Close(scratch_);
}

void DuplicateRuns::Add(std::string_view name_key, std::string_view zip_key, uint32_t ordinal) {
  if (failed_) return;
  if (filled_ == capacity_ && !SpillRun()) return;
  Entry& e = buffer_[filled_++];
  std::memset(&e, 0, sizeof e);
  e.name_len = static_cast<uint8_t>(std::min(name_key.size(), kNameLen));
  e.zip_len = static_cast<uint8_t>(std::min(zip_key.size(), kZipLen));
  std::memcpy(e.name, name_key.data(), e.name_len);
  std::memcpy(e.zip, zip_key.data(), e.zip_len);
  e.ordinal = ordinal;
}

bool DuplicateRuns::SpillRun() {
  std::sort(buffer_.get(), buffer_.get() + filled_, Before);
  if (scratch_ == dos::kNoHandle && dos::CreateScratch(path_, scratch_) != dos::kOk) {
    scratch_ = dos::kNoHandle;
    failed_ = true;
    return false;
  }
  const int64_t start = run_ends_.empty() ? 0 : run_ends_.back();
  const size_t bytes = filled_ * sizeof(Entry);
  size_t done = 0;
  if (dos::WriteAt(scratch_, start, buffer_.get(), bytes, done) != dos::kOk || done != bytes) {
    failed_ = true;
    return false;
  }
  run_ends_.push_back(start + static_cast<int64_t>(bytes));
  filled_ = 0;
  return true;
}

bool DuplicateRuns::Duplicates(uint32_t last, std::vector<bool>& duplicate) {
  duplicate.assign(static_cast<size_t>(last) + 1, false);
  if (failed_) return false;
  // The pairs of keys in order: the first of each pair's entries is kept.
  const Entry* first = nullptr;
  Entry held{};  // the first of the pair being passed over, when read from a run
  auto take = [&](const Entry& e) {
    if (first && CompareKeys(*first, e) == 0) {
      if (e.ordinal <= last) duplicate[e.ordinal] = true;
      return;
    }
    held = e;
    first = &held;
  };
  if (run_ends_.empty()) {
    std::sort(buffer_.get(), buffer_.get() + filled_, Before);
    for (size_t i = 0; i < filled_; ++i) take(buffer_[i]);
    duplicate[0] = false;
    return true;
  }
  if (filled_ > 0 && !SpillRun()) return false;

  const size_t k = run_ends_.size();
  if (k > capacity_) return false;  // more runs than the memory has entries: no answer
  const size_t share = std::max<size_t>(capacity_ / k, 1);
  std::vector<RunCursor> runs(k);
  bool read_failed = false;
  auto fill = [&](RunCursor& run) {
    const auto left = static_cast<size_t>(run.end - run.offset) / sizeof(Entry);
    const size_t take_n = std::min(left, share);
    size_t done = 0;
    const size_t bytes = take_n * sizeof(Entry);
    if (dos::ReadAt(scratch_, run.offset, run.buffer, bytes, done) != dos::kOk || done != bytes) {
      read_failed = true;
      run.filled = run.next = 0;
      run.offset = run.end;
      return;
    }
    run.offset += static_cast<int64_t>(bytes);
    run.filled = take_n;
    run.next = 0;
  };
  int64_t start = 0;
  for (size_t r = 0; r < k; ++r) {
    runs[r].offset = start;
    runs[r].end = run_ends_[r];
    runs[r].buffer = buffer_.get() + r * share;
    start = run_ends_[r];
    fill(runs[r]);
  }
  // The run holding the smallest next entry on top.
  auto later = [&](size_t a, size_t b) {
    return Before(runs[b].buffer[runs[b].next], runs[a].buffer[runs[a].next]);
  };
  std::priority_queue<size_t, std::vector<size_t>, decltype(later)> heads(later);
  for (size_t r = 0; r < k; ++r) {
    if (runs[r].filled > 0) heads.push(r);
  }
  while (!heads.empty() && !read_failed) {
    const size_t r = heads.top();
    heads.pop();
    RunCursor& run = runs[r];
    take(run.buffer[run.next++]);
    if (run.next == run.filled && run.offset < run.end) fill(run);
    if (run.next < run.filled) heads.push(r);
  }
  duplicate[0] = false;
  return !read_failed;
}

}  // namespace output
