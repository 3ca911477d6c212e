// The end record is looked for backwards over the last 64 KB + 22 bytes. The
// offsets the records give may count from the start of the file or from the
// start of the archive part (a self-extractor's program in front): where the
// directory ends against where the end record lies tells the difference.
#include "pakout/central_directory.h"

#include <algorithm>
#include <vector>

#include "pakout/zip64_fields.h"
#include "pakout/zip_records.h"

namespace pakout {
namespace {

constexpr int64_t kEndRecordLength = 22;  // with its signature
constexpr int kDiskStart = 30;            // of a central header, counted after its signature
constexpr uint32_t kAllOnes32 = 0xFFFFFFFF;

bool ReadAt(DosRoutines& dos, dos::Handle archive, int64_t position, uint8_t* buffer,
            size_t count) {
  if (position < 0 || dos.Seek(archive, position, dos::SeekFrom::kStart) < 0) return false;
  return dos.Read(archive, buffer, count) == static_cast<int64_t>(count);
}

// Where the directory lies: the position of its first byte and its size.
struct Place {
  int64_t start = 0;
  int64_t size = 0;
  int64_t shift = 0;  // added to the offsets the directory gives
};

bool FindDirectory(DosRoutines& dos, dos::Handle archive, Place& place) {
  const int64_t file_size = dos.Seek(archive, 0, dos::SeekFrom::kEnd);
  if (file_size < kEndRecordLength) return false;
  const int64_t tail_start = std::max<int64_t>(0, file_size - (kEndRecordLength + 0xFFFF));
  std::vector<uint8_t> tail(static_cast<size_t>(file_size - tail_start));
  if (!ReadAt(dos, archive, tail_start, tail.data(), tail.size())) return false;
  for (int64_t i = static_cast<int64_t>(tail.size()) - kEndRecordLength; i >= 0; --i) {
    const uint8_t* record = tail.data() + i;
    if (Get32(record) != kEndRecordSignature) continue;
    const int64_t end_position = tail_start + i;
    const uint8_t* fields = record + kSignatureSize;
    int64_t size = Get32(fields + end_record::kDirectorySize);
    int64_t offset = Get32(fields + end_record::kDirectoryOffset);
    int64_t directory_end = end_position;
    if (size == kAllOnes32 || offset == kAllOnes32 ||
        Get16(fields + end_record::kEntries) == 0xFFFF) {
      // The ZIP64 locator stands right before the end record.
      uint8_t locator[kZip64LocatorLength];
      uint8_t end64[kZip64EndRecordLength];
      uint64_t end64_offset = 0;
      Zip64End z;
      const int64_t locator_position = end_position - static_cast<int64_t>(kZip64LocatorLength);
      if (!ReadAt(dos, archive, locator_position, locator, sizeof locator) ||
          !ParseZip64Locator(locator, end64_offset)) {
        continue;
      }
      // Where the ZIP64 end record is said to be, or (with a program in
      // front) right before the locator.
      int64_t end64_position = static_cast<int64_t>(end64_offset);
      if (!ReadAt(dos, archive, end64_position, end64, sizeof end64) ||
          !ParseZip64EndRecord(end64, sizeof end64, z)) {
        end64_position = locator_position - static_cast<int64_t>(kZip64EndRecordLength);
        if (!ReadAt(dos, archive, end64_position, end64, sizeof end64) ||
            !ParseZip64EndRecord(end64, sizeof end64, z)) {
          continue;
        }
      }
      size = static_cast<int64_t>(std::min<uint64_t>(z.directory_size, INT64_MAX / 2));
      offset = static_cast<int64_t>(std::min<uint64_t>(z.directory_offset, INT64_MAX / 2));
      directory_end = end64_position;
    }
    const int64_t shift = directory_end - size - offset;
    if (shift < 0 || size > file_size) continue;
    place = {offset + shift, size, shift};
    return true;
  }
  return false;
}

}  // namespace

bool CentralDirectory::Read(DosRoutines& dos, dos::Handle archive) {
  entries_.clear();
  positions_.clear();
  start_ = -1;
  Place place;
  if (!FindDirectory(dos, archive, place)) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(place.size));
  if (!ReadAt(dos, archive, place.start, bytes.data(), bytes.size())) return false;
  start_ = place.start;

  constexpr size_t kFixed = kSignatureSize + central_header::kSize;
  size_t at = 0;
  while (at + kFixed <= bytes.size() && Get32(bytes.data() + at) == kCentralHeaderSignature) {
    const uint8_t* h = bytes.data() + at + 4;
    const size_t name_length = Get16(h + central_header::kNameLength);
    const size_t extra_length = Get16(h + central_header::kExtraLength);
    const size_t comment_length = Get16(h + central_header::kCommentLength);
    const size_t length = kFixed + name_length + extra_length + comment_length;
    if (at + length > bytes.size()) break;
    CentralEntry entry;
    entry.flags = Get16(h + central_header::kFlags);
    entry.method = Get16(h + central_header::kMethod);
    entry.crc32 = Get32(h + central_header::kCrc32);
    entry.name.assign(reinterpret_cast<const char*>(bytes.data() + at + kFixed), name_length);
    Zip64Values v;
    v.compressed_size = Get32(h + central_header::kCompressedSize);
    v.uncompressed_size = Get32(h + central_header::kUncompressedSize);
    v.local_header_offset = Get32(h + central_header::kLocalHeaderOffset);
    v.disk = Get16(h + kDiskStart);
    ApplyZip64Extra(bytes.data() + at + kFixed + name_length, extra_length, false, v);
    entry.compressed_size = v.compressed_size;
    entry.uncompressed_size = v.uncompressed_size;
    if (v.local_header_offset < static_cast<uint64_t>(INT64_MAX / 2)) {
      entries_.emplace(static_cast<int64_t>(v.local_header_offset) + place.shift, entry);
    }
    at += length;
  }
  for (const auto& [position, entry] : entries_) positions_.push_back(position);
  std::sort(positions_.begin(), positions_.end());
  return !entries_.empty();
}

const CentralEntry* CentralDirectory::At(int64_t local_header_position) const {
  auto it = entries_.find(local_header_position);
  return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace pakout
