// Label text for the sheets: the list's CP437 text converted to UTF-8, the
// fields of a line joined as LPT1 joins them, less the blanks that an empty
// field would leave (a sheet sets proportional type, where they would show).
#include "jobs/label_text.h"

#include <initializer_list>
#include <string_view>

#include "platform/cp437.h"

namespace output {
namespace {

std::string Line(std::initializer_list<std::string_view> fields) {
  std::string text;
  for (std::string_view f : fields) {
    if (f.empty()) continue;
    if (!text.empty()) text += ' ';
    text += f;
  }
  return cp437::ToUtf8(text);
}

}  // namespace

std::optional<std::vector<std::string>> SheetLabelLines(const records::AddressRecord& r) {
  if (r.City.Empty() && r.ZipCode.Empty()) return std::nullopt;
  std::vector<std::string> lines;
  lines.push_back(Line({r.Title.View(), r.FirstName.View(), r.LastName.View()}));
  if (!r.Position.Empty() || !r.Organization.Empty()) {
    lines.push_back(Line({r.Position.View(), r.Organization.View()}));
  }
  if (!r.Address1.Empty() || !r.Address2.Empty()) {
    lines.push_back(Line({r.Address1.View(), r.Address2.View()}));
  }
  lines.push_back(Line({r.City.View(), r.StateProv.View(), r.Country.View()}));
  if (!r.ZipCode.Empty()) lines.push_back(Line({r.ZipCode.View()}));
  return lines;
}

}  // namespace output
