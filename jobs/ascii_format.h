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

// The line's 22 field texts as they stand; fields the line does not have
// are empty. The line is taken whole: its first character is dropped when it
// is the opening quote, then each field runs to the next separator, the last
// one to the end of the line less a closing quote.
std::array<std::string_view, records::kRecordFieldCount> SplitAsciiLine(std::string_view line);

// Reads a line in the format into the record's 22 text fields, each through
// CleanField. Values longer than their field are cut, and reported when a
// report is given (where names the line).
// With utf8, each field is UTF-8 text, converted to code page 437 with its
// transliterated letters reported.
void ReadAsciiLine(std::string_view line, records::AddressRecord& record,
                   exchange::ImportReport* report = nullptr, std::string_view where = {},
                   bool utf8 = false);

// The field's first 60 characters without leading and trailing blanks.
std::string CleanField(std::string_view text);

}  // namespace output
