// Field values into the record, with what does not fit reported.
#include "exchange/record_fill.h"

#include <algorithm>

#include "exchange/field_names.h"
#include "platform/cp437.h"

namespace exchange {

// Trims a CP437 value, stores it in a record field and finds out whether anything was lost.
// StoreValue reads the field back after assigning and compares its length with that of the whole
// trimmed value, so blanks around a value never count as a cut.
std::string TrimBlanks(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(start, end - start + 1));
}

std::string CleanField(std::string_view text) {
  // The width is taken before trimming, so leading blanks use it up: 5 blanks and 60 letters leave
  // 55 letters.
  return TrimBlanks(text.substr(0, std::min(text.size(), kCleanWidth)));
}

void StoreValue(records::AddressRecord& record, records::RecordField field, std::string_view value,
                ImportReport* report, std::string_view where, bool trim_cut, uint64_t beyond) {
  std::string stored = records::VisitField(record, field, [&](auto& target) {
    target.Assign(CleanField(value));
    if (trim_cut) target.Assign(TrimBlanks(target.View()));
    return std::string(target.View());
  });
  if (!report) return;
  // Blanks at the end of the kept part are inside the value when more of
  // it follows.
  std::string whole =
      beyond == 0 ? TrimBlanks(value)
                  : std::string(value.substr(std::min(value.find_first_not_of(' '), value.size())));
  uint64_t characters = whole.size() + beyond;  // code page 437: a byte a character
  if (characters > stored.size()) {
    // The log shows no more than the first 80 characters.
    report->Cut(where, FieldName(field), cp437::ToUtf8(std::string_view(whole).substr(0, 81)),
                cp437::ToUtf8(stored), characters);
  }
}

}  // namespace exchange
