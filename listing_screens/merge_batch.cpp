// The conversion and return batches, and the close before them: the merge
// run only read the list, but the list is open, and an open list's marker
// left behind would have the next start repair it.
#include "listing_screens/merge_batch.h"

#include "platform/process_exit.h"
#include "platform/text_file.h"
#include "screen/colours.h"
#include "screen/key_bar_messages.h"
#include "screen/screen_text.h"
#include "screen/text_cursor.h"
#include "screen/windows.h"
#include "store/list_files.h"

namespace output {

using screen::ColourRole;

namespace {

// Both batch forms leave through EndWithBatch, which closes the list, writes its lines to
// MERGEIT.BAT, clears the screen and ends the process with code 0, so control does not come back
// from it. ConvertMergeFile tests the directory and the file name first; if either fails it shows
// a notice and returns with the list still open. The two line builders only return text and touch
// neither disk nor screen.
constexpr std::string_view kRenameLine = "IF EXIST POSTROLL.EXE REN POSTROLL.EXE POSTROLL.OVR";
constexpr std::string_view kHostStart = "WPSTART";

// Once the list is closed here, no later step may use its records. The lines are taken as they
// come, so any name in them must have been checked by the caller.
[[noreturn]] void EndWithBatch(con::Console& console, screen::ScreenState& scr,
                               store::ListFileSet& list, const std::vector<std::string>& lines,
                               std::string_view place) {
  CloseListForExit(list);
  textfile::TextWriter batch;
  batch.Create(kHostBatchFile, place);
  for (const std::string& line : lines) batch.WriteLine(line);
  batch.Close();
  screen::ShowTextCursor(console, scr);
  screen::SelectWholeScreen(console);
  console.ClrScr();
  // Nothing later in the program would bring the cleared screen to the terminal, so it is
  // refreshed before the exit.
  console.Refresh();
  platform::ExitProgram(0);
}

// Leaves the key-bar window selected, and the callers rely on that: their GotoXY rows count from
// its top, not from the top of the screen.
void ClearKeyBar(con::Console& console, const screen::ScreenState& scr) {
  screen::SelectKeyBarWindow(console);
  screen::SelectColours(console, scr, ColourRole::kClearing);
  console.ClrScr();
}

}  // namespace

void CloseListForExit(store::ListFileSet& list) {
  // Flushed first so that the files are on disk before the marker goes.
  store::FlushListFiles(list);
  store::CloseListFiles(list);
}

bool InWordPerfectDirectory(std::string_view current_dir) {
  // The length test keeps the index and substr(1, 4) in range: "/WP51", five characters, is the
  // shortest path that can match, while "/" and an empty path are refused.
  if (current_dir.size() < 5 || current_dir[0] != '/') return false;
  std::string_view level = current_dir.substr(1, 4);
  return level == "WP51" || level == "WP50";
}

bool SafeOnBatchLine(std::string_view file_name) {
  for (char c : file_name) {
    // Unsigned, so that a byte such as 0x84 counts as 132 and falls to the upper test.
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) return false;
    if (std::string_view("%&|<>^\"").find(c) != std::string_view::npos) return false;
  }
  // An empty name passes the loop unchecked, and the WP line would then have no file to load.
  return !file_name.empty();
}

// The name goes in unquoted, so SafeOnBatchLine must have accepted it: LIST.MRG gives "WP
// LIST.MRG/M SAVEQUIT".
std::vector<std::string> ConversionBatchLines(std::string_view merge_file_name) {
  return {"ECHO OFF>NUL",
          "CLS",
          "ECHO CONVERTING MERGE FILE TO WORDPERFECT - WAIT ONE",
          "WP " + std::string(merge_file_name) + "/M SAVEQUIT",
          "ECHO RETURNING TO TABRACK SYSTEM",
          std::string(kRenameLine),
          std::string(kHostStart)};
}

std::vector<std::string> ReturnBatchLines() {
  return {"ECHO OFF>NUL", "CLS", "ECHO RETURNING TO TABRACK SYSTEM", std::string(kRenameLine),
          std::string(kHostStart)};
}

void ConvertMergeFile(con::Console& console, screen::ScreenState& scr, store::ListFileSet& list,
                      const MergeRun& run) {
  if (!InWordPerfectDirectory(run.current_dir) || !SafeOnBatchLine(run.file_name)) {
    ClearKeyBar(console, scr);
    screen::SelectColours(console, scr, ColourRole::kValue);
    console.GotoXY(4, 1);
    console.ClrEol();
    console.Write("IF YOU ARE USING WORDPERFECT 5.0/5.1 SEE MANUAL BEFORE USING MERGE FILE");
    // The message stays above the prompt.
    screen::WaitForSpaceBar(console, scr, 25, 2);
    ClearKeyBar(console, scr);
    return;
  }
  ClearKeyBar(console, scr);
  screen::SelectColours(console, scr, ColourRole::kValue);
  console.GotoXY(18, 1);
  console.ClrEol();
  console.Write("Converting Merge File to WP50 or WP51 Format");
  screen::SelectColours(console, scr, ColourRole::kHeading);
  console.ClrEol();
  console.Refresh();
  // EndWithBatch clears the screen, so this second is the user's time to read the message.
  console.Delay(1000);
  EndWithBatch(console, scr, list, ConversionBatchLines(run.file_name), "ConvertMergeFile");
}

void ReturnToHostBatch(con::Console& console, screen::ScreenState& scr, store::ListFileSet& list) {
  EndWithBatch(console, scr, list, ReturnBatchLines(), "ReturnToHostBatch");
}

}  // namespace output
