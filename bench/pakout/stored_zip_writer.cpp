// Stored archives: every record is written little-endian with the DOS date of
// 1 January 2000; the CRC-32 is the usual reflected 0xEDB88320 one.
#include "bench/pakout/stored_zip_writer.h"

#include <array>

namespace pakout_bench {
namespace {

// A DOS date holds the years since 1980 above bit 9, the month from bit 5 and the day below: 10240
// + 32 + 1 = 0x2821. Being fixed, it makes equal input give equal archives.
constexpr uint16_t kDate = (20 << 9) | (1 << 5) | 1;  // 2000-01-01
constexpr uint16_t kTime = 0;

// Keeps only the low 16 bits of v: 0x1234 becomes 34 12.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

uint32_t Crc32(const std::vector<uint8_t>& data) {
  // Built once, on the first call: entry i is the effect of shifting the byte i through the
  // polynomial.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  // Start value and final inversion cancel out for empty data, whose CRC is 0.
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : data) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// Builds the central directory alongside the members and appends it after the last one. One file
// with a 1-byte name and 3 bytes of data takes 30 + 1 + 3 = 34 bytes, so the directory starts at
// 34; its entry has 46 + 1 bytes and the end record 22, 103 in all.
std::vector<uint8_t> WriteStoredZip(const std::vector<StoredFile>& files) {
  std::vector<uint8_t> out;
  std::vector<uint8_t> directory;
  for (const StoredFile& f : files) {
    // Taken before the header is written, as the directory entry must point to the start of it.
    uint32_t offset = static_cast<uint32_t>(out.size());
    uint32_t crc = Crc32(f.data);
    uint32_t size = static_cast<uint32_t>(f.data.size());
    Put32(out, 0x04034B50);
    Put16(out, 10);  // version needed
    Put16(out, 0);   // flags
    Put16(out, 0);   // method: stored
    Put16(out, kTime);
    Put16(out, kDate);
    Put32(out, crc);
    // Compressed and plain size, equal because the data is stored.
    Put32(out, size);
    Put32(out, size);
    Put16(out, static_cast<uint32_t>(f.name.size()));
    Put16(out, 0);
    out.insert(out.end(), f.name.begin(), f.name.end());
    out.insert(out.end(), f.data.begin(), f.data.end());

    Put32(directory, 0x02014B50);
    Put16(directory, 10);  // made by
    Put16(directory, 10);  // needed
    Put16(directory, 0);
    Put16(directory, 0);
    Put16(directory, kTime);
    Put16(directory, kDate);
    Put32(directory, crc);
    Put32(directory, size);
    Put32(directory, size);
    Put16(directory, static_cast<uint32_t>(f.name.size()));
    Put16(directory, 0);  // extra
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, offset);
    directory.insert(directory.end(), f.name.begin(), f.name.end());
  }
  // Must be read before the directory is appended, while out still ends with the last member.
  uint32_t directory_offset = static_cast<uint32_t>(out.size());
  out.insert(out.end(), directory.begin(), directory.end());
  Put32(out, 0x06054B50);
  // This disk and the disk where the directory starts, both 0 for a single-file archive; the entry
  // counts for this disk and in total follow.
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(files.size()));
  Put16(out, static_cast<uint32_t>(files.size()));
  Put32(out, static_cast<uint32_t>(directory.size()));
  Put32(out, directory_offset);
  Put16(out, 0);
  return out;
}

}  // namespace pakout_bench
