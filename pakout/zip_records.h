// The ZIP records the walk meets: their signatures, and the offsets and sizes
// of their fixed parts. Every offset here counts from the first byte after the
// record's four-byte signature, which is how the walk reads them: the
// signature first, then the fixed part into its own buffer. Integers are
// little-endian.
//
// local file header, 50 4B 03 04, 26 bytes, then name and extra field
//   offset size  field
//        0    2  version needed to extract
//        2    2  general-purpose flags
//        4    2  compression method
//        6    2  DOS file time
//        8    2  DOS file date
//       10    4  CRC-32 of the uncompressed data
//       14    4  compressed size
//       18    4  uncompressed size
//       22    2  name length
//       24    2  extra-field length
//
// central directory header, 50 4B 01 02, 42 bytes, then name, extra field, comment
//        0    2  version made by
//        2    2  version needed to extract
//        4    2  general-purpose flags
//        6    2  compression method
//        8    2  DOS file time
//       10    2  DOS file date
//       12    4  CRC-32
//       16    4  compressed size
//       20    4  uncompressed size
//       24    2  name length
//       26    2  extra-field length
//       28    2  comment length
//       30    2  disk number start
//       32    2  internal attributes
//       34    4  external attributes
//       38    4  offset of the local header
//
// end of central directory record, 50 4B 05 06, 18 bytes, then the comment
//        0    2  number of this disk
//        2    2  disk where the central directory starts
//        4    2  entries on this disk
//        6    2  entries in all
//        8    4  size of the central directory
//       12    4  offset of the central directory
//       16    2  comment length
#pragma once

#include <cstdint>

namespace pakout {

inline constexpr uint32_t kLocalHeaderSignature = 0x04034B50;    // 50 4B 03 04
inline constexpr uint32_t kCentralHeaderSignature = 0x02014B50;  // 50 4B 01 02
inline constexpr uint32_t kEndRecordSignature = 0x06054B50;      // 50 4B 05 06
inline constexpr int kSignatureSize = 4;

// The general-purpose flag bits PAKOUT reads. Bits 1 and 2 belong to the
// member's method: each of their names says for which one.
namespace flag {
inline constexpr uint16_t kEncrypted = 0x0001;           // bit 0
inline constexpr uint16_t kImplodeBigWindow = 0x0002;    // bit 1, method 6: 8 KB, else 4 KB
inline constexpr uint16_t kLzmaEndMarker = 0x0002;       // bit 1, method 14: its end mark ends it
inline constexpr uint16_t kImplodeLiteralTree = 0x0004;  // bit 2, method 6: literals in a tree
inline constexpr uint16_t kDataDescriptor = 0x0008;      // bit 3: CRC and sizes after the data
inline constexpr uint16_t kStrongEncryption = 0x0040;    // bit 6
inline constexpr uint16_t kUtf8Name = 0x0800;            // bit 11: the name is UTF-8, not CP437
}  // namespace flag

namespace local_header {
inline constexpr int kFlags = 2;
inline constexpr int kMethod = 4;
inline constexpr int kDosTime = 6;
inline constexpr int kDosDate = 8;
inline constexpr int kCrc32 = 10;
inline constexpr int kCompressedSize = 14;
inline constexpr int kUncompressedSize = 18;
inline constexpr int kNameLength = 22;
inline constexpr int kExtraLength = 24;
inline constexpr int kSize = 26;
}  // namespace local_header

namespace central_header {
inline constexpr int kFlags = 4;
inline constexpr int kMethod = 6;
inline constexpr int kCrc32 = 12;
inline constexpr int kCompressedSize = 16;
inline constexpr int kUncompressedSize = 20;
inline constexpr int kNameLength = 24;
inline constexpr int kExtraLength = 26;
inline constexpr int kCommentLength = 28;
inline constexpr int kLocalHeaderOffset = 38;
inline constexpr int kSize = 42;
}  // namespace central_header

namespace end_record {
inline constexpr int kEntriesOnDisk = 4;
inline constexpr int kEntries = 6;
inline constexpr int kDirectorySize = 8;
inline constexpr int kDirectoryOffset = 12;
inline constexpr int kCommentLength = 16;
inline constexpr int kSize = 18;
}  // namespace end_record

inline uint16_t Get16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace pakout
