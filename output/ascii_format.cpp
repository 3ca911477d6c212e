// Writing and reading ASCII lines. A field cannot hold the separator; a
// double quote on its own inside a field is read as text.
#include "output/ascii_format.h"

#include "records/editable_field.h"
#include "screen/edit_field.h"

namespace output {

namespace {

constexpr size_t kCleanWidth = 60;

// Takes the next field off the front of rest.
std::string_view TakeField(std::string_view& rest) {
  // With A","B" left in rest, the separator is found at 1: the field is A and rest becomes B",
  // which the next call returns as B.
  size_t at = rest.find(kFieldSeparator);
  if (at == std::string_view::npos) {
    std::string_view field = rest;
    // Just one quote is removed, and a last field that lacks its closing quote is kept whole.
    if (!field.empty() && field.back() == '"') field.remove_suffix(1);
    // An emptied rest makes further calls return empty fields, which is how a short line gets its
    // missing ones.
    rest = {};
    return field;
  }
  std::string_view field = rest.substr(0, at);
  rest.remove_prefix(at + kFieldSeparator.size());
  return field;
}

}  // namespace

void AppendAsciiLine(std::string& out, const records::AddressRecord& record) {
  out += '"';
  for (int i = 0; i < records::kRecordFieldCount; ++i) {
    // The separator carries the closing quote of one field and the opening quote of the next, so
    // only the line's outer two quotes are written apart: 21 separators of 3 characters and 2
    // quotes make 65, beside the field text.
    if (i > 0) out += kFieldSeparator;
    out += records::FieldText(record, static_cast<records::RecordField>(i));
  }
  out += '"';
}

std::string AsciiLine(const records::AddressRecord& record) {
  std::string line;
  line.reserve(kLongestAsciiLine);
  AppendAsciiLine(line, record);
  return line;
}

bool InAsciiFormat(std::string_view line) {
  // The test for an empty line must come first, as front() on an empty view is undefined.
  return (!line.empty() && line.front() == '"') ||
         line.find(kFieldSeparator) != std::string_view::npos;
}

void ReadAsciiLine(std::string_view line, records::AddressRecord& record) {
  std::string_view rest = line.empty() ? line : line.substr(1);
  for (int i = 0; i < records::kRecordFieldCount; ++i) {
    std::string_view field = TakeField(rest);
    records::EditableField(record, static_cast<records::RecordField>(i)).Assign(CleanField(field));
  }
}

std::string CleanField(std::string_view text) {
  return screen::TrimBlanks(text.substr(0, std::min(text.size(), kCleanWidth)));
}

}  // namespace output
