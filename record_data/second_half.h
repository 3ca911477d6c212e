// A record's second half: what a contact of today holds beside the 497-byte
// record, which keeps its bytes exactly as they have always been. The e-mail
// address, the mobile number, and the whole value (UTF-8) of each text field
// that the record could not hold exactly: letters outside code page 437, or
// a value longer than its field. The record's own fields keep what they
// always kept (the transliteration, the cut value), so keys, searches, LPT1
// labels, merge files and the ASCII export are as before; the whole values
// are for the text that leaves the program for today's tools.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "record_data/address_record.h"

namespace records {

inline constexpr size_t kEmailCapacity = 254;  // bytes
inline constexpr size_t kMobileCapacity = 32;  // characters (UTF-8)
// The e-mail index's key: the address's first bytes, in capitals.
inline constexpr size_t kEmailKeyLength = 40;

struct SecondHalf {
  std::string email;   // UTF-8, up to kEmailCapacity bytes, as written
  std::string mobile;  // UTF-8, up to kMobileCapacity characters, as written
  // A field's whole value, UTF-8; empty when the field holds it exactly.
  std::array<std::string, kRecordFieldCount> whole;

  bool Empty() const;
  bool operator==(const SecondHalf&) const = default;
};

// The text of a field for today's tools, in UTF-8: its whole value when the
// second half keeps one, else the field's own text converted from code page
// 437.
std::string WholeText(const AddressRecord& record, const SecondHalf& half, RecordField field);

// Keeps value (UTF-8) as the field's whole value when the field, as stored,
// does not hold it exactly (stored is the field's text in code page 437 after
// the usual cleaning); clears the whole value otherwise.
void KeepWholeValue(SecondHalf& half, RecordField field, std::string_view value,
                    std::string_view stored);

// local@domain: one "@", something before it, and a dot inside the part
// after it, no blanks or control characters. A value that fails is kept by
// an import (and logged), refused by the form.
bool EmailLooksValid(std::string_view email);

// The e-mail index's key: the first kEmailKeyLength bytes, ASCII letters in
// capitals. Empty for a record without an address.
std::string EmailKey(std::string_view email);

}  // namespace records
