// A minimal writer of stored (method 0) ZIP archives: local headers, the data,
// a central directory and the end record. The benchmark uses it to make the
// baseline archive, whose extraction costs the file work and no decoding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pakout_bench {

struct StoredFile {
  std::string name;
  std::vector<uint8_t> data;
};

uint32_t Crc32(const std::vector<uint8_t>& data);

// The bytes of an archive holding files, each stored.
std::vector<uint8_t> WriteStoredZip(const std::vector<StoredFile>& files);

}  // namespace pakout_bench
