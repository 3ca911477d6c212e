// The search screens as data: each is its key-bar words, how it prepares the
// example line, its fields in input order and the order it searches. One
// loop runs them all: Esc searches at once, Shift+TAB goes back a field,
// every other way out of a field (F2 to F7 included) goes on to the next.
#include "browse/find_screens.h"

#include <span>
#include <string_view>

#include "browse/find_menu.h"
#include "browse/record_cursor.h"
#include "browse/record_viewer.h"
#include "records/address_record.h"
#include "records/editable_field.h"
#include "records/record_form.h"
#include "records/record_keys.h"
#include "screen/colours.h"
#include "screen/edit_field.h"
#include "screen/screen_text.h"
#include "screen/windows.h"

namespace browse {

using records::IndexOrder;
using records::RecordField;
using screen::ColourRole;
using screen::kAtCursor;
using screen::ScreenText;

using records::kExampleCol;
using records::kExampleRow;

namespace {

constexpr ColourRole kHot = ColourRole::kHotLetter;
constexpr ColourRole kWord = ColourRole::kLabel;

constexpr int kHintCol = 30;

// The screens' own key-bar words: two runs of three rows, at columns 22 and
// 47 of the key-bar window.
constexpr ScreenText kNameWords[] = {
    {22, 2, kWord, "ALL OR PART OF LAST"},
    {22, 3, kWord, "NAME THEN "},
    {kAtCursor, 3, kHot, "Esc"},
    {kAtCursor, 3, kWord, " TO START"},
    {22, 4, kWord, "BROWSE AT LAST NAME"},
    {47, 2, kWord, "LAST, FIRST NAME AND COMPANY [if"},
    {47, 3, kWord, "any] TO FIND A SPECIFIC NAME"},
    {47, 4, kWord, "TO START BROWSE"},
};
constexpr ScreenText kPhoneWords[] = {
    {22, 2, kWord, "AREA CODE THEN "},        {kAtCursor, 2, kHot, "Esc"},
    {22, 3, kWord, "TO START BROWSE AT"},     {22, 4, kWord, "THAT AREA CODE NUMBER"},
    {47, 2, kWord, "AREA CODE & NUMBER"},     {47, 3, kWord, "TO FIND A SPECIFIC"},
    {47, 4, kWord, "NUMBER TO START BROWSE"},
};
constexpr ScreenText kZipWords[] = {
    {22, 2, kWord, "ZIP NUMBER THEN "},
    {kAtCursor, 2, kHot, "Esc"},
    {22, 3, kWord, "TO START BROWSE AT"},
    {22, 4, kWord, "THAT ZIP NUMBER"},
    {47, 2, kWord, "ZIP AND LAST NAME THEN "},
    {47, 3, kHot, "Esc"},
    {kAtCursor, 3, kWord, " TO START ZIP BROWSE"},
    {47, 4, kWord, "WITH SPECIFIC LAST NAME"},
};
constexpr ScreenText kMarkWords[] = {
    {22, 2, kWord, "MARK LETTER THEN "},
    {kAtCursor, 2, kHot, "Esc"},
    {22, 3, kWord, "TO START BROWSE AT"},
    {22, 4, kWord, "THAT MARK LETTER"},
    {47, 2, kWord, "MARK AND LAST NAME THEN "},
    {47, 3, kHot, "Esc"},
    {kAtCursor, 3, kWord, " TO START MARK BROWSE"},
    {47, 4, kWord, "WITH SPECIFIC LAST NAME"},
};

// What a step writes at column 30 of the hint line before its field.
enum class HintLine { kAsIs, kBlank, kPreviousField };
// When a field is trimmed: as it is left forward (Enter, TAB, a full field,
// F2 to F7), whatever way it is left, or never (the mark).
enum class Trim { kLeftForward, kAlways, kNever };

struct SearchStep {
  RecordField field;
  int width, col, row;
  bool upper_case, hints;
  bool clear_example_line;
  HintLine hint;
  std::string_view label;    // column 1 of the example line; empty for none
  std::string_view example;  // from column 11; empty for none
  Trim trim;
  bool search_when_empty;  // an empty field after trimming starts the search
};

// How a screen prepares the example line before its first field.
enum class ScreenStart { kAsIs, kClearExampleLine, kZipExample };

struct SearchScreen {
  std::span<const ScreenText> words;
  ScreenStart start;
  std::span<const SearchStep> steps;
  IndexOrder order;
};

constexpr std::string_view kLastNameExample =
    "Allen   Allen,Jr.   Smith-Jones   or \"Esc\" to list alphabetically";
constexpr std::string_view kFirstNameExample =
    "Robert Brooke         John Quincy        Miguel        Reginald";
constexpr std::string_view kOrganizationExample =
    "General Wheel Corp.     1ST. Local Bank     Memorial Hospital";
constexpr std::string_view kAreaCodeExample = "814     011-44-82     800";
constexpr std::string_view kNumberExample = "111-1111     11-111     MU4-1234     22-1111";
constexpr std::string_view kZipExample =
    "15522   L9B 1PB   CH-1024   09012-4555   \"Esc\" Browse ZIP order";

constexpr std::string_view kUpperLabel = "EXAMPLES: ";
constexpr std::string_view kLowerLabel = "Examples: ";

constexpr SearchStep kNameSteps[] = {
    {RecordField::kLastName, 25, 11, 1, false, false, false, HintLine::kBlank, kUpperLabel,
     kLastNameExample, Trim::kLeftForward, false},
    {RecordField::kFirstName,
     25,
     48,
     1,
     false,
     true,
     false,
     HintLine::kPreviousField,
     {},
     kFirstNameExample,
     Trim::kLeftForward,
     false},
    {RecordField::kOrganization,
     40,
     11,
     4,
     false,
     true,
     false,
     HintLine::kAsIs,
     {},
     kOrganizationExample,
     Trim::kLeftForward,
     false},
};
constexpr SearchStep kOfficeSteps[] = {
    {RecordField::kOfficeAreaCode, 10, 21, 9, false, false, false, HintLine::kAsIs, kLowerLabel,
     kAreaCodeExample, Trim::kLeftForward, false},
    {RecordField::kOfficeNumber,
     8,
     39,
     9,
     false,
     true,
     false,
     HintLine::kPreviousField,
     {},
     kNumberExample,
     Trim::kLeftForward,
     false},
};
constexpr SearchStep kHomeSteps[] = {
    {RecordField::kHomeAreaCode, 10, 21, 10, false, true, false, HintLine::kAsIs, kLowerLabel,
     kAreaCodeExample, Trim::kLeftForward, false},
    {RecordField::kHomeNumber,
     8,
     39,
     10,
     false,
     true,
     false,
     HintLine::kPreviousField,
     {},
     kNumberExample,
     Trim::kLeftForward,
     false},
};
constexpr SearchStep kMarkSteps[] = {
    {RecordField::kFileMark,
     1,
     11,
     13,
     true,
     true,
     false,
     HintLine::kAsIs,
     {},
     {},
     Trim::kNever,
     false},
    {RecordField::kLastName, 25, 11, 1, false, false, true, HintLine::kBlank, kUpperLabel,
     kLastNameExample, Trim::kLeftForward, false},
    {RecordField::kFirstName,
     25,
     48,
     1,
     false,
     true,
     false,
     HintLine::kPreviousField,
     {},
     kFirstNameExample,
     Trim::kLeftForward,
     false},
};
constexpr SearchStep kZipSteps[] = {
    {RecordField::kZipCode,
     15,
     50,
     8,
     false,
     false,
     false,
     HintLine::kAsIs,
     {},
     {},
     Trim::kAlways,
     true},
    {RecordField::kLastName, 25, 11, 1, false, true, false, HintLine::kBlank, kUpperLabel,
     kLastNameExample, Trim::kLeftForward, false},
    {RecordField::kFirstName,
     25,
     48,
     1,
     false,
     true,
     false,
     HintLine::kPreviousField,
     {},
     kFirstNameExample,
     Trim::kLeftForward,
     false},
};

constexpr SearchScreen kNameScreen = {kNameWords, ScreenStart::kAsIs, kNameSteps,
                                      IndexOrder::kName};
constexpr SearchScreen kOfficeScreen = {kPhoneWords, ScreenStart::kClearExampleLine, kOfficeSteps,
                                        IndexOrder::kOfficePhone};
constexpr SearchScreen kHomeScreen = {kPhoneWords, ScreenStart::kClearExampleLine, kHomeSteps,
                                      IndexOrder::kHomePhone};
constexpr SearchScreen kMarkScreen = {kMarkWords, ScreenStart::kClearExampleLine, kMarkSteps,
                                      IndexOrder::kMark};
constexpr SearchScreen kZipScreen = {kZipWords, ScreenStart::kZipExample, kZipSteps,
                                     IndexOrder::kZip};

void ClearExampleLine(con::Console& console) {
  console.GotoXY(1, kExampleRow);
  console.ClrEol();
}

void WriteExample(con::Console& console, const screen::ScreenState& state,
                  std::string_view example) {
  console.GotoXY(kExampleCol, kExampleRow);
  screen::SelectColours(console, state, ColourRole::kHeading);
  console.ClrEol();
  console.Write(example);
  screen::SelectColours(console, state, ColourRole::kNormal);
}

void PrepareStep(con::Console& console, const screen::ScreenState& state, const SearchStep& step) {
  screen::SelectWorkArea(console);
  if (step.clear_example_line) ClearExampleLine(console);
  switch (step.hint) {
    case HintLine::kAsIs:
      break;
    case HintLine::kBlank:
      screen::WriteAt(console, state, kHintCol, screen::kHintRow, ColourRole::kNormal,
                      std::string_view("                    "));
      break;
    case HintLine::kPreviousField:
      screen::WriteAt(console, state, kHintCol, screen::kHintRow, ColourRole::kValue,
                      "Shft+TAB-Prev. Field");
      screen::SelectColours(console, state, ColourRole::kNormal);
      break;
  }
  if (!step.label.empty()) {
    screen::WriteAt(console, state, 1, kExampleRow, ColourRole::kNormal, step.label);
  }
  if (!step.example.empty()) WriteExample(console, state, step.example);
}

// Takes the screen's input into the record buffer (which the find menu
// emptied), then searches and opens the viewer where the search lands.
void RunSearchScreen(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                     records::RecordState& rec, const SearchScreen& screen_def) {
  screen::ScreenState& state = scr;
  records::AddressRecord& record = rec.record;

  DrawSearchKeyBar(console, state, screen_def.words);
  screen::SelectWorkArea(console);
  switch (screen_def.start) {
    case ScreenStart::kAsIs:
      break;
    case ScreenStart::kClearExampleLine:
      ClearExampleLine(console);
      break;
    case ScreenStart::kZipExample:
      WriteExample(console, state, kZipExample);
      break;
  }
  for (const SearchStep& step : screen_def.steps) {
    records::EditableField(record, step.field).Assign("");
  }

  size_t i = 0;
  while (i < screen_def.steps.size()) {
    const SearchStep& step = screen_def.steps[i];
    PrepareStep(console, state, step);
    screen::FieldRef field = records::EditableField(record, step.field);
    screen::EditField(console, state, field, step.width, step.col, step.row, step.upper_case,
                      step.hints);
    if (state.edit.finished) {
      if (step.trim == Trim::kAlways) field.Assign(screen::TrimBlanks(field.View()));
      break;
    }
    if (state.edit.previous_field && i > 0) {
      state.edit.previous_field = false;
      --i;
      continue;
    }
    state.edit.previous_field = false;  // in the first field Shift+TAB acts as TAB
    if (step.trim != Trim::kNever) field.Assign(screen::TrimBlanks(field.View()));
    if (step.search_when_empty && field.View().empty()) break;
    ++i;
  }

  records::BuildKeys(rec);
  rec.order = screen_def.order;
  if (SeekOrLast(console, state, store.list, rec)) {
    RecordViewer(console, scr, store, rec);
  }
}

}  // namespace

void FindByName(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                records::RecordState& rec) {
  RunSearchScreen(console, scr, store, rec, kNameScreen);
}

void FindByOfficePhone(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                       records::RecordState& rec) {
  RunSearchScreen(console, scr, store, rec, kOfficeScreen);
}

void FindByHomePhone(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                     records::RecordState& rec) {
  RunSearchScreen(console, scr, store, rec, kHomeScreen);
}

void FindByMark(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                records::RecordState& rec) {
  RunSearchScreen(console, scr, store, rec, kMarkScreen);
}

void FindByZip(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
               records::RecordState& rec) {
  RunSearchScreen(console, scr, store, rec, kZipScreen);
}

}  // namespace browse
