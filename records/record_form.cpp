// Drawing the record form from its table of fields and the second half's
// two fields, and writing a record's values into it.
#include "records/record_form.h"

#include <string>
#include <string_view>
#include <utility>

#include "platform/typed_letters.h"
#include "screen/colours.h"
#include "screen/screen_text.h"
#include "screen/windows.h"

namespace records {
namespace {

using screen::ColourRole;

// Ten cells, for MM/DD/YYYY. The table's width of 8 counts a date's stored digits, so an underline
// of that width would be two cells short.
constexpr std::string_view kDateUnderline = "__/__/____";

bool IsDate(RecordField field) {
  return field == RecordField::kRecordStarted || field == RecordField::kRecordRevised;
}

// Characters first..first+count-1 (1-based) of a text, as far as it has them.
std::string_view Chars(std::string_view text, size_t first, size_t count) {
  // The check keeps substr from throwing when the text ends before the wanted part. first must be
  // at least 1, since first - 1 would wrap around at 0.
  if (first > text.size()) return {};
  return text.substr(first - 1, count);
}

}  // namespace

// Cuts by position and checks nothing: "19970305" gives "03/05/1997", while an empty text still
// gives "//".
std::string DisplayDate(std::string_view yyyymmdd) {
  std::string text(Chars(yyyymmdd, 5, 2));
  text += '/';
  text += Chars(yyyymmdd, 7, 2);
  text += '/';
  text += Chars(yyyymmdd, 1, 4);
  return text;
}

void DrawRecordForm(con::Console& console, const screen::ScreenState& state) {
  screen::SelectWorkArea(console);
  screen::SelectColours(console, state, ColourRole::kLabel);
  console.ClrScr();
  for (const FormField& f : kFormFields) {
    screen::WriteAt(console, state, f.label_col, f.row, ColourRole::kLabel, f.label);
    std::string underline =
        IsDate(f.field) ? std::string(kDateUnderline) : std::string(f.width, '_');
    // Drawn at the cursor, so it must directly follow its label. "Last Name:" fills columns 1 to
    // 10, and its underline starts at 11, the field's value_col.
    screen::WriteAt(console, state, screen::kAtCursor, f.row, ColourRole::kNormal, underline);
  }
  for (const HalfFormField& f : {kMobileField, kEmailField}) {
    screen::WriteAt(console, state, f.label_col, f.row, ColourRole::kLabel, f.label);
    screen::WriteAt(console, state, screen::kAtCursor, f.row, ColourRole::kNormal,
                    std::string(f.width, '_'));
  }
}

void ShowSecondHalfValues(con::Console& console, const screen::ScreenState& state,
                          const SecondHalf& half) {
  screen::SelectWorkArea(console);
  // The pairs hold references, so neither the field entries nor the strings of half are copied.
  const std::pair<const HalfFormField&, const std::string&> fields[] = {{kMobileField, half.mobile},
                                                                        {kEmailField, half.email}};
  for (const auto& [f, value] : fields) {
    std::string text = typed_letters::FieldTextFor(value);
    // A value may be longer than its cells. Uncut, a long e-mail starting at column 21 would run
    // past its 59 cells, which end at column 79.
    if (text.size() > static_cast<size_t>(f.width)) text.resize(f.width);
    screen::WriteAt(console, state, f.value_col, f.row, ColourRole::kNormal, text);
  }
}

// Nothing is erased first: "Smith" written over "Johnson" would leave "Smithon". To show a
// different record, draw the form anew before calling this.
void ShowRecordValues(con::Console& console, const screen::ScreenState& state,
                      const AddressRecord& record) {
  screen::SelectWorkArea(console);
  screen::SelectColours(console, state, ColourRole::kNormal);
  for (const FormField& f : kFormFields) {
    std::string_view text = FieldText(record, f.field);
    if (IsDate(f.field)) {
      // An empty start date would come out as a stray "//" over the form.
      if (text.empty()) continue;
      screen::WriteAt(console, state, f.value_col, f.row, ColourRole::kNormal, DisplayDate(text));
    } else {
      screen::WriteAt(console, state, f.value_col, f.row, ColourRole::kNormal, text);
    }
  }
}

}  // namespace records
