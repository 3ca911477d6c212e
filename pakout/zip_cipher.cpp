// The cipher's key updates use the CRC-32 table step without the inversions.
#include "pakout/zip_cipher.h"

#include <array>

#include "pakout/zip_records.h"

namespace pakout {
namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    // Entry 128 shifts down to 1 in seven rounds, and the eighth makes it EDB88320h.
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

inline uint32_t CrcStep(uint32_t crc, uint8_t b) {
  return (crc >> 8) ^ kCrcTable[(crc ^ b) & 0xFF];
}

}  // namespace

ZipCipher::ZipCipher(std::string_view password) {
  for (char c : password) Update(static_cast<uint8_t>(c));
}

void ZipCipher::Update(uint8_t plain) {
  // The order matters: each key is mixed from the new value of the one before it.
  key0_ = CrcStep(key0_, plain);
  key1_ = (key1_ + (key0_ & 0xFF)) * 134775813u + 1;
  key2_ = CrcStep(key2_, static_cast<uint8_t>(key1_ >> 24));
}

void ZipCipher::Decrypt(uint8_t* bytes, size_t count) {
  uint32_t k0 = key0_, k1 = key1_, k2 = key2_;
  for (size_t i = 0; i < count; ++i) {
    // Sixteen bits keep the product within 32: k2 = 34567890h gives t = 7892h and key byte ABh.
    uint32_t t = (k2 & 0xFFFF) | 2;
    uint8_t plain = static_cast<uint8_t>(bytes[i] ^ ((t * (t ^ 1)) >> 8));
    bytes[i] = plain;
    // The keys follow the decrypted byte, so no data may be skipped or taken out of order.
    k0 = CrcStep(k0, plain);
    k1 = (k1 + (k0 & 0xFF)) * 134775813u + 1;
    k2 = CrcStep(k2, static_cast<uint8_t>(k1 >> 24));
  }
  key0_ = k0;
  key1_ = k1;
  key2_ = k2;
}

bool ZipCipher::OpenHeader(uint8_t* header, uint8_t check) {
  // Even on a mismatch the header is overwritten and the keys have moved on; another try needs a
  // new ZipCipher and the encrypted header again.
  Decrypt(header, kCipherHeaderSize);
  return header[kCipherHeaderSize - 1] == check;
}

uint8_t ZipCipher::CheckByte(uint16_t flags, uint32_t crc, uint16_t dos_time) {
  // With the flag set, a time of 6A21h gives 6Ah.
  return static_cast<uint8_t>(flags & flag::kDataDescriptor ? dos_time >> 8 : crc >> 24);
}

}  // namespace pakout
