// Finding an import's duplicates without a search per record: the name key
// and ZIP key of every record the import reads, and of every record already
// in the list, are sorted together in runs of bounded memory (spilled to a
// scratch file beside the list when they do not fit), and the merged runs
// give each key's records side by side. A record of the import is a
// duplicate when a record of the list, or one it read earlier, has both of
// its keys.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"

namespace output {

class DuplicateRuns {
 public:
  // The scratch file, when one is needed, is made beside path (a list's
  // "POSTROLL\NAME"); memory_bytes bounds the memory the runs take.
  explicit DuplicateRuns(std::string_view path, size_t memory_bytes = kMemoryBytes);
  ~DuplicateRuns();
  DuplicateRuns(const DuplicateRuns&) = delete;
  DuplicateRuns& operator=(const DuplicateRuns&) = delete;

  // The keys of a record: ordinal 0 for a record already in the list, n for
  // the import's n-th (counted from 1, in the order it reads them). Keys are
  // cut to the name index's and ZIP index's key lengths.
  void Add(std::string_view name_key, std::string_view zip_key, uint32_t ordinal);

  // After every Add: for each ordinal 0 to last, whether it is a duplicate
  // (ordinal 0 never is). False when the scratch file could not be written
  // or read back (a full disk): then no answer is known.
  bool Duplicates(uint32_t last, std::vector<bool>& duplicate);

  static constexpr size_t kMemoryBytes = size_t{8} << 20;

  struct Entry;

 private:
  bool SpillRun();

  std::unique_ptr<Entry[]> buffer_;
  size_t capacity_ = 0;
  size_t filled_ = 0;
  std::string path_;
  dos::Handle scratch_ = dos::kNoHandle;
  std::vector<int64_t> run_ends_;  // each spilled run's end in the scratch file
  bool failed_ = false;
};

}  // namespace output
