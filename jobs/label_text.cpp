// Label text for the sheets: each field's whole text in UTF-8 (its whole
// value, else the list's CP437 text converted), the fields of a line joined
// as LPT1 joins them, less the blanks that an empty field would leave (a
// sheet sets proportional type, where they would show).
#include "jobs/label_text.h"

#include <initializer_list>
#include <string_view>

namespace output {
namespace {

using records::RecordField;

std::string Line(std::initializer_list<std::string> fields) {
  std::string text;
  for (const std::string& f : fields) {
    if (f.empty()) continue;
    if (!text.empty()) text += ' ';
    text += f;
  }
  return text;
}

}  // namespace

std::optional<std::vector<std::string>> SheetLabelLines(const records::AddressRecord& r,
                                                        const records::SecondHalf& half) {
  if (r.City.Empty() && r.ZipCode.Empty()) return std::nullopt;
  auto t = [&](RecordField f) {
    std::string text = records::WholeText(r, half, f);
    for (size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, ", ");
    return text;
  };
  std::vector<std::string> lines;
  lines.push_back(
      Line({t(RecordField::kTitle), t(RecordField::kFirstName), t(RecordField::kLastName)}));
  if (!r.Position.Empty() || !r.Organization.Empty()) {
    lines.push_back(Line({t(RecordField::kPosition), t(RecordField::kOrganization)}));
  }
  if (!r.Address1.Empty() || !r.Address2.Empty()) {
    lines.push_back(Line({t(RecordField::kAddress1), t(RecordField::kAddress2)}));
  }
  lines.push_back(
      Line({t(RecordField::kCity), t(RecordField::kStateProv), t(RecordField::kCountry)}));
  if (!r.ZipCode.Empty()) lines.push_back(Line({t(RecordField::kZipCode)}));
  return lines;
}

}  // namespace output
