// The central directory, read before the walk for what a local header may
// leave out: the sizes and CRC of a member whose data descriptor comes after
// its data (flag bit 3). It is found through the end record, or the ZIP64 end
// record when the end record's fields are all ones.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "pakout/dos_routines.h"

namespace pakout {

struct CentralEntry {
  uint16_t flags = 0;
  uint16_t method = 0;
  uint32_t crc32 = 0;
  uint64_t compressed_size = 0;
  uint64_t uncompressed_size = 0;
  std::string name;  // as stored
};

class CentralDirectory {
 public:
  // Reads the directory of the archive; false (and no entries) when there is
  // none that can be read. The archive's position is left anywhere.
  bool Read(DosRoutines& dos, dos::Handle archive);
  // The entry of the member whose local header starts at this position of
  // the file, or nullptr.
  const CentralEntry* At(int64_t local_header_position) const;
  size_t size() const { return entries_.size(); }
  // The positions of the entries' local headers, in ascending order.
  const std::vector<int64_t>& positions() const { return positions_; }
  // Where the directory starts in the file (-1 when none was read).
  int64_t start() const { return start_; }

 private:
  std::unordered_map<int64_t, CentralEntry> entries_;
  std::vector<int64_t> positions_;
  int64_t start_ = -1;
};

}  // namespace pakout
