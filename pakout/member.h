// One member being extracted: its header fields, the compressed input (InBuf,
// FetchByte, TakeBits, SkipRest) and the output buffer that is also the
// decoders' history window (HistoryBuf, EmitByte, OutTotal).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "pakout/dos_routines.h"
#include "pakout/message_out.h"
#include "pakout/zip_cipher.h"

namespace pakout {

// The fields of a local file header that extraction uses.
struct MemberHeader {
  uint16_t flags = 0;
  uint16_t method = 0;
  uint16_t dos_time = 0;
  uint16_t dos_date = 0;
  uint32_t crc32 = 0;
  // From the header's 32-bit fields, its ZIP64 field, or (flag bit 3) the
  // central directory.
  uint64_t compressed_size = 0;
  uint64_t uncompressed_size = 0;
  // False when the sizes follow the data (flag bit 3) and no central
  // directory gave them: the member's data is read until its stream ends.
  bool sizes_known = true;
  bool zip64 = false;         // the local header has a ZIP64 field
  uint16_t extra_length = 0;  // of the local header's extra field
  std::string name;
};

// Why a member stopped short of a clean end.
enum class MemberFault {
  kNone,
  kDamaged,     // the decoder met data that valid streams never hold
  kReadError,   // a read from the archive failed (the error line is written)
  kWriteError,  // a write of the output failed (the error line is written)
};

inline constexpr size_t kInBufSize = 512;
inline constexpr size_t kHistorySize = 8193;

class MemberCursor;

class Member {
 public:
  // Input comes from archive, positioned at the member's compressed data;
  // output goes to the open file output.
  Member(DosRoutines& dos, dos::Handle archive, dos::Handle output, MessageOut& screen,
         const MemberHeader& header);
  Member(const Member&) = delete;
  Member& operator=(const Member&) = delete;

  const MemberHeader& header() const { return header_; }
  uint16_t Flags() const { return header_.flags; }
  uint64_t UncompressedSize() const { return header_.uncompressed_size; }
  bool SizesKnown() const { return header_.sizes_known; }

  // Sets where the output goes, for a member whose file is made after its
  // first bytes were read (an encrypted member's password check).
  void SetOutput(dos::Handle output) { output_ = output; }
  // Decrypts all the compressed data read from here on.
  void SetCipher(const ZipCipher& cipher) {
    cipher_ = cipher;
    encrypted_ = true;
  }

  // --- Input. A member is read either by bytes or by bits, not both.

  // The next compressed byte, or -1 (and EndOfData set) when none is left.
  int FetchByte();
  // The unread bytes of InBuf, refilled when empty, all taken at once; 0 (and
  // EndOfData set) when none is left.
  size_t FetchBlock(const uint8_t*& bytes);
  // The next n bits (1 to 16), least significant first. Past the end of the
  // data EndOfData is set and the bits come from the last byte again.
  uint32_t TakeBits(int n);
  // Discards the compressed data not yet read and sets EndOfData.
  void SkipRest();
  // A decoder whose stream ended before the last count bytes it took: they
  // are read again by whatever comes next in the archive. No more input
  // follows.
  void GiveBack(size_t count);
  // Compressed bytes taken from the archive so far (less those given back).
  uint64_t CompressedRead() const { return read_; }
  bool EndOfData() const { return end_of_data_; }
  // True when the archive ended before the member's compressed data did.
  bool truncated() const { return truncated_; }

  // --- Output.

  void EmitByte(uint8_t b);
  void EmitBytes(const uint8_t* bytes, size_t count);
  int64_t OutTotal() const { return written_ + static_cast<int64_t>(fill_); }
  // The byte produced at output position p, for p within the last 8,193.
  uint8_t HistoryAt(int64_t p) const { return HistoryBuf[p % kHistorySize]; }
  // Writes out the bytes still in HistoryBuf (the last, partial block).
  void WriteRest();
  // The CRC-32 of the bytes written out so far.
  uint32_t WrittenCrc32() const { return crc_; }

  // --- Outcome.

  // Records why the member stops and ends its input (EndOfData).
  void Fail(MemberFault fault);
  MemberFault fault() const { return fault_; }

 private:
  friend class MemberCursor;

  // Reads the next block of at most 512 bytes into InBuf; false when none.
  bool FillInBuf();
  // Gathers bits until n are at hand; once the data is used up the last byte
  // is repeated, as the bit reader keeps it as its current byte.
  void FillBits(int n);
  // Writes the full HistoryBuf and shows a progress mark.
  void WriteBlock();

  DosRoutines& dos_;
  dos::Handle archive_;
  dos::Handle output_;
  MessageOut& screen_;
  MemberHeader header_;

  uint64_t remaining_;  // compressed bytes not yet read into InBuf
  uint64_t read_ = 0;   // and those read
  ZipCipher cipher_{""};
  bool encrypted_ = false;
  std::array<uint8_t, kInBufSize> InBuf;
  size_t in_count_ = 0;
  size_t in_pos_ = 0;
  bool end_of_data_ = false;
  bool truncated_ = false;

  // Bits not yet taken, the next one in bit 0. After the data is used up the
  // buffer holds copies of the last byte; real_bits_ counts the real bits then.
  uint64_t bit_buf_ = 0;
  int bit_count_ = 0;
  bool padded_ = false;
  int real_bits_ = 0;
  uint8_t last_byte_ = 0;

  std::array<uint8_t, kHistorySize> HistoryBuf;
  size_t fill_ = 0;      // always OutTotal() mod 8,193
  int64_t written_ = 0;  // bytes in the blocks written so far
  uint32_t crc_ = 0;     // CRC-32 of those bytes
  MemberFault fault_ = MemberFault::kNone;
};

}  // namespace pakout
