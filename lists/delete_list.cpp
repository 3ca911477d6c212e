// Deleting a list: the number prompt, the confirmation that shows the list
// with its own record count, and the report of any file the store could not
// erase when it deleted the list and its catalog entry.
#include "lists/delete_list.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/data_file.h"
#include "engine/file_layout.h"
#include "platform/dos_files.h"
#include "screen/beep.h"
#include "screen/colours.h"
#include "screen/key_bar_messages.h"
#include "screen/keyboard.h"
#include "screen/screen_text.h"
#include "screen/title_panel.h"
#include "screen/windows.h"
#include "store/catalog.h"
#include "store/current_list.h"
#include "store/list_files.h"
#include "store/list_lifecycle.h"

namespace lists {

using screen::ColourRole;
using screen::kAtCursor;
using screen::ScreenText;

namespace {

constexpr ColourRole kNormal = ColourRole::kNormal;
constexpr ColourRole kValue = ColourRole::kValue;
constexpr int kPauseMs = 700;

// The confirmation's heading at column 2 of work-area rows 4 and 5.
constexpr ScreenText kConfirmHeading[] = {
    {2, 4, kNormal, "#"},
    {kAtCursor, 4, kNormal, " "},
    {kAtCursor, 4, kValue, " MAIL LIST FILE DESCRIPTION             "},
    {kAtCursor, 4, kNormal, " "},
    {kAtCursor, 4, kValue, "DOS FILE MAME"},
    {kAtCursor, 4, kNormal, " "},
    {kAtCursor, 4, kValue, " NUMBER OF RECS."},
    {2, 5, kNormal, HeadingRule<1, 40, 13, 16>::kText},
};

// Takes a single key without Enter, which is enough because a page numbers its lists from 0 to 9.
// An empty result means the key named no line of the page shown.
std::optional<int> AskListNumber(con::Console& console, const screen::ScreenState& state,
                                 const CatalogPage& page) {
  screen::SelectKeyBarWindow(console);
  screen::SelectColours(console, state, ColourRole::kHeading);
  console.ClrScr();
  screen::WriteAt(console, state, 24, 3, ColourRole::kHeading, "ENTER NUMBER OF FILE TO DELETE ");
  screen::Beep(console);
  console.Refresh();
  int key = screen::ReadPromptKey(console);
  // The upper bound is the count of lines listed, not 9: with four lists on the page, 0 to 3 are
  // accepted and 4 is turned down like a letter.
  if (key < '0' || key > '9' || key - '0' >= page.count) return std::nullopt;
  return key - '0';
}

// The record count of the list in the entry buffer: the open control block's
// when it is the current list, else what its data file's header says.
std::string RecordCountText(const store::StoreState& store) {
  const store::CatalogEntry& entry = store.catalog.entry;
  const CountedString<35> path = store::ListPathOf(entry.DosName.View());
  std::optional<int32_t> count;
  // Choosing a line loads only the entry buffer, so the list path still names the current list
  // here. The handle is tested too, because that list's files may be closed, and then the header
  // on disk is read instead.
  if (path == store.list_path && store.list.data.Handle != dos::kNoHandle) {
    count = engine::LiveRecs(store.list.data);
  } else {
    count = StoredRecordCount(path.View());
  }
  char text[16];
  if (count) {
    std::snprintf(text, sizeof text, "%10ld", static_cast<long>(*count));
  } else {
    // An unknown count shows as ten blanks, as wide as a number, and does not stop the deletion: a
    // list whose data file is missing can still be removed.
    std::snprintf(text, sizeof text, "%10s", "");
  }
  return text;
}

// Expects the chosen list in the catalog's entry buffer, where SelectListEntry puts it. The count
// is written at the cursor, so it must directly follow WriteListLine.
void ShowEntry(con::Console& console, const screen::ScreenState& scr,
               const store::StoreState& store, int n) {
  screen::SelectWorkArea(console);
  console.ClrScr();
  screen::DrawScreenTexts(console, scr, kConfirmHeading);
  WriteListLine(console, scr, 6, n, store.catalog.entry);
  console.Write("  ");
  console.Write(RecordCountText(store));
}

// Names the files that are left, and waits until the user has seen it.
void ReportFilesLeft(con::Console& console, const screen::ScreenState& state,
                     std::string_view list_path, const std::vector<std::string_view>& failed) {
  std::string text = "COULD NOT ERASE ";
  text += list_path;
  for (std::string_view extension : failed) {
    text += ' ';
    text += extension;
  }
  screen::SelectKeyBarWindow(console);
  screen::SelectColours(console, state, ColourRole::kClearing);
  console.ClrScr();
  screen::WriteAt(console, state, 12, 3, kValue, text);
  // The wait comes before ShowDeleted clears the same window, which would otherwise wipe the names
  // at once.
  screen::WaitForSpaceBar(console, state, 25, 4);
}

void ShowDeleted(con::Console& console, const screen::ScreenState& state) {
  screen::SelectKeyBarWindow(console);
  screen::SelectColours(console, state, kNormal);
  console.ClrScr();
  screen::WriteAt(console, state, 34, 3, kNormal, "FILE DELETED");
  screen::Beep(console);
  screen::SelectColours(console, state, ColourRole::kHeading);
  console.ClrScr();
  screen::WriteAt(console, state, 24, 4, kValue, "RETURNING TO FIRST FILE ON LIST");
  screen::Beep(console);
  console.Refresh();
  console.Delay(kPauseMs);
  screen::SelectColours(console, state, ColourRole::kClearing);
  console.ClrScr();
}

}  // namespace

std::optional<int32_t> StoredRecordCount(std::string_view list_path) {
  dos::Handle handle = dos::kNoHandle;
  if (dos::Open(store::ListFileName(list_path, ".DAT"), dos::OpenMode::kRead, handle) != dos::kOk) {
    return std::nullopt;
  }
  uint8_t header[engine::kHeaderFieldBytes] = {};
  size_t done = 0;
  int64_t size = 0;
  // A file shorter than the header gives a short read and counts as a failure. The result is kept
  // in a flag so that the handle is closed on every path before anything is returned.
  const bool read = dos::Read(handle, header, sizeof header, done) == dos::kOk &&
                    done == sizeof header && dos::FileSize(handle, size) == dos::kOk;
  dos::Close(handle);
  const engine::FileHeader fields = engine::DecodeHeader(header);
  if (!read || fields.RecSize != store::kListRecordSize) return std::nullopt;
  // Whole records in the file, less the free ones and one more that is not counted as live. A file
  // 13 records long with 2 free gives 13 - 2 - 1 = 10; a partial record at the end is dropped by
  // the division.
  const int64_t live = size / store::kListRecordSize - fields.FreeCount - 1;
  // An empty file or a free count larger than the file would come out below zero, so no count is
  // given.
  if (live < 0) return std::nullopt;
  return static_cast<int32_t>(live);
}

FilesOutcome DeleteList(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                        records::RecordState& rec, CatalogPage& page) {
  store::CatalogState& catalog = store.catalog;

  store::ClearCatalogEntry(catalog.entry);
  std::optional<int> n = AskListNumber(console, scr, page);
  // Only the key bar has been overwritten so far, so showing again is enough and the listing keeps
  // its page.
  if (!n || !SelectListEntry(store, page, *n)) return FilesOutcome::kShowAgain;

  // Checked before the confirmation, since UseFirstList needs a remaining list to open. The
  // message replaces the listing, hence the start over, which rebuilds the index and lists the
  // first page.
  if (engine::LiveRecs(catalog.file) == 1) {
    screen::SelectWorkArea(console);
    console.ClrScr();
    screen::WriteAt(console, scr, 26, 3, kNormal, "YOU MAY NOT DELETE ALL FILES");
    screen::Beep(console);
    console.Refresh();
    console.Delay(kPauseMs);
    return FilesOutcome::kStartOver;
  }

  ShowEntry(console, scr, store, *n);
  screen::SelectKeyBarWindow(console);
  console.ClrScr();
  console.GotoXY(18, 3);
  console.Write("DELETE ABOVE FILE? Y/[N]?");
  screen::Beep(console);
  console.Refresh();
  int answer = screen::ReadPromptKey(console);
  if (answer == 'N') screen::DrawTitlePanel(console, scr, store.list_path.View());
  // Every key but Y counts as no, in keeping with the N offered as default.
  if (answer != 'Y') return FilesOutcome::kStartOver;

  // Files that could not be erased are reported but do not halt the sequence: the first list is
  // opened either way.
  const std::vector<std::string_view> failed = store::DeleteListAndEntry(store);
  if (!failed.empty()) ReportFilesLeft(console, scr, store.list_path.View(), failed);
  ShowDeleted(console, scr);

  UseFirstList(console, scr, store, rec, page);
  return FilesOutcome::kMainMenu;
}

}  // namespace lists
