// The import screen. The file is opened where the user typed it (a path of
// up to 255 characters, a leading ~/ for the home directory); records added
// before a line not in the format stay, and are flushed like those of a
// complete import.
#include "listing_screens/import_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "jobs/ascii_import.h"
#include "jobs/contact_import.h"
#include "jobs/import_log.h"
#include "jobs/output_files.h"
#include "platform/utf8_to_cp437.h"
#include "record_data/today.h"
#include "screen/beep.h"
#include "screen/colours.h"
#include "screen/edit_field.h"
#include "screen/key_bar_messages.h"
#include "screen/screen_text.h"
#include "screen/title_panel.h"
#include "screen/windows.h"
#include "store/list_files.h"

namespace output {

using screen::ColourRole;

namespace {

constexpr std::string_view kReading = "Reading ASCII merge file: ";
constexpr std::string_view kNotFound = " FILE NOT FOUND";
constexpr std::string_view kIncompatible = " INCOMPATIBLE FILE FORMAT - SEE MANUAL";
constexpr std::string_view kBell = "\x07";

// The longest path the prompt takes, and the cells of its field, which
// scroll.
constexpr int kPathCapacity = 255;
constexpr int kPathWidth = 60;

// The path as typed, with a leading "~/" as the home directory ($HOME); as
// typed when there is no home directory to put there.
std::string ExpandHome(std::string_view typed) {
  if (typed.substr(0, 2) != "~/") return std::string(typed);
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return std::string(typed);
  std::string path(home);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path == "/") path.clear();
  return path + std::string(typed.substr(1));
}

// The column that centres a text of length on the 80-column row.
int CentredColumn(size_t length) {
  long col = (80 - static_cast<long>(length)) / 2;
  return static_cast<int>(std::max(col, 1L));
}

// The name in the value colours and the message with a bell in the heading
// colours, centred on row 8 of a cleared work area (the not-found message
// counts its bell in the centring, the format message does not), and a
// detail line centred on row 10 when there is one.
void ShowFileMessage(con::Console& console, const screen::ScreenState& scr, std::string_view name,
                     std::string_view message, bool centre_with_bell,
                     std::string_view detail = {}) {
  screen::SelectWorkArea(console);
  console.ClrScr();
  int col = CentredColumn(name.size() + message.size() + (centre_with_bell ? kBell.size() : 0));
  screen::WriteAt(console, scr, col, 8, ColourRole::kValue, name);
  screen::WriteAt(console, scr, screen::kAtCursor, 8, ColourRole::kHeading,
                  std::string(message) + std::string(kBell));
  if (!detail.empty()) {
    screen::WriteAt(console, scr, CentredColumn(detail.size()), 10, ColourRole::kHeading, detail);
  }
  screen::PressSpaceToContinue(console, scr);
}

// The summary of the import centred on row 8 of a cleared work area, the
// names of what was not used below it, and where the details are.
void ShowCounts(con::Console& console, const screen::ScreenState& scr, std::string_view summary,
                const std::vector<std::string>& not_used) {
  screen::SelectWorkArea(console);
  console.ClrScr();
  screen::WriteAt(console, scr, CentredColumn(summary.size()), 8, ColourRole::kValue, summary);
  if (!not_used.empty()) {
    std::string names = "Not used:";
    for (const std::string& n : not_used) names += " " + n + (&n == &not_used.back() ? "" : ",");
    // The screen shows code page 437; the names are UTF-8.
    names = cp437::FromUtf8Transliterated(names);
    if (names.size() > 78) names = names.substr(0, 75) + "...";
    screen::WriteAt(console, scr, CentredColumn(names.size()), 10, ColourRole::kHeading, names);
  }
  constexpr std::string_view kDetails = "The details are in ASCII\\IMPORT.LOG";
  screen::WriteAt(console, scr, CentredColumn(kDetails.size()), 12, ColourRole::kHeading, kDetails);
  screen::PressSpaceToContinue(console, scr);
}

// What was added before the line that stopped an import, and where it is.
std::string StoppedAtText(const ImportResult& result) {
  char text[96];
  std::snprintf(text, sizeof text, "%ld RECORDS ADDED - LINE %lld IS NOT IN THE FORMAT",
                static_cast<long>(result.added), static_cast<long long>(result.stopped_at));
  return text;
}

}  // namespace

void ImportAscii(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                 records::RecordState& rec) {
  std::string_view list_path = store.list_path.View();
  screen::SelectWholeScreen(console);
  screen::SelectColours(console, scr, ColourRole::kClearing);
  console.ClrScr();
  screen::DrawTitlePanel(console, scr, list_path);
  records::RefreshToday(scr.today);

  screen::SelectWorkArea(console);
  screen::SelectColours(console, scr, ColourRole::kHeading);
  console.ClrScr();
  screen::WriteAt(
      console, scr, 1, 6, ColourRole::kHeading,
      "Enter ASCII File Name Including Full Path Name [Example: C:\\Dbases\\longlist.asc]");
  screen::SelectColours(console, scr, ColourRole::kValue);
  // The name is kept as typed: file names here tell capitals from small
  // letters. Whatever key ends the editing, the import goes on.
  std::string typed;
  screen::EditField(console, scr, screen::FieldRef(typed, kPathCapacity), kPathWidth, 10, 7, false,
                    false, {.capacity = kPathCapacity});
  const std::string path = ExpandHome(typed);
  const std::string_view name = path;

  int col = CentredColumn(kReading.size() + name.size());
  console.GotoXY(col, 8);
  console.Write(kReading);
  screen::WriteAt(console, scr, screen::kAtCursor, 8, ColourRole::kValue, name);
  console.Write("\r\n");
  screen::SelectColours(console, scr, ColourRole::kHeading);
  screen::Beep(console);
  console.Refresh();

  // A .csv or .vcf file is read as what its extension says; any other in
  // the list's own format, as UTF-8 when it is valid UTF-8 beyond ASCII.
  ImportFormat format = FormatOfFile(name);
  ImportOptions options;
  if (format == ImportFormat::kAscii) options.utf8 = FileIsUtf8(name);
  textfile::TextReader file;
  dos::Handle handle = dos::kNoHandle;
  uint16_t code = format == ImportFormat::kAscii ? file.Open(name, "ImportAscii")
                                                 : dos::Open(name, dos::OpenMode::kRead, handle);
  if (code != dos::kOk) {
    ShowFileMessage(console, scr, name, kNotFound, true);
    return;
  }

  screen::SelectWholeScreen(console);
  screen::SelectColours(console, scr, ColourRole::kClearing);
  console.ClrScr();
  screen::DrawTitlePanel(console, scr, list_path);
  screen::SelectWorkArea(console);

  ImportLog log(name, CurrentDosName(store));
  auto progress = [&](int32_t n) {
    char number[16];
    std::snprintf(number, sizeof number, "%7d", static_cast<int>(n));
    // The label in the colours in force: the title panel's the first time.
    console.GotoXY(10, 10);
    console.Write("Add Record No.:");
    screen::WriteAt(console, scr, screen::kAtCursor, 10, ColourRole::kValue, number);
    screen::SelectColours(console, scr, ColourRole::kHeading);
  };
  std::string_view today = scr.today.sort.View();
  ImportResult result =
      format == ImportFormat::kAscii
          ? ImportRecords(file, store, rec, today, progress, &log.Report(), options)
          : ImportContacts(format, FileBytes(handle, "ImportContacts"), store, rec, today, progress,
                           &log.Report(), options, SourceFileOf(handle));
  if (result.incompatible) {
    ShowFileMessage(console, scr, name, kIncompatible, false, StoppedAtText(result));
  }
  const exchange::ImportCounts& counts = log.Report().Counts();
  std::string summary = exchange::Counted(result.added, "record", "records") + " added to " +
                        CurrentDosName(store) + exchange::CountsSuffix(counts);
  log.Finish(summary);
  // The import's counts when there is more to say than the running count
  // showed: always for an address-book file, for the list's own format only
  // when something was not kept as it came.
  if (format != ImportFormat::kAscii || !exchange::CountsSuffix(counts).empty() ||
      !counts.not_used.empty()) {
    ShowCounts(console, scr, summary, counts.not_used);
  }

  store::FlushListFiles(store.list);
  if (format == ImportFormat::kAscii) {
    file.CloseChecked("ImportAscii");
  } else {
    dos::Close(handle);
  }

  screen::SelectKeyBarWindow(console);
  screen::SelectColours(console, scr, ColourRole::kClearing);
  console.ClrScr();
  screen::SelectColours(console, scr, ColourRole::kAttention);
  screen::Beep(console);
  console.GotoXY(21, 2);
  console.Write("All Finished with Task - Wait one...");
  console.Refresh();
  console.Delay(screen::kMessagePauseMs);
  screen::SelectKeyBarWindow(console);
  screen::SelectColours(console, scr, ColourRole::kClearing);
  console.ClrScr();
}

}  // namespace output
