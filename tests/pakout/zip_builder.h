// Building archives and compressed streams for tests: local headers with any
// field values, a central directory and end record on request, and a writer of
// bit streams taken least significant bit first, as the decoders read them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pakout_test {

using Bytes = std::vector<uint8_t>;

uint32_t Crc32(const uint8_t* data, size_t size);
inline uint32_t Crc32(const Bytes& data) {
  return Crc32(data.data(), data.size());
}

Bytes BytesOf(const std::string& text);

struct ZipMember {
  std::string name;
  uint16_t method = 0;
  uint16_t flags = 0;
  uint16_t dos_date = (10 << 9) | (5 << 5) | 17;    // 17 May 1990
  uint16_t dos_time = (10 << 11) | (20 << 5) | 15;  // 10:20:30
  Bytes data;                                       // the compressed data as stored
  uint32_t uncompressed_size = 0;
  bool size_given = false;       // else the uncompressed size is data.size()
  int64_t compressed_size = -1;  // when >= 0, the header's value instead of data.size()
  Bytes extra;
  // The header's CRC-32; else that of the data for a stored member, 0 for others.
  std::optional<uint32_t> crc;
};

// A stored member holding text.
ZipMember StoredMember(const std::string& name, const std::string& text);
// A member of any method with its compressed data and uncompressed size.
ZipMember CodedMember(const std::string& name, uint16_t method, uint16_t flags, Bytes data,
                      uint32_t uncompressed_size);

struct ZipLayout {
  bool central_directory = true;
  std::string comment;
  // Bytes in front of the first local header (a self-extracting program).
  Bytes prefix;
  // The central directory's offsets count from the first local header rather
  // than from the start of the file.
  bool offsets_from_archive = false;
  // When >= 0, the end record's count of entries instead of the members'.
  int listed_entries = -1;
  // A ZIP64 end record and its locator before the end record, whose count
  // is then 0FFFFh (unless listed_entries says otherwise); zip64_entries,
  // when >= 0, is the ZIP64 record's count instead of the members'.
  bool zip64_end = false;
  int64_t zip64_entries = -1;
};

inline ZipLayout WithoutDirectory() {
  ZipLayout layout;
  layout.central_directory = false;
  return layout;
}

Bytes BuildZip(const std::vector<ZipMember>& members, const ZipLayout& layout = {});

class BitWriter {
 public:
  // Appends the n low bits of value, least significant first.
  void Put(uint32_t value, int n);
  // Appends the n low bits of value, most significant first (a Shannon-Fano
  // code as the decoder gathers it).
  void PutReversed(uint32_t value, int n);
  // The bytes, the last one padded with zero bits.
  Bytes Finish() const;
  size_t bit_count() const { return bits_; }

 private:
  Bytes bytes_;
  size_t bits_ = 0;
};

}  // namespace pakout_test
