// A value read a byte at a time that keeps only its first few thousand
// bytes and counts the rest, so that an import holds a bounded amount of any
// value however long the file makes it, and can still say how long it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace exchange {

// What an import keeps of one value: far more than the 60 characters a
// field holds and the 80 the log shows, whatever the encoding.
inline constexpr size_t kKeptValueBytes = 2048;

class KeptValue {
 public:
  // No limit: the whole value is kept.
  static constexpr size_t kWhole = SIZE_MAX;
  explicit KeptValue(size_t limit = kKeptValueBytes) : limit_(limit) {}

  void Clear() {
    text_.clear();
    full_ = false;
    seen_text_ = false;
    tail_ = 0;
    beyond_ = 0;
  }

  // A UTF-8 letter that the limit cuts is kept whole, so that the kept part
  // converts as the file meant it.
  void Put(char c) {
    auto b = static_cast<unsigned char>(c);
    bool continuation = (b & 0xC0) == 0x80;
    bool blank = b <= 0x20 || b == 0x7F;  // the record makes control characters blanks
    if (!full_ && (text_.size() < limit_ || (continuation && text_.size() - limit_ < 3))) {
      text_.push_back(c);
      seen_text_ |= !blank;
      return;
    }
    full_ = true;
    // Blanks before the value's first text are trimmed away: not counted.
    if (blank && !seen_text_) return;
    seen_text_ = true;
    if (!continuation || tail_ == 0) ++tail_;
    if (!blank) beyond_ = tail_;
  }

  const std::string& Text() const { return text_; }
  // The characters past the kept part up to the last that is no blank (and
  // from the first that is no blank): 0 when nothing but blanks was not kept.
  uint64_t Beyond() const { return beyond_; }

 private:
  size_t limit_;
  std::string text_;
  bool full_ = false;       // a byte was not kept: no later one is
  bool seen_text_ = false;  // a byte that is no blank has come
  uint64_t tail_ = 0;       // characters not kept
  uint64_t beyond_ = 0;
};

}  // namespace exchange
