// The extra field is a sequence of (tag, size, data) blocks; a block that
// runs past the end of the field ends the search.
#include "pakout/zip64_fields.h"

namespace pakout {
namespace {

// Reads the 64-bit values of ZIP64 archives from raw little-endian bytes. ApplyZip64Extra walks
// the blocks of an extra field to the first ZIP64 one and completes the caller's values from it,
// so these must already hold what the header's own fields say. The two record parsers check the
// signature before they write a result.
constexpr uint16_t kZip64Tag = 0x0001;

uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(Le16(p)) | static_cast<uint32_t>(Le16(p + 2)) << 16;
}
uint64_t Le64(const uint8_t* p) {
  return static_cast<uint64_t>(Le32(p)) | static_cast<uint64_t>(Le32(p + 4)) << 32;
}

}  // namespace

bool ApplyZip64Extra(const uint8_t* extra, size_t size, bool local, Zip64Values& values) {
  size_t at = 0;
  while (at + 4 <= size) {
    const uint16_t tag = Le16(extra + at);
    const size_t length = Le16(extra + at + 2);
    const uint8_t* data = extra + at + 4;
    if (at + 4 + length > size) return false;
    at += 4 + length;
    if (tag != kZip64Tag) continue;

    constexpr uint64_t kAllOnes32 = 0xFFFFFFFF;
    // Settled before the first take64, which can overwrite the uncompressed size. With only the
    // compressed size all ones, a local header still takes both, from bytes 0 and 8; a central one
    // takes the compressed size from byte 0.
    bool both =
        local && (values.uncompressed_size == kAllOnes32 || values.compressed_size == kAllOnes32);
    size_t p = 0;
    auto take64 = [&](uint64_t& field, bool present) {
      if (!present || p + 8 > length) return;
      field = Le64(data + p);
      p += 8;
    };
    take64(values.uncompressed_size, both || values.uncompressed_size == kAllOnes32);
    take64(values.compressed_size, both || values.compressed_size == kAllOnes32);
    if (!local) {
      take64(values.local_header_offset, values.local_header_offset == kAllOnes32);
      if (values.disk == 0xFFFF && p + 4 <= length) values.disk = Le32(data + p);
    }
    return true;
  }
  return false;
}

bool ParseZip64Locator(const uint8_t* record, uint64_t& end_record_offset) {
  if (Le32(record) != kZip64LocatorSignature) return false;
  end_record_offset = Le64(record + 8);
  return true;
}

bool ParseZip64EndRecord(const uint8_t* record, size_t size, Zip64End& end) {
  if (size < kZip64EndRecordLength || Le32(record) != kZip64EndRecordSignature) return false;
  // These offsets count from the signature itself, not from the byte after it as in zip_records.h.
  end.entries = Le64(record + 32);
  end.directory_size = Le64(record + 40);
  end.directory_offset = Le64(record + 48);
  return true;
}

}  // namespace pakout
