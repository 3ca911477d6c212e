// The bytes of an address-book file as UTF-8 for the CSV and vCard readers,
// whichever of the encodings in use the program that wrote it chose:
// spreadsheets save "Unicode text" as UTF-16 and some phones write vCards
// in it. The text is converted as it arrives, a chunk at a time.
#pragma once

#include <iconv.h>

#include <functional>
#include <string>

namespace exchange {

class Utf8Text {
 public:
  // Fills buffer with up to size bytes; 0 at the end of the file.
  using Source = std::function<size_t(char* buffer, size_t size)>;
  explicit Utf8Text(Source source) : source_(std::move(source)) {}
  Utf8Text(const Utf8Text&) = delete;
  Utf8Text& operator=(const Utf8Text&) = delete;
  ~Utf8Text();

  // Up to size bytes of the text; 0 at its end. A UTF-8 byte-order mark is
  // passed over and the rest handed on as it is (the readers deal with
  // bytes that are not UTF-8). UTF-16 of either byte order, told by its
  // byte-order mark or, without one, by the NUL bytes that ASCII letters
  // hold in it, is converted through iconv; a character that is not valid
  // UTF-16 becomes U+FFFD.
  size_t Read(char* buffer, size_t size);

 private:
  void Detect();
  bool ReadMore(size_t size);
  void Convert();

  Source source_;
  bool detected_ = false;
  bool ended_ = false;  // the source has said 0
  iconv_t from_utf16_ = reinterpret_cast<iconv_t>(-1);
  std::string raw_;  // bytes from the source not yet handed on or converted
  size_t raw_at_ = 0;
  std::string converted_;  // UTF-8 from UTF-16 not yet handed on
  size_t converted_at_ = 0;
};

}  // namespace exchange
