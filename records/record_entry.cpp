// The add dialogue and the entry form. The form's twenty fields, their
// examples and the seven goto groups are tables; the visiting loop reads like
// the dialogue it drives. Mobile and e-mail follow the file mark, reached by
// F8 only, so that the form still ends after the mark.
#include "records/record_entry.h"

#include <array>
#include <iterator>
#include <optional>
#include <string_view>

#include "engine/data_file.h"
#include "platform/typed_letters.h"
#include "record_data/second_half.h"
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

// The second half's fields come after the record's in the visiting order.
constexpr int kMobileStep = kEntryFieldCount;
constexpr int kEmailStep = kEntryFieldCount + 1;

constexpr std::string_view kMobileExample = "+44 7700 900123     814-555-0147     0171 2345678";
constexpr std::string_view kEmailExample = "bob@example.com     mary.allen@wheel.example";
static_assert(kExampleCol + static_cast<int>(kMobileExample.size()) - 1 <= 80);
static_assert(kExampleCol + static_cast<int>(kEmailExample.size()) - 1 <= 80);

// The hint that names F8, in the cells of the hint line after "Esc-Finished".
constexpr int kMobileHintCol = 64;
constexpr std::string_view kMobileHint = "F8-Mobile/E-mail";
// In record editing the hint line's last cells name F10 instead, and the F8
// hint moves to the blank start of the row below (beside the status panel's
// last line): the hint line has no room for both.
constexpr int kCancelHintCol = 64;
constexpr std::string_view kCancelHint = "F10-Cancel";
constexpr int kEditMobileHintCol = 2;
constexpr int kEditMobileHintRow = screen::kHintRow + 1;
static_assert(kCancelHintCol + static_cast<int>(kCancelHint.size()) - 1 <= 80);

// F2 to F7: the field each goto group starts at. The organization's group
// starts with the position, the line above it.
constexpr std::array<RecordField, 6> kGotoTargets = {
    RecordField::kLastName,       RecordField::kPosition, RecordField::kAddress1,
    RecordField::kOfficeAreaCode, RecordField::kRemarks,  RecordField::kFileMark,
};
constexpr int kF8Goto = 6;  // FieldEnd::go_to for F8: the mobile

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

// Trimmed as the field is: blanks at both ends.
std::string TrimmedWhole(const std::string& whole) {
  return screen::TrimBlanks(whole);
}

// "E-MAIL ADDRESS ..." on the key bar for 700 ms; then the entry key bar again.
void RefuseEmail(con::Console& console, screen::ScreenState& state) {
  screen::SelectKeyBarWindow(console);
  console.ClrScr();
  screen::WriteAt(console, state, 11, 2, ColourRole::kValue,
                  "E-MAIL ADDRESS MUST READ NAME@DOMAIN, AS IN bob@example.com");
  screen::Beep(console);
  screen::SelectColours(console, state, ColourRole::kNormal);
  console.Refresh();
  console.Delay(screen::kMessagePauseMs);
  DrawEntryKeyBar(console, state);
}

// Edits the mobile (kMobileStep) or the e-mail into the second half.
screen::FieldEnd EditHalfField(con::Console& console, screen::ScreenState& state, SecondHalf& half,
                               int step, bool may_cancel) {
  const HalfFormField& place = step == kMobileStep ? kMobileField : kEmailField;
  std::string& value = step == kMobileStep ? half.mobile : half.email;
  WriteExample(console, state, step == kMobileStep ? kMobileExample : kEmailExample);
  std::string text = typed_letters::FieldTextFor(value);
  std::string whole = value;
  screen::FieldEnd end = screen::EditField(
      console, state, screen::FieldRef(text, static_cast<size_t>(place.capacity)), place.width,
      place.value_col, place.row, false, true,
      {.capacity = place.capacity, .whole = &whole, .f8_goto = true, .f10_cancel = may_cancel});
  value = TrimmedWhole(whole);
  // What the field shows again, trimmed, from its first character.
  std::string shown = typed_letters::FieldTextFor(value);
  shown.resize(static_cast<size_t>(place.width), '_');
  screen::WriteAt(console, state, place.value_col, place.row, ColourRole::kValue, shown);
  screen::SelectColours(console, state, ColourRole::kNormal);
  return end;
}

// The hint that only the fields after the first show, at column 30.
void ShowPreviousFieldHint(con::Console& console, const screen::ScreenState& state) {
  screen::WriteAt(console, state, 30, screen::kHintRow, ColourRole::kValue, "Shft+TAB-Prev. Field");
  screen::SelectColours(console, state, ColourRole::kNormal);
}

// F10 in record editing: true when the user answers Y to discard the
// changes; otherwise the entry key bar shows again.
bool DiscardChanges(con::Console& console, screen::ScreenState& state) {
  const bool discard = screen::KeyBarQuestion(console, state, 30, "DISCARD CHANGES? Y/[N]") == 'Y';
  if (!discard) DrawEntryKeyBar(console, state);
  return discard;
}

// The end of the dialogue: files on disk, the empty form.
void EndDialogue(con::Console& console, screen::ScreenState& scr, store::StoreState& store) {
  store::FlushListFiles(store.list);
  DrawRecordForm(console, scr);
}

}  // namespace

bool EntryForm(con::Console& console, screen::ScreenState& state, RecordState& rec,
               const engine::RecordFile& data, bool may_cancel) {
  AddressRecord& record = rec.record;
  DrawEntryKeyBar(console, state);
  screen::SelectWorkArea(console);
  if (engine::LiveRecs(data) == 0) {
    screen::WriteAt(console, state, 24, kFirstRecordRow, ColourRole::kValue,
                    "YOU MUST ENTER FIRST RECORD NOW");
  }

  bool keep_changes = true;  // false once the user discards the changes
  int i = 0;
  for (;;) {
    screen::SelectWorkArea(console);
    if (i == 0) {
      records::RefreshToday(state.today);
      // Cleared in the normal colours: the colours left in force may be the
      // value colours, which would paint a grey bar across the hint line.
      screen::SelectColours(console, state, ColourRole::kNormal);
      console.GotoXY(1, screen::kHintRow);
      console.ClrEol();
      screen::WriteAt(console, state, 1, kExampleRow, ColourRole::kHeading, "EXAMPLES: ");
      if (may_cancel) {
        screen::WriteAt(console, state, kCancelHintCol, screen::kHintRow, ColourRole::kValue,
                        kCancelHint);
        screen::WriteAt(console, state, kEditMobileHintCol, kEditMobileHintRow, ColourRole::kValue,
                        kMobileHint);
      } else {
        screen::WriteAt(console, state, kMobileHintCol, screen::kHintRow, ColourRole::kValue,
                        kMobileHint);
      }
      screen::SelectColours(console, state, ColourRole::kNormal);
    }

    screen::FieldEnd end;
    if (i >= kMobileStep) {
      end = EditHalfField(console, state, rec.half, i, may_cancel);
      if (end.paste_cut) ShowPreviousFieldHint(console, state);  // the message covered it
      if (end.exit == screen::FieldExit::kCancel) {
        if (DiscardChanges(console, state)) {
          keep_changes = false;
          break;
        }
        continue;
      }
      // A refused address is typed again, whichever way the field was left.
      if (i == kEmailStep && !rec.half.email.empty() && !records::EmailLooksValid(rec.half.email)) {
        RefuseEmail(console, state);
        continue;
      }
      if (end.exit == screen::FieldExit::kFinished) break;
      if (end.exit == screen::FieldExit::kPrevious) {
        i = i == kMobileStep ? VisitIndexOf(RecordField::kFileMark) : kMobileStep;
        continue;
      }
    } else {
      const EntryField& f = kEntryFields[i];
      if (f.example) WriteExample(console, state, *f.example);

      const FormField& place = FormFieldOf(f.field);
      screen::FieldRef field = EditableField(record, f.field);
      std::string& kept = rec.half.whole[static_cast<size_t>(f.field)];
      std::string whole = kept;
      end = screen::EditField(console, state, field, place.width, place.value_col, place.row,
                              f.upper_case, i != 0,
                              {.whole = &whole, .f8_goto = true, .f10_cancel = may_cancel});
      if (end.paste_cut && i != 0) ShowPreviousFieldHint(console, state);  // the message covered it

      if (end.exit == screen::FieldExit::kCancel) {  // the field as typed, if editing goes on
        if (whole != kept) records::KeepWholeValue(rec.half, f.field, whole, field.View());
        if (DiscardChanges(console, state)) {
          keep_changes = false;
          break;
        }
        continue;
      }

      if (end.exit == screen::FieldExit::kFinished) {  // Esc keeps the field as typed
        if (whole != kept) records::KeepWholeValue(rec.half, f.field, whole, field.View());
        break;
      }
      // In the first field Shift+TAB acts as TAB.
      if (end.exit == screen::FieldExit::kPrevious && i > 0) {
        if (whole != kept) records::KeepWholeValue(rec.half, f.field, whole, field.View());
        --i;
        continue;
      }
      // Not the mark: trimmed, a typed blank would become no mark at all.
      if (f.field != RecordField::kFileMark) {
        field.Assign(screen::TrimBlanks(field.View()));
        whole = TrimmedWhole(whole);
      }
      if (whole != kept) records::KeepWholeValue(rec.half, f.field, whole, field.View());
      if (i == 0) ShowPreviousFieldHint(console, state);
    }
    if (end.exit == screen::FieldExit::kGoto) {
      i = end.go_to == kF8Goto ? kMobileStep : VisitIndexOf(kGotoTargets[end.go_to]);
    } else if (i == kEntryFieldCount - 1 || i == kEmailStep) {
      break;  // past the file mark, or past the e-mail
    } else {
      ++i;
    }
  }

  screen::SelectWorkArea(console);
  console.GotoXY(1, kExampleRow);
  screen::SelectColours(console, state, ColourRole::kHeading);
  console.ClrEol();
  return keep_changes;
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
    rec.half = SecondHalf{};
    DrawRecordForm(console, scr);

    EntryForm(console, scr, rec, store.list.data);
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
