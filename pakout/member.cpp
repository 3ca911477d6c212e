// The member's input and output: blocks of at most 512 compressed bytes from the
// archive, bits gathered from them, and the 8,193-byte output buffer written to
// the member's file each time it fills.
#include "pakout/member.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "pakout/member_cursor.h"

namespace pakout {

// Member hands compressed input to a decoder and collects what it produces, keeping a count and
// CRC-32 of the output. FetchByte, FetchBlock and FillBits draw on InBuf and call FillInBuf when
// it runs dry, while output gathers in HistoryBuf until WriteBlock empties it. Bit and byte-output
// calls go through a MemberCursor, which copies this state and stores it back when destroyed.
// WriteRest must come last, after the final output byte.
Member::Member(DosRoutines& dos, dos::Handle archive, dos::Handle output, MessageOut& screen,
               const MemberHeader& header)
    : dos_(dos),
      archive_(archive),
      output_(output),
      screen_(screen),
      header_(header),
      remaining_(header.sizes_known ? header.compressed_size : UINT64_MAX) {}

bool Member::FillInBuf() {
  if (end_of_data_ || remaining_ == 0) return false;
  size_t want = std::min<size_t>(kInBufSize, remaining_);
  int64_t got = dos_.Read(archive_, InBuf.data(), want);
  if (got < 0) {
    Fail(MemberFault::kReadError);
    return false;
  }
  if (got == 0) {
    // The archive ends before the member's data does: nothing more will come.
    truncated_ = true;
    remaining_ = 0;
    return false;
  }
  remaining_ -= static_cast<uint64_t>(got);
  read_ += static_cast<uint64_t>(got);
  in_pos_ = 0;
  in_count_ = static_cast<size_t>(got);
  // Decrypted in place once per block, so byte, block and bit readers all see plain data.
  if (encrypted_) cipher_.Decrypt(InBuf.data(), in_count_);
  return true;
}

int Member::FetchByte() {
  if (in_pos_ == in_count_ && !FillInBuf()) {
    end_of_data_ = true;
    return -1;
  }
  return InBuf[in_pos_++];
}

size_t Member::FetchBlock(const uint8_t*& bytes) {
  if (in_pos_ == in_count_ && !FillInBuf()) {
    end_of_data_ = true;
    return 0;
  }
  bytes = InBuf.data() + in_pos_;
  size_t count = in_count_ - in_pos_;
  in_pos_ = in_count_;
  return count;
}

uint32_t Member::TakeBits(int n) {
  MemberCursor cursor(*this);
  return cursor.TakeBits(n);
}

// Tops the buffer up to at least 57 bits while input lasts, so later calls seldom come here.
void Member::FillBits(int n) {
  while (bit_count_ <= 56 && !padded_) {
    if (in_pos_ == in_count_ && !FillInBuf()) break;
    last_byte_ = InBuf[in_pos_++];
    bit_buf_ |= uint64_t{last_byte_} << bit_count_;
    bit_count_ += 8;
  }
  if (bit_count_ >= n) return;
  // The data is used up: the bits that follow are the last byte's again.
  if (!padded_) {
    padded_ = true;
    // end_of_data_ waits until padding is really taken. With 5 real bits left and n = 13, one copy
    // is added; taking all 13 drives the cursor's real_bits_ below zero, which sets it.
    real_bits_ = bit_count_;
  }
  while (bit_count_ < n) {
    bit_buf_ |= uint64_t{last_byte_} << bit_count_;
    bit_count_ += 8;
  }
}

void Member::GiveBack(size_t count) {
  count = static_cast<size_t>(std::min<uint64_t>(count, read_));
  // The archive stands just after the last block read, so the seek is relative: 512 read and 100
  // unused means back 100, leaving read_ at 412.
  if (count > 0) dos_.Seek(archive_, -static_cast<int64_t>(count), dos::SeekFrom::kCurrent);
  read_ -= count;
  remaining_ = 0;
  in_pos_ = in_count_ = 0;
  end_of_data_ = true;
}

void Member::SkipRest() {
  if (!header_.sizes_known) remaining_ = 0;  // nothing tells where the data ends
  // Bytes in InBuf are already behind the archive position. For 1,300 compressed bytes with one
  // block read, only 788 are skipped.
  if (remaining_ > 0)
    dos_.Seek(archive_, static_cast<int64_t>(remaining_), dos::SeekFrom::kCurrent);
  remaining_ = 0;
  in_pos_ = in_count_ = 0;
  bit_buf_ = 0;
  bit_count_ = 0;
  end_of_data_ = true;
}

void Member::EmitByte(uint8_t b) {
  MemberCursor cursor(*this);
  cursor.EmitByte(b);
}

void Member::EmitBytes(const uint8_t* bytes, size_t count) {
  MemberCursor cursor(*this);
  cursor.EmitBytes(bytes, count);
}

void Member::WriteBlock() {
  crc_ = static_cast<uint32_t>(::crc32(crc_, HistoryBuf.data(), static_cast<uInt>(kHistorySize)));
  if (fault_ != MemberFault::kWriteError &&
      dos_.Write(output_, HistoryBuf.data(), kHistorySize) < 0) {
    Fail(MemberFault::kWriteError);
  }
  // Counted even after a failed write, so output positions still match their places in HistoryBuf,
  // whose old bytes remain as history.
  written_ += static_cast<int64_t>(kHistorySize);
  fill_ = 0;
  screen_.Write(".");
}

void Member::WriteRest() {
  crc_ = static_cast<uint32_t>(::crc32(crc_, HistoryBuf.data(), static_cast<uInt>(fill_)));
  if (fault_ == MemberFault::kWriteError) {
    written_ += static_cast<int64_t>(fill_);
    fill_ = 0;
    return;
  }
  if ((fill_ > 0 && dos_.Write(output_, HistoryBuf.data(), fill_) < 0) || dos_.Flush(output_) < 0) {
    Fail(MemberFault::kWriteError);
  }
  written_ += static_cast<int64_t>(fill_);
  // From here fill_ no longer matches OutTotal() mod 8,193, so later history lookups would miss.
  fill_ = 0;
}

void Member::Fail(MemberFault fault) {
  // The first fault is kept; later ones only end the input again.
  if (fault_ == MemberFault::kNone) fault_ = fault;
  end_of_data_ = true;
}

}  // namespace pakout
