// The M command's screen: the merge file's name and format, a running count
// while the layouts are written, then the conversion question.
#include "listing_screens/merge_screen.h"

#include <cstdio>

#include "jobs/listing_walk.h"
#include "jobs/merge_writer.h"
#include "jobs/output_files.h"
#include "listing_screens/merge_batch.h"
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

void ShowCount(con::Console& console, const screen::ScreenState& scr, int col,
               std::string_view label, int32_t count, std::string_view after = {}) {
  char number[16];
  // Right-aligned in seven places, so a growing count overwrites itself: 25 is five blanks and
  // "25". The longest int, eleven characters with its sign, still fits the buffer.
  std::snprintf(number, sizeof number, "%7d", static_cast<int>(count));
  screen::WriteAt(console, scr, col, 10, ColourRole::kHeading, label);
  screen::WriteAt(console, scr, screen::kAtCursor, 10, ColourRole::kValue, number);
  if (!after.empty())
    screen::WriteAt(console, scr, screen::kAtCursor, 10, ColourRole::kHeading, after);
  screen::SelectColours(console, scr, ColourRole::kHeading);
}

}  // namespace

void WriteMergeFile(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                    records::RecordState& rec, ListingChoices& listing) {
  // Erased at the start because the run can return without writing a batch, and one from an
  // earlier run would then still be there.
  dos::Erase(kHostBatchFile);  // a missing batch is no error

  screen::SelectWholeScreen(console);
  screen::SelectColours(console, scr, ColourRole::kClearing);
  console.ClrScr();
  screen::DrawTitlePanel(console, scr, store.list_path.View());
  MergeRun run;
  // Kept in the run because ConvertMergeFile later tests this same directory, the one the file
  // name was built with.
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

  textfile::TextWriter file;
  // Created before the walk, so a listing without records still leaves a file, and the count stays
  // 0.
  file.Create(run.file_name, "WriteMergeFile");
  ListingWalk(store, rec, listing, [&] {
    if (word_perfect) {
      WriteWordPerfectRecord(file, rec.record);
    } else {
      WriteDelimitedRecord(file, rec.record);
    }
    ++count;
    ShowCount(console, scr, 10, "Writing Merge Record No.:", count);
    return true;
  });
  // Closed before the question, since either answer can end the program and the conversion has the
  // word processor read this file.
  file.Close();

  // Columns 10-23 keep the start of the progress text.
  console.GotoXY(24, 10);
  console.ClrEol();
  // "Writing Merge " fills columns 10 to 23, so the row now reads "Writing Merge Finished - ", the
  // count and " Records written".
  ShowCount(console, scr, 24, "Finished - ", count, " Records written");
  console.Refresh();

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
    // Only N declines; another key falls through to the conversion, as the bracketed Y promises.
    // ReturnToHostBatch doesn't return, so no else is needed.
    if (screen::ReadPromptKey(console) == 'N') ReturnToHostBatch(console, scr, store.list);
  }
  ConvertMergeFile(console, scr, store.list, run);
}

}  // namespace output
