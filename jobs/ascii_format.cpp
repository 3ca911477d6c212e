// Writing and reading ASCII lines. A field cannot hold the separator; a
// double quote on its own inside a field is read as text.
#include "jobs/ascii_format.h"

#include "exchange/field_names.h"
#include "exchange/record_fill.h"
#include "platform/cp437.h"
#include "platform/utf8_to_cp437.h"

namespace output {

namespace {

// Takes the next field off the front of rest.
std::string_view TakeField(std::string_view& rest) {
  size_t at = rest.find(kFieldSeparator);
  if (at == std::string_view::npos) {
    std::string_view field = rest;
    if (!field.empty() && field.back() == '"') field.remove_suffix(1);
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
  return (!line.empty() && line.front() == '"') ||
         line.find(kFieldSeparator) != std::string_view::npos;
}

std::array<std::string_view, records::kRecordFieldCount> SplitAsciiLine(std::string_view line) {
  // A line that lacks its opening quote keeps its first character.
  std::string_view rest = !line.empty() && line.front() == '"' ? line.substr(1) : line;
  std::array<std::string_view, records::kRecordFieldCount> fields;
  for (std::string_view& field : fields) field = TakeField(rest);
  return fields;
}

void ReadAsciiLine(std::string_view line, records::AddressRecord& record,
                   exchange::ImportReport* report, std::string_view where, bool utf8) {
  auto fields = SplitAsciiLine(line);
  for (int i = 0; i < records::kRecordFieldCount; ++i) {
    auto field = static_cast<records::RecordField>(i);
    if (!utf8) {
      exchange::StoreValue(record, field, fields[i], report, where);
      continue;
    }
    std::vector<cp437::Replacement> replaced;
    std::string text = cp437::FromUtf8Transliterated(fields[i], report ? &replaced : nullptr);
    for (const cp437::Replacement& r : replaced) {
      report->Transliterated(where, exchange::FieldName(field), r.letter, cp437::ToUtf8(r.as));
    }
    exchange::StoreValue(record, field, text, report, where);
  }
}

std::string CleanField(std::string_view text) {
  return exchange::CleanField(text);
}

}  // namespace output
