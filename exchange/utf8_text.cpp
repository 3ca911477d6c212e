// Telling the encoding of an address-book file from its first bytes and
// converting UTF-16 to UTF-8 through iconv. Only UTF-16 is converted: a
// file of 8-bit bytes may be UTF-8 or, in old vCards, any character set a
// CHARSET parameter names, which only the reader can tell.
#include "exchange/utf8_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace exchange {

namespace {

// Enough of the file's start to find a byte-order mark, or the NUL bytes
// of UTF-16 in a header row or a BEGIN:VCARD.
constexpr size_t kSample = 512;
constexpr size_t kChunk = 16384;
constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

bool Starts(const std::string& text, std::string_view with) {
  return text.compare(0, with.size(), with) == 0;
}

}  // namespace

Utf8Text::~Utf8Text() {
  if (from_utf16_ != reinterpret_cast<iconv_t>(-1)) iconv_close(from_utf16_);
}

bool Utf8Text::ReadMore(size_t size) {
  if (ended_) return false;
  size_t had = raw_.size();
  raw_.resize(had + size);
  size_t got = source_(raw_.data() + had, size);
  raw_.resize(had + got);
  ended_ = got == 0;
  return got > 0;
}

void Utf8Text::Detect() {
  detected_ = true;
  while (raw_.size() < kSample && ReadMore(kSample - raw_.size())) {
  }
  const char* encoding = nullptr;
  if (Starts(raw_, "\xEF\xBB\xBF")) {
    raw_at_ = 3;
  } else if (Starts(raw_, "\xFF\xFE")) {
    raw_at_ = 2;
    encoding = "UTF-16LE";
  } else if (Starts(raw_, "\xFE\xFF")) {
    raw_at_ = 2;
    encoding = "UTF-16BE";
  } else {
    // Without a mark, an ASCII letter in UTF-16 is a NUL byte beside its
    // code: before it in big-endian order, after it in little-endian.
    size_t even = 0, odd = 0;
    for (size_t i = 0; i < raw_.size(); ++i) {
      if (raw_[i] == '\0') ++(i % 2 == 0 ? even : odd);
    }
    if (even + odd > 0) encoding = even > odd ? "UTF-16BE" : "UTF-16LE";
  }
  if (encoding) from_utf16_ = iconv_open("UTF-8", encoding);
}

// Converts what raw_ holds from raw_at_ on, up to a character cut by the end
// of what has arrived.
void Utf8Text::Convert() {
  size_t in_left = raw_.size() - raw_at_;
  // Two bytes of UTF-16 give at most three of UTF-8, four give four.
  converted_.resize(in_left * 2 + 8);
  converted_at_ = 0;
  char* in = raw_.data() + raw_at_;
  char* out = converted_.data();
  size_t out_left = converted_.size();
  while (in_left > 0) {
    if (iconv(from_utf16_, &in, &in_left, &out, &out_left) != static_cast<size_t>(-1)) break;
    if (errno != EILSEQ) break;  // a character cut short: the rest comes with the next bytes
    // A surrogate without its other half.
    std::memcpy(out, kReplacement, 3);
    out += 3;
    out_left -= 3;
    size_t skip = in_left < 2 ? in_left : 2;
    in += skip;
    in_left -= skip;
  }
  raw_at_ = in - raw_.data();
  converted_.resize(out - converted_.data());
}

size_t Utf8Text::Read(char* buffer, size_t size) {
  if (!detected_) Detect();
  if (from_utf16_ == reinterpret_cast<iconv_t>(-1)) {
    if (raw_at_ < raw_.size()) {
      size_t n = std::min(size, raw_.size() - raw_at_);
      std::memcpy(buffer, raw_.data() + raw_at_, n);
      raw_at_ += n;
      if (raw_at_ == raw_.size()) {
        raw_.clear();
        raw_at_ = 0;
      }
      return n;
    }
    if (ended_) return 0;
    size_t got = source_(buffer, size);
    ended_ = got == 0;
    return got;
  }
  while (converted_at_ >= converted_.size()) {
    raw_.erase(0, raw_at_);
    raw_at_ = 0;
    ReadMore(kChunk);
    if (raw_.empty()) return 0;
    Convert();
    if (ended_ && converted_.empty()) {
      // The file ends inside a character.
      converted_ = kReplacement;
      raw_.clear();
      raw_at_ = 0;
    }
  }
  size_t n = std::min(size, converted_.size() - converted_at_);
  std::memcpy(buffer, converted_.data() + converted_at_, n);
  converted_at_ += n;
  return n;
}

}  // namespace exchange
