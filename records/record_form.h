// The record form: thirteen rows of labels and underline fields on the work
// area that show one address record everywhere in the program, with the two
// fields of its second half (mobile, e-mail) in cells the record leaves
// blank, and the writing of a record's values into it.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"
#include "record_data/address_record.h"
#include "record_data/second_half.h"
#include "screen/screen_state.h"

namespace records {

// One field of the form: its label and where its value goes, in work-area
// columns and rows. The underline starts right after the label and is the
// field's capacity long (dates show "__/__/____" for their eight digits).
struct FormField {
  int row;
  int label_col;
  std::string_view label;
  int width;
  RecordField field;
  int value_col;
};

// In drawing order: row by row, left to right. The ZIP code's value starts
// on its label's trailing blank.
inline constexpr FormField kFormFields[] = {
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
    {9, 47, " Record Started:", 8, RecordField::kRecordStarted, 63},
    {10, 1, "Home Tel: Area Code:", 10, RecordField::kHomeAreaCode, 21},
    {10, 31, " Number:", 8, RecordField::kHomeNumber, 39},
    {10, 47, " Record Revised:", 8, RecordField::kRecordRevised, 63},
    {11, 1, "FAX. Tel: Area Code:", 10, RecordField::kFaxAreaCode, 21},
    {11, 31, " Number:", 8, RecordField::kFaxNumber, 39},
    {12, 1, "Remarks:", 60, RecordField::kRemarks, 9},
    {13, 1, "File Mark:", 1, RecordField::kFileMark, 11},
};

// The form's entry for a field; every field of a record is on the form.
constexpr const FormField& FormFieldOf(RecordField field) {
  for (const FormField& f : kFormFields) {
    if (f.field == field) return f;
  }
  return kFormFields[0];  // not reached: the table holds every field
}

constexpr bool FormHoldsEveryField() {
  for (int i = 0; i < kRecordFieldCount; ++i) {
    bool found = false;
    for (const FormField& f : kFormFields) found |= static_cast<int>(f.field) == i;
    if (!found) return false;
  }
  return true;
}
static_assert(FormHoldsEveryField());

// A field of the record's second half on the form: it shows width cells of
// a value that may hold capacity characters, scrolling in the field editor.
struct HalfFormField {
  int row;
  int label_col;
  std::string_view label;
  int width;
  int value_col;
  int capacity;
};

// On the fax row after the fax number, and on the file-mark row after the
// mark; both run to column 79.
inline constexpr HalfFormField kMobileField = {
    11, 47, " Mobile:", 25, 55, static_cast<int>(kMobileCapacity)};
inline constexpr HalfFormField kEmailField = {
    13, 13, " E-mail:", 59, 21, static_cast<int>(kEmailCapacity)};

// The example line below the form (work-area row 14): its label at column 1,
// the example text from column 11. Entry and the find screens write it.
inline constexpr int kExampleRow = 14;
inline constexpr int kExampleCol = 11;

// Clears the work area in the label colours and draws every label and
// underline, without values.
void DrawRecordForm(con::Console& console, const screen::ScreenState& state);

// Writes the record's fields at their value positions in the normal text
// colours, as stored and unpadded, over whatever the form shows. The dates
// appear as MM/DD/YYYY; an empty date leaves the form's "__/__/____".
void ShowRecordValues(con::Console& console, const screen::ScreenState& state,
                      const AddressRecord& record);

// Writes the second half's mobile and e-mail over their underlines, as
// many characters as the cells show, as the field editor shows them.
void ShowSecondHalfValues(con::Console& console, const screen::ScreenState& state,
                          const SecondHalf& half);

// A stored YYYYMMDD date as MM/DD/YYYY.
std::string DisplayDate(std::string_view yyyymmdd);

}  // namespace records
