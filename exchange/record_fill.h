// Storing an incoming value in a record field as every import does: the
// value's first 60 characters without the blanks around them, cut to the
// field's capacity. A value that loses characters on the way is reported.
#pragma once

#include <cstdint>
#include <string_view>

#include "exchange/import_report.h"
#include "record_data/address_record.h"

namespace exchange {

inline constexpr size_t kCleanWidth = 60;

// The text without the blanks (20h) at its start and end; tabs and other
// characters stay.
std::string TrimBlanks(std::string_view text);

// The value's first 60 characters without leading and trailing blanks.
std::string CleanField(std::string_view text);

// value is CP437 text; a cut is reported (when report is given) with the
// value and what was kept, in UTF-8. With trim_cut, blanks that a cut
// leaves at the end go too. beyond: the characters of the value that its
// reader counted and did not keep (kept_value.h); such a value is longer
// than any field, so it is reported as cut with its whole length.
void StoreValue(records::AddressRecord& record, records::RecordField field, std::string_view value,
                ImportReport* report, std::string_view where, bool trim_cut = false,
                uint64_t beyond = 0);

}  // namespace exchange
