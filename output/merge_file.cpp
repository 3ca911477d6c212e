// The merge writer. The layouts test fields only for being empty: a field of
// blanks counts as text and keeps its separators.
#include "output/merge_file.h"

#include <cstdio>

#include "output/listing_walk.h"
#include "output/merge_batch.h"
#include "output/output_files.h"
#include "platform/dos_files.h"
#include "screen/beep.h"
#include "screen/colours.h"
#include "screen/keyboard.h"
#include "screen/screen_text.h"
#include "screen/title_panel.h"
#include "screen/windows.h"

namespace output {

using screen::ColourRole;

namespace {

// a, sep, b; when a is empty, b alone.
std::string OrAlone(std::string_view a, std::string_view sep, std::string_view b) {
  // Only an empty first part drops the separator: MANAGER with an empty second part gives
  // "MANAGER, ".
  if (a.empty()) return std::string(b);
  std::string text(a);
  text += sep;
  text += b;
  return text;
}

// City, state and country with their blanks, or nothing when all are empty.
std::string Place(const records::AddressRecord& r) {
  // Once one of the three is filled, both blanks are kept, so a country alone comes out with two
  // blanks before it and a city alone with two after it.
  if (r.City.Empty() && r.StateProv.Empty() && r.Country.Empty()) return {};
  std::string text(r.City.View());
  text += ' ';
  text += r.StateProv.View();
  text += ' ';
  text += r.Country.View();
  return text;
}

// "(814) 623-0000"; "(   ) 623-0000" without area code; nothing without both.
std::string DelimitedPhone(std::string_view area, std::string_view number) {
  if (area.empty() && number.empty()) return {};
  std::string text = "(";
  // Three blanks stand in for a missing area code so that the number starts in the same column. An
  // area code without a number still gives its brackets and a blank.
  text += area.empty() ? std::string_view("   ") : area;
  text += ") ";
  text += number;
  return text;
}

// An empty text still gets its field end and line end, so every later field keeps its position in
// the record.
void AddLine(std::string& out, std::string_view text) {
  out += text;
  out += kFieldEnd;
  out += "\r\n";
}

void AddQuoted(std::string& out, std::string_view text, bool last = false) {
  out += '"';
  out += text;
  out += '"';
  out += last ? "\r\n" : ",";
}

// Writes on row 10 and goes on from the cursor, so label, number and ending join up whatever the
// label's length. It leaves the heading colours selected.
void ShowCount(con::Console& console, const screen::ScreenState& scr, int col,
               std::string_view label, int32_t count, std::string_view after = {}) {
  char number[16];
  std::snprintf(number, sizeof number, "%7d", static_cast<int>(count));
  screen::WriteAt(console, scr, col, 10, ColourRole::kHeading, label);
  screen::WriteAt(console, scr, screen::kAtCursor, 10, ColourRole::kValue, number);
  if (!after.empty())
    screen::WriteAt(console, scr, screen::kAtCursor, 10, ColourRole::kHeading, after);
  screen::SelectColours(console, scr, ColourRole::kHeading);
}

}  // namespace

std::string WordPerfectRecordText(const records::AddressRecord& r) {
  std::string name;
  // The name's form depends on the first filled field, so a last name alone has no blanks before
  // it. With a title but no first name, as in DR and SMITH, two blanks stand between them.
  if (!r.Title.Empty()) {
    name = std::string(r.Title.View()) + " " + r.FirstName.Str() + " " + r.LastName.Str();
  } else if (!r.FirstName.Empty()) {
    name = r.FirstName.Str() + " " + r.LastName.Str();
  } else {
    name = r.LastName.Str();
  }
  std::string out;
  // The order of these calls is the field order of the layout, and the delimited layout uses the
  // same one; a form letter that picks fields by position depends on it.
  AddLine(out, name);
  AddLine(out, OrAlone(r.Position.View(), ", ", r.Organization.View()));
  AddLine(out, r.Address1.View());
  AddLine(out, r.Address2.View());
  AddLine(out, Place(r));
  AddLine(out, r.ZipCode.View());
  AddLine(out, OrAlone(r.OfficeAreaCode.View(), " ", r.OfficeNumber.View()));
  AddLine(out, OrAlone(r.HomeAreaCode.View(), " ", r.HomeNumber.View()));
  AddLine(out, OrAlone(r.FaxAreaCode.View(), " ", r.FaxNumber.View()));
  AddLine(out, r.Remarks.View());
  // The last field is not written with AddLine, because the record end has to stand between its
  // field end and the CR LF.
  out += r.Salutation.View();
  out += kFieldEnd;
  out += kRecordEnd;
  out += "\r\n";
  return out;
}

std::string DelimitedRecordText(const records::AddressRecord& r) {
  std::string name;
  // Unlike the WordPerfect layout, one filled name field brings both blanks: a last name of SMITH
  // alone becomes two blanks and SMITH.
  if (!r.Title.Empty() || !r.FirstName.Empty() || !r.LastName.Empty()) {
    name = r.Title.Str() + " " + r.FirstName.Str() + " " + r.LastName.Str();
  }
  std::string out;
  AddQuoted(out, name);
  AddQuoted(out, OrAlone(r.Position.View(), ", ", r.Organization.View()));
  AddQuoted(out, r.Address1.View());
  AddQuoted(out, r.Address2.View());
  AddQuoted(out, Place(r));
  AddQuoted(out, r.ZipCode.View());
  AddQuoted(out, DelimitedPhone(r.OfficeAreaCode.View(), r.OfficeNumber.View()));
  AddQuoted(out, DelimitedPhone(r.HomeAreaCode.View(), r.HomeNumber.View()));
  AddQuoted(out, DelimitedPhone(r.FaxAreaCode.View(), r.FaxNumber.View()));
  AddQuoted(out, r.Remarks.View());
  // The last flag puts CR LF in place of the comma, which closes the record's single line.
  AddQuoted(out, r.Salutation.View(), true);
  return out;
}

void WriteWordPerfectRecord(textfile::TextWriter& file, const records::AddressRecord& record) {
  // Write is used and not WriteLine, as the text already carries its line ends.
  file.Write(WordPerfectRecordText(record));
}

void WriteDelimitedRecord(textfile::TextWriter& file, const records::AddressRecord& record) {
  file.Write(DelimitedRecordText(record));
}

void WriteMergeFile(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                    records::RecordState& rec, ListingChoices& listing) {
  // Done first, so that a run which returns without writing a batch does not leave an earlier one
  // for the host menu to run.
  dos::Erase(kHostBatchFile);  // a missing batch is no error

  screen::SelectWholeScreen(console);
  screen::SelectColours(console, scr, ColourRole::kClearing);
  console.ClrScr();
  screen::DrawTitlePanel(console, scr, store.list_path.View());
  MergeRun run;
  // Read once and kept in run, so the file name and the later check for the word processor's
  // directory rest on the same directory.
  run.current_dir = dos::CurrentDir();
  run.file_name = ListingFileName(run.current_dir, "MERGE", CurrentDosName(store), ".MRG");

  screen::SelectWorkArea(console);
  screen::SelectColours(console, scr, ColourRole::kHeading);
  console.ClrScr();
  int32_t count = 0;
  const bool word_perfect = listing.merge_format == MergeFormat::kWordPerfect;
  screen::WriteAt(console, scr, 10, 2, ColourRole::kHeading, "Creating/Updating MERGE file: ");
  screen::WriteAt(console, scr, screen::kAtCursor, 2, ColourRole::kValue, run.file_name);
  screen::WriteAt(console, scr, 10, 3, ColourRole::kHeading, "in ");
  screen::WriteAt(console, scr, screen::kAtCursor, 3, ColourRole::kValue,
                  word_perfect ? "WordPerfect Format" : "ASCII format");
  screen::SelectColours(console, scr, ColourRole::kHeading);
  screen::Beep(console);

  dos::Erase(run.file_name);
  textfile::TextWriter file;
  file.Create(run.file_name, "WriteMergeFile");
  ListingWalk(store, rec, listing, [&] {
    if (word_perfect) {
      WriteWordPerfectRecord(file, rec.record);
    } else {
      WriteDelimitedRecord(file, rec.record);
    }
    ++count;
    ShowCount(console, scr, 10, "Writing Merge Record No.:", count);
    // Always true: the walk stops only at the end of the index, and this run cannot be broken off
    // with a key.
    return true;
  });
  // Must come before the conversion, which may end the program and has the word processor load
  // this file.
  file.Close();

  // Columns 10-23 keep the start of the progress text.
  console.GotoXY(24, 10);
  console.ClrEol();
  // What remains in columns 10 to 23 is "Writing Merge ", so the row reads as "Writing Merge
  // Finished - " and the total. With no records the walk wrote no progress text, and only the part
  // from column 24 appears, with a count of 0.
  ShowCount(console, scr, 24, "Finished - ", count, " Records written");
  console.Refresh();

  // The question is put only for the ASCII format; a WordPerfect file goes straight to
  // ConvertMergeFile.
  if (!word_perfect) {
    screen::SelectKeyBarWindow(console);
    screen::SelectColours(console, scr, ColourRole::kHeading);
    console.ClrScr();
    screen::WriteAt(console, scr, 23, 2, ColourRole::kValue, "CONVERT TO WORDPERFECT FILE [Y]/N");
    screen::Beep(console);
    screen::SelectColours(console, scr, ColourRole::kHeading);
    console.ClrEol();
    screen::SelectColours(console, scr, ColourRole::kNormal);
    console.Refresh();
    // Only N declines, and ReturnToHostBatch does not come back from there. Any other key counts
    // as the default yes.
    if (screen::ReadPromptKey(console) == 'N') ReturnToHostBatch(console, scr);
  }
  // Comes back only when the directory or the file name rules the conversion out.
  ConvertMergeFile(console, scr, run);
}

}  // namespace output
