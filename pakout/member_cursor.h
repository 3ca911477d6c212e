// A decoder's working copy of the member's bit reader and output position.
// While a decoder runs, the state lives in this local object, which the
// compiler keeps in registers; it goes back to the Member whenever the Member
// itself must act (a new input block, a full output block) and at the end.
// Every function here is inlined: were the object's address to reach a call,
// its state would live in memory.
#pragma once

#include <algorithm>
#include <cstring>

#include "pakout/member.h"

namespace pakout {

class MemberCursor {
 public:
  explicit MemberCursor(Member& member)
      : m_(member), base_(member.HistoryBuf.data()), end_(base_ + kHistorySize) {
    Load();
  }
  ~MemberCursor() { Store(); }
  MemberCursor(const MemberCursor&) = delete;
  MemberCursor& operator=(const MemberCursor&) = delete;

  Member& member() { return m_; }
  uint32_t UncompressedSize() const { return m_.UncompressedSize(); }
  uint16_t Flags() const { return m_.Flags(); }

  // --- Bits.

  // The next n bits (1 to 24) without taking them.
  [[gnu::always_inline]] uint32_t PeekBits(int n) {
    if (count_ < n) Refill(n);
    return static_cast<uint32_t>(buf_) & ((1u << n) - 1);
  }
  [[gnu::always_inline]] void DropBits(int n) {
    buf_ >>= n;
    count_ -= n;
    if (padded_) {
      real_bits_ -= n;
      if (real_bits_ < 0) {
        real_bits_ = 0;
        end_of_data_ = true;
      }
    }
  }
  [[gnu::always_inline]] uint32_t TakeBits(int n) {
    uint32_t value = PeekBits(n);
    DropBits(n);
    return value;
  }
  bool EndOfData() const { return end_of_data_; }

  // --- Output.

  int64_t OutTotal() const { return written_ + (out_ - base_); }
  [[gnu::always_inline]] void EmitByte(uint8_t b) {
    *out_++ = b;
    if (out_ == end_) FlushBlock();
  }
  [[gnu::always_inline]] void EmitBytes(const uint8_t* bytes, size_t count) {
    while (count > 0) {
      size_t n = std::min(count, static_cast<size_t>(end_ - out_));
      std::memcpy(out_, bytes, n);
      out_ += n;
      bytes += n;
      count -= n;
      if (out_ == end_) FlushBlock();
    }
  }
  // Emits length bytes copied from output position OutTotal() - back onward
  // (1 <= back <= 8,192); positions before the member's first byte give 0.
  // The copy may overlap the bytes it produces.
  [[gnu::always_inline]] void CopyBack(uint32_t back, uint32_t length) {
    const uint8_t* src = out_ - back;
    if (src < base_) src += kHistorySize;
    if (length <= static_cast<size_t>(end_ - out_) && length <= static_cast<size_t>(end_ - src) &&
        OutTotal() >= back) {
      // Neither side wraps: the common case, without the general loop.
      if (src >= out_ + length) {
        // The source lies ahead in the ring, clear of the bytes written.
        CopyForward(out_, src, length);
      } else if (src > out_) {
        // Ahead, but within reach of the copy: its bytes are read before the
        // copy reaches them.
        std::memmove(out_, src, length);
      } else if (back >= 8) {
        CopyForward(out_, src, length);
      } else {
        // A run with a period shorter than eight: its first eight bytes one
        // by one, then the source may lie any whole number of periods back.
        size_t head = std::min<size_t>(length, 8);
        for (size_t i = 0; i < head; ++i) out_[i] = src[i];
        if (length > 8) {
          size_t period = back * ((8 + back - 1) / back);
          CopyForward(out_ + 8, out_ + 8 - period, length - 8);
        }
      }
      out_ += length;
      if (out_ == end_) FlushBlock();
      return;
    }
    CopyBackWrapping(back, length);
  }

 private:
  // Copies length bytes forward from src to dst, where src lies at least 8
  // bytes before dst (eight bytes at a time never read a byte this copy has
  // yet to write) or wholly after dst + length. No byte past dst + length is
  // touched.
  [[gnu::always_inline]] static void CopyForward(uint8_t* dst, const uint8_t* src, size_t length) {
    if (length < 8) {
      // Two groups that overlap when length is not a power of two.
      if (length >= 4) {
        uint32_t a, b;
        std::memcpy(&a, src, 4);
        std::memcpy(&b, src + length - 4, 4);
        std::memcpy(dst, &a, 4);
        std::memcpy(dst + length - 4, &b, 4);
      } else if (length >= 2) {
        uint16_t a, b;
        std::memcpy(&a, src, 2);
        std::memcpy(&b, src + length - 2, 2);
        std::memcpy(dst, &a, 2);
        std::memcpy(dst + length - 2, &b, 2);
      } else if (length == 1) {
        dst[0] = src[0];
      }
      return;
    }
    size_t i = 0;
    for (; i + 8 <= length; i += 8) std::memcpy(dst + i, src + i, 8);
    // The last, partial group again as a whole one: it rewrites bytes with
    // the values they already hold.
    if (i < length) std::memcpy(dst + length - 8, src + length - 8, 8);
  }

  [[gnu::always_inline]] void CopyBackWrapping(uint32_t back, uint32_t length) {
    int64_t from = OutTotal() - back;
    if (from < 0) {
      // Positions before the member's first byte read as zeros.
      while (length > 0 && from < 0) {
        EmitByte(0);
        ++from;
        --length;
      }
      if (length == 0) return;
    }
    const uint8_t* src = out_ - back;
    if (src < base_) src += kHistorySize;
    while (length > 0) {
      size_t n = std::min<size_t>(
          {length, static_cast<size_t>(end_ - src), static_cast<size_t>(end_ - out_)});
      if (src + n <= out_ || src >= out_ + n) {
        std::memcpy(out_, src, n);
      } else if (src > out_) {
        // The source lies ahead in the ring: its bytes are read before the
        // copy reaches them.
        std::memmove(out_, src, n);
      } else {
        // Overlapping: each byte is read after the one before it is written.
        for (size_t i = 0; i < n; ++i) out_[i] = src[i];
      }
      out_ += n;
      src += n;
      length -= static_cast<uint32_t>(n);
      if (src == end_) src = base_;
      if (out_ == end_) FlushBlock();
    }
  }

 public:
  // The output buffer from the next output byte on, and the room left in it
  // before the block is full. A decoder may store into it, then Advance().
  uint8_t* OutPosition() { return out_; }
  size_t OutRoom() const { return static_cast<size_t>(end_ - out_); }
  [[gnu::always_inline]] void Advance(size_t count) {
    out_ += count;
    if (out_ == end_) FlushBlock();
  }

  [[gnu::always_inline]] void Fail(MemberFault fault) {
    end_of_data_ = true;
    Store();
    m_.Fail(fault);
  }

 private:
  [[gnu::always_inline]] void Load() {
    buf_ = m_.bit_buf_;
    count_ = m_.bit_count_;
    in_ = m_.InBuf.data() + m_.in_pos_;
    in_end_ = m_.InBuf.data() + m_.in_count_;
    padded_ = m_.padded_;
    real_bits_ = m_.real_bits_;
    end_of_data_ = m_.end_of_data_;
    out_ = base_ + m_.fill_;
    written_ = m_.written_;
  }
  [[gnu::always_inline]] void Store() {
    m_.bit_buf_ = buf_;
    m_.bit_count_ = count_;
    m_.in_pos_ = static_cast<size_t>(in_ - m_.InBuf.data());
    if (m_.in_pos_ > 0) m_.last_byte_ = in_[-1];
    m_.padded_ = padded_;
    m_.real_bits_ = real_bits_;
    m_.end_of_data_ = end_of_data_;
    m_.fill_ = static_cast<size_t>(out_ - base_);
    m_.written_ = written_;
  }
  [[gnu::always_inline]] void Refill(int n) {
    if (in_end_ - in_ >= 8) {
      // Whole bytes that fit above the bits at hand, at least five.
      uint64_t word;
      std::memcpy(&word, in_, 8);
      int take = (63 - count_) >> 3;
      word &= (uint64_t{1} << (take * 8)) - 1;
      buf_ |= word << count_;
      in_ += take;
      count_ += take * 8;
      return;
    }
    Store();
    m_.FillBits(n);
    Load();
  }
  [[gnu::always_inline]] void FlushBlock() {
    Store();
    m_.WriteBlock();
    Load();
  }

  Member& m_;
  uint8_t* const base_;
  uint8_t* const end_;
  uint64_t buf_;
  int count_;
  const uint8_t* in_;
  const uint8_t* in_end_;
  bool padded_;
  int real_bits_;
  bool end_of_data_;
  uint8_t* out_;
  int64_t written_;
};

}  // namespace pakout
