// The record form's layout as a table, one entry per field: its row, its
// label and where the label, the underline and the value go (work-area
// columns and rows).
#include "records/record_form.h"

#include <string>
#include <string_view>

#include "screen/colours.h"
#include "screen/screen_text.h"
#include "screen/windows.h"

namespace records {
namespace {

using screen::ColourRole;

struct FormField {
  int row;
  int label_col;
  std::string_view label;
  int underline_len;  // the field's capacity; dates show kDateUnderline
  RecordField field;
  int value_col;
};

constexpr std::string_view kDateUnderline = "__/__/____";
constexpr int kDateLength = 8;

// In drawing order: row by row, left to right. Each underline starts right
// after its label; the ZIP code's value starts on its label's trailing blank.
constexpr FormField kForm[] = {
    {1, 1, "Last Name:", 25, RecordField::kLastName, 11},
    {1, 37, "First Name:", 25, RecordField::kFirstName, 48},
    {2, 1, "Title:    ", 20, RecordField::kTitle, 11},
    {2, 37, "Salutation:", 30, RecordField::kSalutation, 48},
    {3, 1, "Position: ", 30, RecordField::kPosition, 11},
    {4, 1, "Org.:     ", 40, RecordField::kOrganization, 11},
    {5, 1, "Address 1:", 40, RecordField::kAddress1, 11},
    {6, 1, "Address 2:", 40, RecordField::kAddress2, 11},
    {7, 1, "City:     ", 25, RecordField::kCity, 11},
    {7, 37, "State/Prov:", 25, RecordField::kStateProv, 48},
    {8, 1, "Country:  ", 25, RecordField::kCountry, 11},
    {8, 37, "ZIP/P.O.CODE: ", 15, RecordField::kZipCode, 50},
    {9, 1, "BUS. Tel: Area Code:", 10, RecordField::kOfficeAreaCode, 21},
    {9, 31, " Number:", 8, RecordField::kOfficeNumber, 39},
    {9, 47, " Record Started:", kDateLength, RecordField::kRecordStarted, 63},
    {10, 1, "Home Tel: Area Code:", 10, RecordField::kHomeAreaCode, 21},
    {10, 31, " Number:", 8, RecordField::kHomeNumber, 39},
    {10, 47, " Record Revised:", kDateLength, RecordField::kRecordRevised, 63},
    {11, 1, "FAX. Tel: Area Code:", 10, RecordField::kFaxAreaCode, 21},
    {11, 31, " Number:", 8, RecordField::kFaxNumber, 39},
    {12, 1, "Remarks:", 60, RecordField::kRemarks, 9},
    {13, 1, "File Mark:", 1, RecordField::kFileMark, 11},
};

bool IsDate(RecordField field) {
  return field == RecordField::kRecordStarted || field == RecordField::kRecordRevised;
}

// Characters first..first+count-1 (1-based) of a text, as far as it has them.
std::string_view Chars(std::string_view text, size_t first, size_t count) {
  if (first > text.size()) return {};
  return text.substr(first - 1, count);
}

}  // namespace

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
  for (const FormField& f : kForm) {
    screen::WriteAt(console, state, f.label_col, f.row, ColourRole::kLabel, f.label);
    std::string underline =
        IsDate(f.field) ? std::string(kDateUnderline) : std::string(f.underline_len, '_');
    screen::WriteAt(console, state, screen::kAtCursor, f.row, ColourRole::kNormal, underline);
  }
}

void ShowRecordValues(con::Console& console, const screen::ScreenState& state,
                      const AddressRecord& record) {
  screen::SelectWorkArea(console);
  screen::SelectColours(console, state, ColourRole::kNormal);
  for (const FormField& f : kForm) {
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
