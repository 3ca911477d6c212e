// The data descriptor that follows a member's data when flag bit 3 is set:
// an optional signature (50 4B 07 08), the CRC-32, then the compressed and
// uncompressed sizes, of 4 bytes each, or 8 in a ZIP64 member.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pakout/dos_routines.h"

namespace pakout {

inline constexpr uint32_t kDataDescriptorSignature = 0x08074B50;  // 50 4B 07 08
// The longest form: signature, CRC and two 8-byte sizes.
inline constexpr size_t kDataDescriptorMaxLength = 24;

struct DataDescriptor {
  uint32_t crc = 0;
  uint64_t compressed_size = 0;
  uint64_t uncompressed_size = 0;
  size_t length = 0;  // bytes the descriptor takes in the archive
};

// Reads the descriptor from the size bytes at p. The bytes alone cannot tell
// every form apart (a CRC may equal the signature; a ZIP64 writer may use
// 4-byte sizes): the form whose CRC and compressed size are those the reader
// found (crc, compressed_size) is taken, the expected one (zip64) first;
// when none agrees, the expected width with the signature if it is there.
// False when size is too short for any form.
bool ParseDataDescriptor(const uint8_t* p, size_t size, bool zip64, uint32_t crc,
                         uint64_t compressed_size, DataDescriptor& descriptor);

// Reads the descriptor at the archive's position; with consume the archive
// then stands after it, else where it stood. False (the archive where it
// stood) when the archive ends too soon for one.
bool ReadDataDescriptor(DosRoutines& dos, dos::Handle archive, bool zip64, uint32_t crc,
                        uint64_t compressed_size, bool consume, DataDescriptor& descriptor);

}  // namespace pakout
