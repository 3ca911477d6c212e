// The end record is searched for backwards over the last 64 KB + 22 bytes (its
// comment can be up to 65,535 bytes long). The offsets it and the central
// directory give may count from the start of the file or from the start of the
// archive part; the difference between where the central directory ends and
// where the end record lies tells which.
#include "pakout/archive_start.h"

#include <algorithm>
#include <vector>

#include "pakout/zip_records.h"

namespace pakout {
namespace {

bool ReadAt(DosRoutines& dos, dos::Handle archive, int64_t position, uint8_t* buffer,
            size_t count) {
  if (position < 0 || dos.Seek(archive, position, dos::SeekFrom::kStart) < 0) return false;
  return dos.Read(archive, buffer, count) == static_cast<int64_t>(count);
}

}  // namespace

ArchiveStart FindFirstLocalHeader(DosRoutines& dos, dos::Handle archive) {
  ArchiveStart start;
  constexpr int64_t kEndRecordLength = kSignatureSize + end_record::kSize;
  int64_t file_size = dos.Seek(archive, 0, dos::SeekFrom::kEnd);
  if (file_size < kEndRecordLength) return start;
  int64_t tail_start = std::max<int64_t>(0, file_size - (kEndRecordLength + 0xFFFF));
  std::vector<uint8_t> tail(static_cast<size_t>(file_size - tail_start));
  if (!ReadAt(dos, archive, tail_start, tail.data(), tail.size())) return start;

  for (int64_t i = static_cast<int64_t>(tail.size()) - kEndRecordLength; i >= 0; --i) {
    const uint8_t* record = tail.data() + i;
    if (Get32(record) != kEndRecordSignature) continue;
    start.end_record_found = true;
    int64_t end_position = tail_start + i;
    const uint8_t* fields = record + kSignatureSize;
    int64_t directory_size = Get32(fields + end_record::kDirectorySize);
    int64_t directory_offset = Get32(fields + end_record::kDirectoryOffset);
    int64_t shift = end_position - directory_size - directory_offset;
    if (shift < 0) continue;
    uint8_t central[kSignatureSize + central_header::kSize];
    if (!ReadAt(dos, archive, directory_offset + shift, central, sizeof central) ||
        Get32(central) != kCentralHeaderSignature) {
      continue;
    }
    int64_t first =
        static_cast<int64_t>(Get32(central + kSignatureSize + central_header::kLocalHeaderOffset)) +
        shift;
    uint8_t signature[4];
    if (first > 0 && ReadAt(dos, archive, first, signature, 4) &&
        Get32(signature) == kLocalHeaderSignature) {
      start.first_local_header = first;
      return start;
    }
  }
  return start;
}

}  // namespace pakout
