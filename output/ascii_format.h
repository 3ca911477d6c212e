// The ASCII exchange file: one line per record holding the 22 text fields in
// record order, each between double quotes, neighbours separated by a comma
// (so that double quote, comma, double quote stand between two fields).
// Export writes fields as stored; import reads them back through CleanField.
#pragma once

#include <string>
#include <string_view>

#include "records/address_record.h"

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

// Reads a line in the format into the record's 22 text fields, each through
// CleanField; fields the line does not have are left empty. The line is
// taken whole: its first character is dropped as the opening quote, then
// each field runs to the next separator, the last one to the end of the line
// less a closing quote.
void ReadAsciiLine(std::string_view line, records::AddressRecord& record);

// The field's first 60 characters without leading and trailing blanks.
std::string CleanField(std::string_view text);

}  // namespace output
