// The ZIP records the walk meets: their signatures, the sizes of their fixed
// parts after the signature, and little-endian field access.
#pragma once

#include <cstdint>

namespace pakout {

inline constexpr uint32_t kLocalHeaderSignature = 0x04034B50;    // 50 4B 03 04
inline constexpr uint32_t kCentralHeaderSignature = 0x02014B50;  // 50 4B 01 02
inline constexpr uint32_t kEndRecordSignature = 0x06054B50;      // 50 4B 05 06

inline constexpr int kLocalHeaderSize = 26;
inline constexpr int kCentralHeaderSize = 42;
inline constexpr int kEndRecordSize = 18;

inline uint16_t Get16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace pakout
