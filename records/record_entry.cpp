// The add dialogue and the entry form. The form's twenty fields, their
// examples and the six goto groups are tables; the visiting loop reads like
// the dialogue it drives.
#include "records/record_entry.h"

#include <array>
#include <iterator>
#include <optional>
#include <string_view>

#include "engine/data_file.h"
#include "record_data/today.h"
#include "records/editable_field.h"
#include "records/record_form.h"
#include "screen/beep.h"
#include "screen/colours.h"
#include "screen/edit_field.h"
#include "screen/key_bar_messages.h"
#include "screen/key_bar_table.h"
#include "screen/screen_text.h"
#include "screen/windows.h"
#include "store/list_files.h"
#include "store/record_writes.h"

namespace records {

using screen::ColourRole;
using screen::kAtCursor;
using screen::ScreenText;

namespace {

// The first-record message sits below the form.
constexpr int kFirstRecordRow = 16;

using screen::CellPart;
using screen::KeyCell;

// The entry frame splits its first cell; entry draws it whole again.
constexpr ScreenText kFirstCellWhole[] = {
    {1, 3, ColourRole::kHeading, "\xBA        \xBA"},
};

// The key bar: each cell's words (hot keys in braces). A click on it is no
// command: the field editor reads keys only.
constexpr KeyCell kEntryCells[] = {
    {1, CellPart::kWhole, screen::kNoClick, {"{Esc}", "Finish", "Editing"}},
    {2, CellPart::kWhole, screen::kNoClick, {"Goto: "}, ColourRole::kValue},
    {3, CellPart::kWhole, screen::kNoClick, {"{F2}", "Name"}},
    {4, CellPart::kWhole, screen::kNoClick, {"{F3}", "Organi-", "zation"}},
    {5, CellPart::kWhole, screen::kNoClick, {"{F4}", "Address"}},
    {6, CellPart::kWhole, screen::kNoClick, {"{F5}", "Tele-", "phone"}},
    {7, CellPart::kWhole, screen::kNoClick, {"{F6}", "Remarks"}},
    {8, CellPart::kWhole, screen::kNoClick, {"{F7}", "Mark"}},
};

constexpr screen::KeyBar kEntryBar{screen::KeyBarFrame::kEntry, kEntryCells, {}, kFirstCellWhole};

// Where a field is typed is its place on the form (kFormFields).
struct EntryField {
  RecordField field;
  bool upper_case;
  // Written from column 11 of the example line; none leaves the line as the
  // previous field left it.
  std::optional<std::string_view> example;
};

constexpr std::string_view kPhoneNumberExample = "111-1111     11-111     MU4-1234     22-1111";
constexpr std::string_view kAreaCodeExample = "814     011-44-82     800";

// In visiting order. The fax area code shows the telephone-number examples.
constexpr EntryField kEntryFields[] = {
    {RecordField::kLastName, false,
     "Allen       Allen,Jr.       Smith-Jones       Cervantes Saavedra"},
    {RecordField::kFirstName, false,
     "Robert Brooke         John Quincy        Miguel        Reginald"},
    {RecordField::kTitle, false,
     "Mr.       Mrs.       Mr. & Mrs.      Professor     Dr.     Dr. & Mrs."},
    {RecordField::kSalutation, false,
     "Bob       Robert       Lefty       Dr. Jones       Mr. & Mrs. Allen"},
    {RecordField::kPosition, false, "Director     Surgeon     Dean     President     Reverend"},
    {RecordField::kOrganization, false,
     "General Wheel Corp.     1ST. Local Bank     Memorial Hospital"},
    {RecordField::kAddress1, false, "Suite 510     Apartment 42     Room 123-b"},
    {RecordField::kAddress2, false,
     "419 S. Deven St.     101 1st. Ave. N.W.     P.O. Box 99 Rt 100"},
    {RecordField::kCity, false, "London     Washington     Bedford     San Francisco"},
    {RecordField::kStateProv, false,
     "PA     NY     Ontario     Devonshire     Bavaria     Jalisco"},
    {RecordField::kCountry, false,
     "USA     Great Britain     Mexico     Canada     Germany     France"},
    {RecordField::kZipCode, true, "15522     L9B 1PB     CH-1024     09012-4555"},
    {RecordField::kOfficeAreaCode, true, kAreaCodeExample},
    {RecordField::kOfficeNumber, true, kPhoneNumberExample},
    {RecordField::kHomeAreaCode, true, kAreaCodeExample},
    {RecordField::kHomeNumber, true, kPhoneNumberExample},
    {RecordField::kFaxAreaCode, true, kPhoneNumberExample},
    {RecordField::kFaxNumber, true, std::nullopt},
    {RecordField::kRemarks, false, "Any text up to 60 characters in length"},
    {RecordField::kFileMark, true, "1 X B [If not used, new records marked with \"N\"]"},
};
constexpr int kEntryFieldCount = static_cast<int>(std::size(kEntryFields));
static_assert(kEntryFieldCount == 20);

constexpr bool ExamplesFitTheLine() {
  for (const EntryField& f : kEntryFields) {
    if (f.example && kExampleCol + static_cast<int>(f.example->size()) - 1 > 80) return false;
  }
  return true;
}
static_assert(ExamplesFitTheLine(), "an example would wrap onto the hint line");

// F2 to F7: the field each goto group starts at. The organization's group
// starts with the position, the line above it.
constexpr std::array<RecordField, 6> kGotoTargets = {
    RecordField::kLastName,       RecordField::kPosition, RecordField::kAddress1,
    RecordField::kOfficeAreaCode, RecordField::kRemarks,  RecordField::kFileMark,
};

// A field's place in the visiting order; kEntryFieldCount for one not visited.
constexpr int VisitIndexOf(RecordField field) {
  int i = 0;
  while (i < kEntryFieldCount && kEntryFields[i].field != field) ++i;
  return i;
}

constexpr bool GotoTargetsAreVisited() {
  for (RecordField target : kGotoTargets) {
    if (VisitIndexOf(target) == kEntryFieldCount) return false;
  }
  return true;
}
static_assert(GotoTargetsAreVisited());

void DrawEntryKeyBar(con::Console& console, screen::ScreenState& state) {
  screen::DrawKeyBar(console, state, kEntryBar);
}

void WriteExample(con::Console& console, const screen::ScreenState& state,
                  std::string_view example) {
  console.GotoXY(kExampleCol, kExampleRow);
  screen::SelectColours(console, state, ColourRole::kHeading);
  console.ClrEol();
  console.Write(example);
  screen::SelectColours(console, state, ColourRole::kNormal);
}

// The end of the dialogue: files on disk, the empty form.
void EndDialogue(con::Console& console, screen::ScreenState& scr, store::StoreState& store) {
  store::FlushListFiles(store.list);
  DrawRecordForm(console, scr);
}

}  // namespace

void EntryForm(con::Console& console, screen::ScreenState& state, AddressRecord& record,
               const engine::RecordFile& data) {
  DrawEntryKeyBar(console, state);
  screen::SelectWorkArea(console);
  if (engine::LiveRecs(data) == 0) {
    screen::WriteAt(console, state, 24, kFirstRecordRow, ColourRole::kValue,
                    "YOU MUST ENTER FIRST RECORD NOW");
  }

  int i = 0;
  for (;;) {
    const EntryField& f = kEntryFields[i];
    screen::SelectWorkArea(console);
    if (i == 0) {
      records::RefreshToday(state.today);
      // Cleared in the normal colours: the colours left in force may be the
      // value colours, which would paint a grey bar across the hint line.
      screen::SelectColours(console, state, ColourRole::kNormal);
      console.GotoXY(1, screen::kHintRow);
      console.ClrEol();
      screen::WriteAt(console, state, 1, kExampleRow, ColourRole::kHeading, "EXAMPLES: ");
    }
    if (f.example) WriteExample(console, state, *f.example);

    const FormField& place = FormFieldOf(f.field);
    screen::FieldRef field = EditableField(record, f.field);
    screen::FieldEnd end = screen::EditField(console, state, field, place.width, place.value_col,
                                             place.row, f.upper_case, i != 0);

    if (end.exit == screen::FieldExit::kFinished) break;  // Esc keeps the field as typed
    // In the first field Shift+TAB acts as TAB.
    if (end.exit == screen::FieldExit::kPrevious && i > 0) {
      --i;
      continue;
    }
    // Not the mark: trimmed, a typed blank would become no mark at all.
    if (f.field != RecordField::kFileMark) field.Assign(screen::TrimBlanks(field.View()));
    if (i == 0) {
      screen::WriteAt(console, state, 30, screen::kHintRow, ColourRole::kValue,
                      "Shft+TAB-Prev. Field");
      screen::SelectColours(console, state, ColourRole::kNormal);
    }
    if (end.exit == screen::FieldExit::kGoto) {
      i = VisitIndexOf(kGotoTargets[end.go_to]);
    } else if (++i == kEntryFieldCount) {
      break;
    }
  }

  screen::SelectWorkArea(console);
  console.GotoXY(1, kExampleRow);
  screen::SelectColours(console, state, ColourRole::kHeading);
  console.ClrEol();
}

void SaveNewRecord(store::ListFileSet& list, RecordState& record, const records::Today& today) {
  // A typed record starts on today's date as the form last read it, whatever
  // the buffer held, and has not been revised.
  AddressRecord& r = record.record;
  r.RecordStarted.Assign(today.sort.View());
  r.RecordRevised.Clear();
  store::AddRecord(list, record);
}

bool CheckEnoughData(con::Console& console, const screen::ScreenState& state,
                     const AddressRecord& record) {
  if (!record.LastName.Empty() || !record.Organization.Empty()) return true;
  // The key-bar window is cleared in the colours the form left in force.
  screen::SelectKeyBarWindow(console);
  console.ClrScr();
  screen::WriteAt(console, state, 6, 2, ColourRole::kValue,
                  "INSUFFICIENT DATA TO START RECORD - MUST ENTER LAST NAME OR COMPANY");
  screen::Beep(console);
  screen::SelectColours(console, state, ColourRole::kNormal);
  console.Refresh();
  console.Delay(screen::kMessagePauseMs);
  return false;
}

bool AskAddAnother(con::Console& console, screen::ScreenState& scr, store::StoreState& store) {
  int key = screen::KeyBarQuestion(console, scr, 27, "ADD ANOTHER RECORD? [Y]/N");
  if (key == 'Y') return true;
  EndDialogue(console, scr, store);
  return false;
}

void AddRecords(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                records::RecordState& rec) {
  for (;;) {
    screen::SelectWorkArea(console);
    screen::SelectColours(console, scr, ColourRole::kNormal);
    ClearRecord(rec.record);
    DrawRecordForm(console, scr);

    EntryForm(console, scr, rec.record, store.list.data);
    if (!CheckEnoughData(console, scr, rec.record)) {
      EndDialogue(console, scr, store);
      return;
    }
    int key = screen::KeyBarQuestion(console, scr, 25, "ADD RECORD TO DATA BASE [Y]/N");
    if (key == 'N') {
      EndDialogue(console, scr, store);
      return;
    }
    SaveNewRecord(store.list, rec, scr.today);
    if (!AskAddAnother(console, scr, store)) return;
  }
}

}  // namespace records
