// The import screen and the import itself. The file is opened exactly where
// the user typed it; records added before a line not in the format stay, and
// are flushed like those of a complete import.
#include "output/ascii_import.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/data_file.h"
#include "output/ascii_format.h"
#include "records/record_keys.h"
#include "screen/beep.h"
#include "screen/colours.h"
#include "screen/edit_field.h"
#include "screen/key_bar_messages.h"
#include "screen/screen_text.h"
#include "screen/title_panel.h"
#include "screen/today.h"
#include "screen/windows.h"
#include "store/index_rebuild.h"
#include "store/list_files.h"

namespace output {

using screen::ColourRole;

namespace {

constexpr std::string_view kReading = "Reading ASCII merge file: ";
constexpr std::string_view kNotFound = " FILE NOT FOUND";
constexpr std::string_view kIncompatible = " INCOMPATIBLE FILE FORMAT - SEE MANUAL";
constexpr std::string_view kBell = "\x07";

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

// What was added before the line that stopped an import, and where it is.
std::string StoppedAtText(const ImportResult& result) {
  char text[96];
  std::snprintf(text, sizeof text, "%ld RECORDS ADDED - LINE %lld IS NOT IN THE FORMAT",
                static_cast<long>(result.added), static_cast<long long>(result.stopped_at));
  return text;
}

}  // namespace

ImportResult ImportRecords(textfile::TextReader& file, store::StoreState& store,
                           records::RecordState& rec, std::string_view today,
                           const std::function<void(int32_t)>& progress) {
  ImportResult result;
  records::RecordState& state = rec;
  records::AddressRecord& record = state.record;
  store::ListFileSet& list = store.list;
  std::string line;
  line.reserve(kLongestAsciiLine + 2);
  // Into a list without records the keys are not added one by one: the
  // indexes are built from the data file once the records are in, as a
  // reindex builds them.
  const bool build_after = engine::LiveRecs(list.data) == 0;
  auto build_indexes = [&] {
    if (!build_after || result.added == 0) return;
    records::RecordState work;
    store::ReindexList(list, store.list_path.View(), work, [](int32_t) {});
  };
  for (bool first = true; first || !file.AtEnd(); first = false) {
    records::ClearRecord(record);
    file.ReadLine(line, kLongestImportLine);
    ++result.stopped_at;
    if (!InAsciiFormat(line)) {
      result.incompatible = true;
      build_indexes();
      return result;
    }
    ReadAsciiLine(line, record);
    if (record.RecordStarted.Empty()) record.RecordStarted.Assign(today);
    if (record.FileMark.Empty()) record.FileMark.Assign("N");
    records::SetRecordStatus(record, 0);

    engine::DataRef ref = 0;
    engine::AddRec(list.data, ref, &record);
    state.current = ref;
    if (!build_after) {
      records::BuildKeys(state);
      store::AddRecordKeys(list, ref, state.keys);
    }
    ++result.added;
    if (progress) progress(result.added);
  }
  build_indexes();
  result.stopped_at = 0;
  return result;
}

void ImportAscii(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                 records::RecordState& rec) {
  std::string_view list_path = store.list_path.View();
  screen::SelectWholeScreen(console);
  screen::SelectColours(console, scr, ColourRole::kClearing);
  console.ClrScr();
  screen::DrawTitlePanel(console, scr, list_path);
  screen::RefreshToday(scr.today);

  screen::SelectWorkArea(console);
  screen::SelectColours(console, scr, ColourRole::kHeading);
  console.ClrScr();
  screen::WriteAt(
      console, scr, 1, 6, ColourRole::kHeading,
      "Enter ASCII File Name Including Full Path Name [Example: C:\\Dbases\\longlist.asc]");
  screen::SelectColours(console, scr, ColourRole::kValue);
  // The name is kept as typed: file names here tell capitals from small
  // letters. Whatever key ends the editing, the import goes on.
  CountedString<60> name;
  screen::EditField(console, scr, name, 60, 10, 7, false, false);

  int col = CentredColumn(kReading.size() + name.Length());
  console.GotoXY(col, 8);
  console.Write(kReading);
  screen::WriteAt(console, scr, screen::kAtCursor, 8, ColourRole::kValue, name.View());
  console.Write("\r\n");
  screen::SelectColours(console, scr, ColourRole::kHeading);
  screen::Beep(console);
  console.Refresh();

  textfile::TextReader file;
  if (file.Open(name.View(), "ImportAscii") != dos::kOk) {
    ShowFileMessage(console, scr, name.View(), kNotFound, true);
    return;
  }

  screen::SelectWholeScreen(console);
  screen::SelectColours(console, scr, ColourRole::kClearing);
  console.ClrScr();
  screen::DrawTitlePanel(console, scr, list_path);
  screen::SelectWorkArea(console);

  ImportResult result = ImportRecords(file, store, rec, scr.today.sort.View(), [&](int32_t n) {
    char number[16];
    std::snprintf(number, sizeof number, "%7d", static_cast<int>(n));
    // The label in the colours in force: the title panel's the first time.
    console.GotoXY(10, 10);
    console.Write("Add Record No.:");
    screen::WriteAt(console, scr, screen::kAtCursor, 10, ColourRole::kValue, number);
    screen::SelectColours(console, scr, ColourRole::kHeading);
  });
  if (result.incompatible) {
    ShowFileMessage(console, scr, name.View(), kIncompatible, false, StoppedAtText(result));
  }

  store::FlushListFiles(store.list);
  file.CloseChecked("ImportAscii");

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
