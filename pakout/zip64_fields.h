// ZIP64: the extended information extra field (tag 0x0001), which holds the
// 64-bit values of a header's fields that are all ones, and the ZIP64 end
// records, which hold the central directory's place, size and entry count
// when the end record cannot.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pakout {

inline constexpr uint32_t kZip64EndRecordSignature = 0x06064B50;  // 50 4B 06 06
inline constexpr uint32_t kZip64LocatorSignature = 0x07064B50;    // 50 4B 06 07
inline constexpr size_t kZip64LocatorLength = 20;                 // with its signature
inline constexpr size_t kZip64EndRecordLength = 56;               // fixed part, with signature

// A header's values, read from its 32- and 16-bit fields and completed from
// the ZIP64 field.
struct Zip64Values {
  uint64_t uncompressed_size = 0;
  uint64_t compressed_size = 0;
  uint64_t local_header_offset = 0;  // central header only
  uint32_t disk = 0;                 // central header only
};

// Completes values from the extra field of a header. The ZIP64 field holds,
// in this order, only those of the uncompressed size, compressed size, local
// header offset and disk number whose header field is all ones; a local
// header's field holds both sizes when either is (local = true). True when
// the extra field has a ZIP64 field (then a data descriptor's sizes have 8
// bytes each); a field too short for the values it should hold leaves them
// as they are.
bool ApplyZip64Extra(const uint8_t* extra, size_t size, bool local, Zip64Values& values);

// The locator, 20 bytes with signature: the ZIP64 end record's offset.
bool ParseZip64Locator(const uint8_t* record, uint64_t& end_record_offset);

struct Zip64End {
  uint64_t entries = 0;  // in the whole archive
  uint64_t directory_size = 0;
  uint64_t directory_offset = 0;
};

// The ZIP64 end record, at least 56 bytes with signature.
bool ParseZip64EndRecord(const uint8_t* record, size_t size, Zip64End& end);

}  // namespace pakout
