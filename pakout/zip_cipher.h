// The traditional ZIP encryption: a stream cipher of three 32-bit keys that
// the password sets and every plain byte moves on. An encrypted member's data
// opens with 12 encrypted bytes, the last of which checks the password.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pakout {

inline constexpr size_t kCipherHeaderSize = 12;

class ZipCipher {
 public:
  explicit ZipCipher(std::string_view password);

  // Decrypts count bytes in place.
  void Decrypt(uint8_t* bytes, size_t count);

  // Decrypts the 12-byte header; true when its last byte is the check byte,
  // which a wrong password gives only by chance (1 in 256).
  bool OpenHeader(uint8_t* header, uint8_t check);

  // The check byte of a member: the high byte of its CRC-32, or, when the
  // CRC follows the data (flag bit 3), the high byte of its DOS time.
  static uint8_t CheckByte(uint16_t flags, uint32_t crc, uint16_t dos_time);

 private:
  void Update(uint8_t plain);
  uint32_t key0_ = 0x12345678;
  uint32_t key1_ = 0x23456789;
  uint32_t key2_ = 0x34567890;
};

}  // namespace pakout
