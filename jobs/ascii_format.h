// The ASCII exchange file: one line per record holding the 22 text fields in
// record order, each between double quotes, neighbours separated by a comma
// (so that double quote, comma, double quote stand between two fields).
// Export writes fields as stored; import reads them back through CleanField.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "exchange/import_report.h"
#include "record_data/address_record.h"

namespace output {

inline constexpr std::string_view kFieldSeparator = "\",\"";
// 471 characters of field text, 44 quotes and 21 commas.
inline constexpr size_t kLongestAsciiLine = 536;
inline constexpr char kEndOfFile = '\x1A';

// The record's line, without its line end.
std::string AsciiLine(const records::AddressRecord& record);
void AppendAsciiLine(std::string& out, const records::AddressRecord& record);

// A line that neither starts with a double quote nor holds a separator is not
// in the format (an empty line included); the import stops at it.
bool InAsciiFormat(std::string_view line);

// A line's 22 field texts, taken in pieces as the line is read, so that a
// line of any length costs bounded memory: its first character is dropped
// when it is the opening quote, then each field runs to the next separator,
// the one that reaches the end of the line less a closing quote; fields the
// line does not have are empty. A field keeps its first kKeptFieldBytes
// bytes (far more than any field holds, whatever the encoding; a UTF-8
// letter cut there is kept whole); the rest is counted, so that a value cut
// to its field is still reported as cut, with its length.
class AsciiLineFields {
 public:
  static constexpr size_t kKeptFieldBytes = 1024;

  void Start();
  void Feed(std::string_view piece);
  void End();

  // Empty: nothing between the line ends. InFormat: it starts with a
  // double quote or holds a separator.
  bool Empty() const { return length_ == 0; }
  bool InFormat() const { return starts_with_quote_ || separators_ > 0; }
  const std::array<std::string, records::kRecordFieldCount>& Fields() const { return fields_; }
  // The whole length of a field's text, the part not kept included.
  uint64_t FieldLength(int field) const { return lengths_[field]; }
  // The characters of a field past its kept part, from the first to the
  // last that is no blank (UTF-8 letters or bytes): 0 when only blanks
  // were not kept.
  uint64_t FieldBeyond(int field, bool utf8) const {
    return utf8 ? tails_[field].beyond_letters : tails_[field].beyond_bytes;
  }

 private:
  void Put(char c);
  bool PutRun(std::string_view run);
  void EndField();

  // What a field has that was not kept.
  struct Tail {
    bool seen_text = false;  // a byte of the field that is no blank has come
    uint64_t bytes = 0, letters = 0;
    uint64_t beyond_bytes = 0, beyond_letters = 0;
  };

  std::array<std::string, records::kRecordFieldCount> fields_;
  std::array<uint64_t, records::kRecordFieldCount> lengths_{};
  std::array<char, records::kRecordFieldCount> last_{};  // a field's last byte, kept or not
  std::array<Tail, records::kRecordFieldCount> tails_{};
  Tail before_last_;  // the current field's tail before its last byte, which may be a closing quote
  int field_ = 0;
  int held_ = 0;  // how much of a separator ('"', then ',') is held back
  uint64_t length_ = 0;
  uint64_t separators_ = 0;
  bool starts_with_quote_ = false;
};

// Reads a line in the format into the record's 22 text fields, each through
// CleanField. Values longer than their field are cut, and reported when a
// report is given (where names the line).
// With utf8, each field is UTF-8 text, converted to code page 437 with its
// transliterated letters reported.
void ReadAsciiLine(std::string_view line, records::AddressRecord& record,
                   exchange::ImportReport* report = nullptr, std::string_view where = {},
                   bool utf8 = false);
void ReadAsciiFields(const AsciiLineFields& line, records::AddressRecord& record,
                     exchange::ImportReport* report = nullptr, std::string_view where = {},
                     bool utf8 = false);

// The field's first 60 characters without leading and trailing blanks.
std::string CleanField(std::string_view text);

}  // namespace output
