// The ZIP records as the format lays them out, little-endian throughout.
#include "tests/pakout/zip_builder.h"

#include <array>

namespace pakout_test {
namespace {

// Writes the low byte first and drops anything above 16 bits, so 0x12345 goes out as 45 23.
void Put16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void Append(Bytes& out, const std::string& s) {
  out.insert(out.end(), s.begin(), s.end());
}
void Append(Bytes& out, const Bytes& b) {
  out.insert(out.end(), b.begin(), b.end());
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size) {
  // Built once, on the first call. Entry i is what the register becomes after byte i has been
  // shifted through eight steps of the reflected polynomial.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  // Starting from all ones makes leading zero bytes change the result. With size 0 the final
  // inversion cancels it, so empty data gives 0.
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

Bytes BytesOf(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

ZipMember StoredMember(const std::string& name, const std::string& text) {
  ZipMember m;
  m.name = name;
  m.data = BytesOf(text);
  return m;
}

ZipMember CodedMember(const std::string& name, uint16_t method, uint16_t flags, Bytes data,
                      uint32_t uncompressed_size) {
  ZipMember m;
  m.name = name;
  m.method = method;
  m.flags = flags;
  m.data = std::move(data);
  m.uncompressed_size = uncompressed_size;
  // Without this flag BuildZip would ignore uncompressed_size and write data.size() instead.
  m.size_given = true;
  return m;
}

Bytes BuildZip(const std::vector<ZipMember>& members, const ZipLayout& layout) {
  Bytes out = layout.prefix;
  // With a 100-byte prefix, base is 100 and the first member's offset becomes 0; with base 0 that
  // offset would be 100.
  const uint32_t base = layout.offsets_from_archive ? static_cast<uint32_t>(out.size()) : 0;
  Bytes directory;
  for (const ZipMember& m : members) {
    // Taken before the local header is appended, so that it points at the header's signature.
    uint32_t offset = static_cast<uint32_t>(out.size()) - base;
    // An override changes only the size fields; all of m.data is still appended, so header and
    // data can disagree.
    uint32_t csize = m.compressed_size >= 0 ? static_cast<uint32_t>(m.compressed_size)
                                            : static_cast<uint32_t>(m.data.size());
    uint32_t usize = m.size_given ? m.uncompressed_size : static_cast<uint32_t>(m.data.size());
    // The format's CRC covers the uncompressed bytes, which only a stored member has at hand here.
    uint32_t crc = m.crc ? *m.crc : m.method == 0 ? Crc32(m.data) : 0;
    Put32(out, 0x04034B50);
    Put16(out, 10);
    Put16(out, m.flags);
    Put16(out, m.method);
    Put16(out, m.dos_time);
    Put16(out, m.dos_date);
    Put32(out, crc);
    Put32(out, csize);
    Put32(out, usize);
    Put16(out, static_cast<uint32_t>(m.name.size()));
    Put16(out, static_cast<uint32_t>(m.extra.size()));
    Append(out, m.name);
    Append(out, m.extra);
    Append(out, m.data);

    // Directory entries collect in their own buffer because the directory has to follow the last
    // member's data.
    Put32(directory, 0x02014B50);
    Put16(directory, 10);
    Put16(directory, 10);
    Put16(directory, m.flags);
    Put16(directory, m.method);
    Put16(directory, m.dos_time);
    Put16(directory, m.dos_date);
    Put32(directory, crc);
    Put32(directory, csize);
    Put32(directory, usize);
    Put16(directory, static_cast<uint32_t>(m.name.size()));
    Put16(directory, static_cast<uint32_t>(m.extra.size()));
    Put16(directory, 4);  // a comment of four bytes, read past
    Put16(directory, 0);
    Put16(directory, 0);
    Put32(directory, 0);
    Put32(directory, offset);
    Append(directory, m.name);
    Append(directory, m.extra);
    Append(directory, std::string("note"));
  }
  // The end records are left out too, so the comment, the ZIP64 settings and the entry counts have
  // no effect here.
  if (!layout.central_directory) return out;
  uint32_t directory_offset = static_cast<uint32_t>(out.size()) - base;
  Append(out, directory);
  if (layout.zip64_end) {
    const uint64_t entries = layout.zip64_entries >= 0 ? static_cast<uint64_t>(layout.zip64_entries)
                                                       : static_cast<uint64_t>(members.size());
    // Must be read before the record's signature goes out, since the locator points at that
    // signature.
    const uint32_t end64_offset = static_cast<uint32_t>(out.size()) - base;
    auto put64 = [&](uint64_t v) {
      Put32(out, static_cast<uint32_t>(v));
      Put32(out, static_cast<uint32_t>(v >> 32));
    };
    Put32(out, 0x06064B50);
    // Two 16-bit, two 32-bit and four 64-bit fields follow: 4 + 8 + 32 = 44.
    put64(44);  // the size of what follows
    Put16(out, 45);
    Put16(out, 45);
    Put32(out, 0);
    Put32(out, 0);
    put64(entries);
    put64(entries);
    put64(directory.size());
    put64(directory_offset);
    Put32(out, 0x07064B50);  // the locator
    Put32(out, 0);
    put64(end64_offset);
    Put32(out, 1);
  }
  Put32(out, 0x06054B50);
  Put16(out, 0);
  Put16(out, 0);
  // An explicit count wins even over the ZIP64 marker. The directory size and offset below keep
  // their real values in either case.
  const uint32_t listed = layout.listed_entries >= 0 ? static_cast<uint32_t>(layout.listed_entries)
                          : layout.zip64_end         ? 0xFFFF
                                                     : static_cast<uint32_t>(members.size());
  Put16(out, listed);
  Put16(out, listed);
  Put32(out, static_cast<uint32_t>(directory.size()));
  Put32(out, directory_offset);
  Put16(out, static_cast<uint32_t>(layout.comment.size()));
  Append(out, layout.comment);
  return out;
}

// The bit position carries over between calls, so values may straddle bytes: Put(5, 3) then
// Put(0x3F, 6) gives FD 01. n must not exceed 32, the width of the shifted value.
void BitWriter::Put(uint32_t value, int n) {
  for (int i = 0; i < n; ++i) {
    if (bits_ % 8 == 0) bytes_.push_back(0);
    if (value & (1u << i)) bytes_.back() |= static_cast<uint8_t>(1u << (bits_ % 8));
    ++bits_;
  }
}

// PutReversed(6, 3) emits 1, 1, 0 and gives 0x03 in an empty writer, where Put(6, 3) gives 0x06.
void BitWriter::PutReversed(uint32_t value, int n) {
  for (int i = n - 1; i >= 0; --i) Put((value >> i) & 1, 1);
}

// Returns a copy and leaves the position alone, so writing can go on afterwards. The padding needs
// no step here because Put starts each byte at zero.
Bytes BitWriter::Finish() const {
  return bytes_;
}

}  // namespace pakout_test
