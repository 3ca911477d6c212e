// The search screens as data: each is its key-bar cells, how it prepares the
// example line, its fields in input order and the order it searches. One
// loop runs them all: Esc searches at once, Shift+TAB goes back a field,
// every other way out of a field (F2 to F8 included) goes on to the next.
// The e-mail screen has one scrolling field and searches the e-mail index;
// the text screen has one on the example line and searches every record.
#include "browse/find_screens.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>

#include "browse/email_search.h"
#include "browse/find_menu.h"
#include "browse/record_cursor.h"
#include "browse/record_viewer.h"
#include "engine/engine_state.h"
#include "jobs/text_search.h"
#include "platform/utf8_to_cp437.h"
#include "record_data/address_record.h"
#include "record_data/record_keys.h"
#include "records/editable_field.h"
#include "records/record_form.h"
#include "screen/colours.h"
#include "screen/edit_field.h"
#include "screen/key_bar_messages.h"
#include "screen/keyboard.h"
#include "screen/screen_text.h"
#include "screen/windows.h"
#include "store/index_order.h"
#include "store/record_writes.h"

namespace browse {

using records::IndexOrder;
using records::RecordField;
using screen::ColourRole;

using records::kExampleCol;
using records::kExampleRow;

namespace {

// Both hint texts written here are 20 characters long and fill columns 30 to 49, so the blank one
// fully erases "Shft+TAB-Prev. Field". A longer hint needs more blanks as well.
constexpr int kHintCol = 30;

using screen::CellPart;
using screen::KeyCell;

// The screens' own key-bar cells, the third and fourth of the browse frame;
// "Esc" is the hot word.
constexpr KeyCell kNameCells[] = {
    {3,
     CellPart::kWhole,
     screen::kNoClick,
     {"ALL OR PART OF LAST", "NAME THEN {Esc} TO START", "BROWSE AT LAST NAME"}},
    {4,
     CellPart::kWhole,
     screen::kNoClick,
     {"LAST, FIRST NAME AND COMPANY [if", "any] TO FIND A SPECIFIC NAME", "TO START BROWSE"}},
};
// Shared by the office and home screens, so a wording change here shows on both.
constexpr KeyCell kPhoneCells[] = {
    {3,
     CellPart::kWhole,
     screen::kNoClick,
     {"AREA CODE THEN {Esc}", "TO START BROWSE AT", "THAT AREA CODE NUMBER"}},
    {4,
     CellPart::kWhole,
     screen::kNoClick,
     {"AREA CODE & NUMBER", "TO FIND A SPECIFIC", "NUMBER TO START BROWSE"}},
};
constexpr KeyCell kZipCells[] = {
    {3,
     CellPart::kWhole,
     screen::kNoClick,
     {"ZIP NUMBER THEN {Esc}", "TO START BROWSE AT", "THAT ZIP NUMBER"}},
    {4,
     CellPart::kWhole,
     screen::kNoClick,
     {"ZIP AND LAST NAME THEN ", "{Esc} TO START ZIP BROWSE", "WITH SPECIFIC LAST NAME"}},
};
constexpr KeyCell kMarkCells[] = {
    {3,
     CellPart::kWhole,
     screen::kNoClick,
     {"MARK LETTER THEN {Esc}", "TO START BROWSE AT", "THAT MARK LETTER"}},
    {4,
     CellPart::kWhole,
     screen::kNoClick,
     {"MARK AND LAST NAME THEN ", "{Esc} TO START MARK BROWSE", "WITH SPECIFIC LAST NAME"}},
};

constexpr KeyCell kEmailCells[] = {
    {3,
     CellPart::kWhole,
     screen::kNoClick,
     {"ALL OR THE START OF AN", "ADDRESS THEN {Esc} TO", "START BROWSE THERE"}},
    {4,
     CellPart::kWhole,
     screen::kNoClick,
     {"THE WHOLE ADDRESS TO FIND", "A SPECIFIC RECORD; CASE", "DOES NOT MATTER"}},
};
constexpr KeyCell kTextCells[] = {
    {3,
     CellPart::kWhole,
     screen::kNoClick,
     {"ANY TEXT THEN {Esc} TO SEE", "EACH RECORD THAT HOLDS IT", "IN NAME ORDER"}},
    {4,
     CellPart::kWhole,
     screen::kNoClick,
     {"CASE AND ACCENTS DO NOT", "MATTER: muller FINDS M\x81LLER", "PgDn NEXT, PgUp PREVIOUS"}},
};
constexpr std::string_view kTextLabel = "FIND TEXT: ";
constexpr int kTextCol = 12;
constexpr int kTextWidth = 60;
constexpr int kTextCapacity = 254;

constexpr std::string_view kEmailExample = "bob@example.com     mary.allen@wheel.example";

// What a step writes at column 30 of the hint line before its field.
enum class HintLine { kAsIs, kBlank, kPreviousField };
// When a field is trimmed: as it is left forward (Enter, TAB, a full field,
// F2 to F7), whatever way it is left, or never (the mark).
enum class Trim { kLeftForward, kAlways, kNever };

// Where a field is typed is its place on the form (kFormFields).
struct SearchStep {
  // Names the record field and, through FormFieldOf, its place and width, so a step holds no
  // coordinates of its own and the last name is typed in the same spot on the name, mark and ZIP
  // screens.
  RecordField field;
  bool upper_case, hints;
  // Wipes the line from column 1 before the label and example are written; the mark screen needs
  // no wipe until its last name step.
  bool clear_example_line;
  HintLine hint;
  std::string_view label;    // column 1 of the example line; empty for none
  std::string_view example;  // from column 11; empty for none
  Trim trim;
  // Tested after the trim on the way forward, so a field of blanks counts as empty. The ZIP code
  // step sets it, which lets Enter on an empty ZIP skip the name fields.
  bool search_when_empty;  // an empty field after trimming starts the search
};

// How a screen prepares the example line before its first field.
enum class ScreenStart { kAsIs, kClearExampleLine, kZipExample };

// The spans own nothing: they view the constexpr tables in this file, which live as long as the
// program. A table built inside a function would leave them dangling.
struct SearchScreen {
  std::span<const KeyCell> cells;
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
// Put up by ScreenStart::kZipExample before the loop and not by the ZIP step, whose own example is
// empty.
constexpr std::string_view kZipExample =
    "15522   L9B 1PB   CH-1024   09012-4555   \"Esc\" Browse ZIP order";

// Both labels are 10 characters, filling columns 1 to 10, so the example from column 11 follows
// without overwriting them.
constexpr std::string_view kUpperLabel = "EXAMPLES: ";
constexpr std::string_view kLowerLabel = "Examples: ";

// The label is written by the first step and stays, because later examples replace the line from
// column 11 on. The organization step leaves the hint as it is: it can be reached only from the
// first name step, which has just put the Shift+TAB hint there.
constexpr SearchStep kNameSteps[] = {
    {RecordField::kLastName, false, false, false, HintLine::kBlank, kUpperLabel, kLastNameExample,
     Trim::kLeftForward, false},
    {RecordField::kFirstName,
     false,
     true,
     false,
     HintLine::kPreviousField,
     {},
     kFirstNameExample,
     Trim::kLeftForward,
     false},
    {RecordField::kOrganization,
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
    {RecordField::kOfficeAreaCode, false, false, false, HintLine::kAsIs, kLowerLabel,
     kAreaCodeExample, Trim::kLeftForward, false},
    {RecordField::kOfficeNumber,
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
    {RecordField::kHomeAreaCode, false, true, false, HintLine::kAsIs, kLowerLabel, kAreaCodeExample,
     Trim::kLeftForward, false},
    {RecordField::kHomeNumber,
     false,
     true,
     false,
     HintLine::kPreviousField,
     {},
     kNumberExample,
     Trim::kLeftForward,
     false},
};
// The mark is stored exactly as typed, a blank included, since its step never trims. It has no
// label or example, so the example line cleared at the start stays empty until the last name step.
constexpr SearchStep kMarkSteps[] = {
    {RecordField::kFileMark, true, true, false, HintLine::kAsIs, {}, {}, Trim::kNever, false},
    {RecordField::kLastName, false, false, true, HintLine::kBlank, kUpperLabel, kLastNameExample,
     Trim::kLeftForward, false},
    {RecordField::kFirstName,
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
    {RecordField::kZipCode, false, false, false, HintLine::kAsIs, {}, {}, Trim::kAlways, true},
    {RecordField::kLastName, false, true, false, HintLine::kBlank, kUpperLabel, kLastNameExample,
     Trim::kLeftForward, false},
    {RecordField::kFirstName,
     false,
     true,
     false,
     HintLine::kPreviousField,
     {},
     kFirstNameExample,
     Trim::kLeftForward,
     false},
};

// Needs no clearing at the start: the first step's label and example together rewrite the whole
// example line.
constexpr SearchScreen kNameScreen = {kNameCells, ScreenStart::kAsIs, kNameSteps,
                                      IndexOrder::kName};
constexpr SearchScreen kOfficeScreen = {kPhoneCells, ScreenStart::kClearExampleLine, kOfficeSteps,
                                        IndexOrder::kOfficePhone};
constexpr SearchScreen kHomeScreen = {kPhoneCells, ScreenStart::kClearExampleLine, kHomeSteps,
                                      IndexOrder::kHomePhone};
constexpr SearchScreen kMarkScreen = {kMarkCells, ScreenStart::kClearExampleLine, kMarkSteps,
                                      IndexOrder::kMark};
constexpr SearchScreen kZipScreen = {kZipCells, ScreenStart::kZipExample, kZipSteps,
                                     IndexOrder::kZip};

// Expects the work area to be selected already, as both callers do.
void ClearExampleLine(con::Console& console) {
  console.GotoXY(1, kExampleRow);
  console.ClrEol();
}

void WriteExample(con::Console& console, const screen::ScreenState& state,
                  std::string_view example) {
  console.GotoXY(kExampleCol, kExampleRow);
  screen::SelectColours(console, state, ColourRole::kHeading);
  // Erases the rest of a longer example. Going back from number to area code puts 25 characters
  // over 44, and without this columns 36 to 54 would keep the old text.
  console.ClrEol();
  console.Write(example);
  screen::SelectColours(console, state, ColourRole::kNormal);
}

// Runs each time a field is entered, also when Shift+TAB returns to it, so the hint and example
// follow the field in both directions. The clearing has to come first, or it would wipe the label
// and example written below.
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

  DrawSearchKeyBar(console, state, screen_def.cells);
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
    const records::FormField& place = records::FormFieldOf(step.field);
    screen::FieldRef field = records::EditableField(record, step.field);
    screen::FieldEnd end =
        screen::EditField(console, state, field, place.width, place.value_col, place.row,
                          step.upper_case, step.hints, {.f8_goto = true});
    if (end.exit == screen::FieldExit::kFinished) {
      if (step.trim == Trim::kAlways) field.Assign(screen::TrimBlanks(field.View()));
      break;
    }
    // In the first field Shift+TAB acts as TAB.
    if (end.exit == screen::FieldExit::kPrevious && i > 0) {
      --i;
      continue;
    }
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

// The name order's cursor on the record at ref, which the record buffer
// holds, so that the viewer pages in name order from it.
void PositionNameOrder(store::ListFileSet& list, records::RecordState& rec, records::DataRef ref) {
  rec.order = IndexOrder::kName;
  records::BuildKeys(rec);
  const std::string key = store::OrderKey(rec);
  store::SearchInOrder(list, rec);
  // Equal keys stand in DataRef order.
  while (engine::EngineOk() && rec.current != ref && store::OrderKey(rec) == key) {
    store::NextInOrder(list, rec);
  }
  store::ReadRecord(list, ref, rec);
}

// The records at refs in name order (equal keys in DataRef order, as the
// name index holds them).
void SortByName(store::ListFileSet& list, std::vector<records::DataRef>& refs) {
  std::vector<std::pair<std::string, records::DataRef>> keyed;
  keyed.reserve(refs.size());
  records::RecordState one;
  one.order = IndexOrder::kName;
  for (records::DataRef ref : refs) {
    store::ReadRecord(list, ref, one);
    records::BuildKeys(one);
    keyed.emplace_back(store::OrderKey(one), ref);
  }
  std::sort(keyed.begin(), keyed.end());
  for (size_t i = 0; i < keyed.size(); ++i) refs[i] = keyed[i].second;
}

}  // namespace

bool FindByText(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                records::RecordState& rec) {
  DrawSearchKeyBar(console, scr, kTextCells);
  screen::SelectWorkArea(console);
  ClearExampleLine(console);
  screen::WriteAt(console, scr, 1, kExampleRow, ColourRole::kNormal, kTextLabel);
  std::string text;
  std::string typed;
  // Every way out of the only field searches.
  screen::EditField(console, scr, screen::FieldRef(text, kTextCapacity), kTextWidth, kTextCol,
                    kExampleRow, false, false,
                    {.capacity = kTextCapacity, .whole = &typed, .f8_goto = true});
  const std::string shown = screen::TrimBlanks(cp437::FromUtf8Transliterated(typed));
  const output::TextSearch search(shown);

  // The count of records searched, live on the hint line; Esc stops.
  bool stopped = false;
  std::vector<records::DataRef> found;
  if (!search.Empty()) {
    found = output::FindRecordsHolding(store.list, search, [&](int64_t searched) {
      screen::SelectWorkArea(console);
      screen::WriteAt(console, scr, 1, screen::kHintRow, ColourRole::kValue,
                      "RECORDS SEARCHED: " + std::to_string(searched));
      console.ClrEol();
      console.Refresh();
      // Keys are looked at only while a big list is searched (every 2,048
      // records): what was typed ahead for the viewer stays for it.
      if (searched % 2048 != 0) return true;
      while (!stopped && console.KeyPressed()) stopped = console.ReadKey() == screen::kEsc;
      return !stopped;
    });
  }
  screen::SelectWorkArea(console);
  ClearExampleLine(console);
  console.GotoXY(1, screen::kHintRow);
  console.ClrEol();
  records::DrawRecordForm(console, scr);
  if (stopped) {
    screen::KeyBarMessage(console, scr, 32, "SEARCH STOPPED");
    return false;
  }
  const std::string what = shown.substr(0, 60);
  if (found.empty()) {
    screen::KeyBarMessage(console, scr, std::max(1, (80 - 17 - static_cast<int>(what.size())) / 2),
                          "NO RECORD HOLDS: " + what);
    return false;
  }
  SortByName(store.list, found);
  ViewerWalk walk{std::move(found), 0, "NO MORE RECORDS HOLD: " + what};
  rec.current = walk.refs.front();
  store::ReadRecord(store.list, rec.current, rec);
  PositionNameOrder(store.list, rec, rec.current);
  RecordViewer(console, scr, store, rec, &walk);
  return true;
}

void FindByEmail(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                 records::RecordState& rec, engine::KeyIndex* email_index) {
  DrawSearchKeyBar(console, scr, kEmailCells);
  screen::SelectWorkArea(console);
  ClearExampleLine(console);
  screen::WriteAt(console, scr, 1, kExampleRow, ColourRole::kNormal, kLowerLabel);
  WriteExample(console, scr, kEmailExample);

  const records::HalfFormField& place = records::kEmailField;
  std::string text;
  std::string typed;
  screen::EditField(console, scr, screen::FieldRef(text, static_cast<size_t>(place.capacity)),
                    place.width, place.value_col, place.row, false, false,
                    {.capacity = place.capacity, .whole = &typed, .f8_goto = true});
  // Every way out of the only field searches.
  const std::string address = screen::TrimBlanks(typed);

  screen::SelectWorkArea(console);
  ClearExampleLine(console);
  records::DrawRecordForm(console, scr);
  if (email_index == nullptr) {
    screen::KeyBarMessage(console, scr, 22, "THIS LIST KEEPS NO E-MAIL INDEX YET");
    return;
  }
  records::DataRef ref = 0;
  switch (SeekEmail(*email_index, address, ref)) {
    case EmailSeek::kEmpty:
      screen::KeyBarMessage(console, scr, 24, "NO RECORD HAS AN E-MAIL ADDRESS");
      return;
    case EmailSeek::kBeyond:
      screen::KeyBarMessage(console, scr, 19, "BEYOND RECORD RANGE - GETTING LAST RECORD");
      break;
    case EmailSeek::kFound:
      break;
  }
  store::ReadRecord(store.list, ref, rec);
  PositionNameOrder(store.list, rec, ref);
  RecordViewer(console, scr, store, rec);
}

void FindByName(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                records::RecordState& rec) {
  RunSearchScreen(console, scr, store, rec, kNameScreen);
}

// Differs from the home search in its fields, its index and the hints flag of its area code step;
// cells and start are the same.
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

// Typing 15522, Enter, Allen, Esc leaves the first name empty, and the viewer opens at the first
// record in ZIP order whose key is not less than the one built from these.
void FindByZip(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
               records::RecordState& rec) {
  RunSearchScreen(console, scr, store, rec, kZipScreen);
}

}  // namespace browse
