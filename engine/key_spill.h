// Spill runs. When the key buffer is full, the waiting entries of an index
// that would go in by writing its tree again (a run large beside the tree,
// tree_merge.h) are written out sorted, as one more run of a scratch file,
// instead of going in at once. The buffer is then free for more, and the
// next ApplyKeys of the index merges the tree, every run and the entries
// still in the buffer in one pass: a long series of adds or deletes writes
// each tree once, not once per full buffer. The runs are kept no safer than
// the buffer: a fatal or hard stop loses them as it loses the buffer.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/counted_string.h"
#include "engine/data_file.h"
#include "engine/index_page.h"
#include "engine/key_entry.h"
#include "platform/dos_files.h"

namespace engine {

// Runs one index may have; with one more, the index's entries go in.
inline constexpr int kMostSpillRuns = 16;

struct SpillRun {
  int64_t offset = 0;
  int64_t bytes = 0;
};

// The runs of one index: entries as in the arena (key_entry.h), one after
// another, each run sorted and without equal entries.
struct KeySpill {
  dos::Handle file = dos::kNoHandle;  // opened by the first run
  int64_t end = 0;
  uint32_t entries = 0;  // in all runs
  int runs = 0;
  SpillRun run[kMostSpillRuns];
};

// Writes the words' entries, in their order, as one more run of the scratch
// file beside the index file named beside. False, the spill as it was, when
// the spill has all its runs or the scratch file cannot be made or written:
// the caller then applies the entries.
bool AddSpillRun(KeySpill& spill, std::string_view beside, const SortedWords& words);
// Closes the scratch file (its runs are gone) and empties the spill.
void CloseSpill(KeySpill& spill);

// The entries of a spill's runs and of sorted words merged in entry order.
// An entry in two runs (or in a run and the words) comes twice. A failed
// read of a run is fatal, in the name of file (the index it belongs to).
class WaitingEntries {
 public:
  WaitingEntries(const KeySpill& spill, const SortedWords& words, const RecordFile& file);
  uint32_t Count() const { return count_; }
  // The next entry; false after the last.
  bool Next(DataRef& ref, KeyString& key);

 private:
  struct Source {
    const uint8_t* head = nullptr;  // its next entry; nullptr when done
    // The words (a run's fields unused), or a run: its buffer, the bytes
    // in it from head to end, and where the rest lies in the file.
    bool words = false;
    uint32_t next = 0;
    uint8_t* buffer = nullptr;
    const uint8_t* end = nullptr;
    int64_t offset = 0;
    int64_t left = 0;
  };
  void Advance(Source& source);
  void Fill(Source& source);
  bool Before(int a, int b) const;
  void SiftDown(size_t at);

  const SortedWords words_;
  const RecordFile& file_;
  dos::Handle handle_;
  uint32_t count_ = 0;
  std::vector<uint8_t> buffers_;
  std::vector<Source> sources_;
  std::vector<int> heap_;  // sources with an entry left, least head first
};

}  // namespace engine
