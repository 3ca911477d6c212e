// The four forms: with or without the signature, sizes of 8 or 4 bytes.
#include "pakout/data_descriptor.h"

namespace pakout {
namespace {

// Tries the descriptor's layouts on the same bytes and lets the CRC and compressed size the reader
// found pick among them. ReadDataDescriptor takes up to 24 bytes from the archive, has
// ParseDataDescriptor judge them through ReadForm, and seeks back over those that are not to be
// consumed. Numbers are put together byte by byte, so alignment and the machine's byte order do
// not matter.
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint64_t Le64(const uint8_t* p) {
  return static_cast<uint64_t>(Le32(p)) | static_cast<uint64_t>(Le32(p + 4)) << 32;
}

// Reads one form; false when the bytes are too few or (with_signature) the
// signature is not there.
bool ReadForm(const uint8_t* p, size_t size, bool with_signature, bool wide, DataDescriptor& d) {
  const size_t start = with_signature ? 4 : 0;
  const size_t width = wide ? 8 : 4;
  // With signature and wide sizes 4 + 4 + 16 = 24 bytes; with neither, 0 + 4 + 8 = 12.
  const size_t length = start + 4 + 2 * width;
  if (size < length) return false;
  if (with_signature && Le32(p) != kDataDescriptorSignature) return false;
  d.crc = Le32(p + start);
  d.compressed_size = wide ? Le64(p + start + 4) : Le32(p + start + 4);
  d.uncompressed_size = wide ? Le64(p + start + 4 + width) : Le32(p + start + 4 + width);
  d.length = length;
  return true;
}

}  // namespace

bool ParseDataDescriptor(const uint8_t* p, size_t size, bool zip64, uint32_t crc,
                         uint64_t compressed_size, DataDescriptor& descriptor) {
  struct Form {
    bool with_signature;
    bool wide;
  };
  const Form forms[] = {{true, zip64}, {false, zip64}, {true, !zip64}, {false, !zip64}};
  for (const Form& f : forms) {
    // A local, so a form that does not agree leaves the caller's descriptor as it was.
    DataDescriptor d;
    if (ReadForm(p, size, f.with_signature, f.wide, d) && d.crc == crc &&
        d.compressed_size == compressed_size) {
      descriptor = d;
      return true;
    }
  }
  for (int i = 0; i < 2; ++i) {
    if (ReadForm(p, size, forms[i].with_signature, forms[i].wide, descriptor)) return true;
  }
  return false;
}

bool ReadDataDescriptor(DosRoutines& dos, dos::Handle archive, bool zip64, uint32_t crc,
                        uint64_t compressed_size, bool consume, DataDescriptor& descriptor) {
  uint8_t bytes[kDataDescriptorMaxLength];
  const int64_t got = dos.Read(archive, bytes, sizeof bytes);
  if (got < 0) return false;
  const bool found =
      ParseDataDescriptor(bytes, static_cast<size_t>(got), zip64, crc, compressed_size, descriptor);
  // After 24 bytes read and a 16-byte descriptor found, consume goes back 8; otherwise it is all
  // 24.
  const int64_t back = found && consume ? got - static_cast<int64_t>(descriptor.length) : got;
  if (back > 0) dos.Seek(archive, -back, dos::SeekFrom::kCurrent);
  return found;
}

}  // namespace pakout
