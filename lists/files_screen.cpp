// The files screen's listing, key-bar table and loop. The listing walks
// the catalog index in DOS-name order, ten lists a page, from wherever the
// previous page stopped.
#include "lists/files_screen.h"

#include <cstdio>
#include <string>

#include "engine/engine_state.h"
#include "lists/add_list.h"
#include "lists/delete_list.h"
#include "lists/reindex.h"
#include "record_data/record_keys.h"
#include "records/record_form.h"
#include "screen/colours.h"
#include "screen/command_reader.h"
#include "screen/help_viewer.h"
#include "screen/key_bar_table.h"
#include "screen/keyboard.h"
#include "screen/screen_text.h"
#include "screen/title_panel.h"
#include "screen/windows.h"
#include "store/catalog.h"
#include "store/current_list.h"
#include "store/list_files.h"

namespace lists {

using screen::ColourRole;
using screen::kAtCursor;
using screen::ScreenText;

namespace {

constexpr ColourRole kWord = ColourRole::kLabel;
constexpr ColourRole kNormal = ColourRole::kNormal;
constexpr ColourRole kValue = ColourRole::kValue;

// The listing's heading, at column 2 of work-area rows 2 and 3; the
// underline is code page 437's 196 under each heading word.
constexpr ScreenText kListingHeading[] = {
    {2, 2, kNormal, "#"},
    {kAtCursor, 2, kNormal, " "},
    {kAtCursor, 2, kValue, " MAIL LIST FILE DESCRIPTION             "},
    {kAtCursor, 2, kNormal, " "},
    {kAtCursor, 2, kValue, "DOS FILE NAME"},
    {2, 3, kNormal, HeadingRule<1, 40, 13>::kText},
};

using screen::CellPart;
using screen::KeyCell;

// The key bar: each cell's words (hot letters in braces) and the key a
// click on it stands for. The page cell's words show only while the catalog
// holds more lists than one page; a click there answers either way.
constexpr KeyCell kFilesCells[] = {
    {1, CellPart::kUpper, screen::kHelpCell, {"{F1}-Help"}},
    {1, CellPart::kLower, 'R', {"", "", "{R}eturn"}},
    {2, CellPart::kWhole, screen::kNoClick, {"Enter ", "File #", "to use."}},
    {3, CellPart::kWhole, 'A', {"{A}dd", "New File"}},
    {4, CellPart::kWhole, 'D', {"{D}elete", "File"}},
    {7, CellPart::kWhole, kPageCell, {"{PgDn}", "List", "More"}, ColourRole::kLabel, true},
};

// The ten listing rows (screen rows 7 to 16), in 0-based mouse cells.
constexpr screen::HotZone kListingZones[] = {
    {6, 6, 1, 55, '0'},   {7, 7, 1, 55, '1'},   {8, 8, 1, 55, '2'},   {9, 9, 1, 55, '3'},
    {10, 10, 1, 55, '4'}, {11, 11, 1, 55, '5'}, {12, 12, 1, 55, '6'}, {13, 13, 1, 55, '7'},
    {14, 14, 1, 55, '8'}, {15, 15, 1, 55, '9'},
};

constexpr screen::KeyBar kFilesBar{screen::KeyBarFrame::kMenu, kFilesCells, kListingZones};

// A right click leaves as R does; both buttons, or a click on no zone, show
// the screen again.
constexpr screen::MouseRules kFilesMouse{.right_click = screen::MouseAnswer::kLeave,
                                         .both_buttons = screen::MouseAnswer::kShowAgain,
                                         .missed_click = screen::MouseAnswer::kShowAgain};

void DrawFilesKeyBar(con::Console& console, screen::ScreenState& scr, store::StoreState& store) {
  bool more_than_a_page = engine::LiveRecs(store.catalog.file) > kListsPerPage;
  screen::DrawKeyBar(console, scr, kFilesBar, more_than_a_page);
}

void ClearWorkArea(con::Console& console) {
  screen::SelectWorkArea(console);
  console.ClrScr();
}

// Leaving with R, Esc or a right click: the current list stays current.
FilesOutcome LeaveFilesScreen(con::Console& console, screen::ScreenState& scr,
                              store::StoreState& store) {
  screen::DrawTitlePanel(console, scr, store.list_path.View());
  ClearWorkArea(console);
  store::CloseCatalog(store.catalog);
  records::DrawRecordForm(console, scr);
  return FilesOutcome::kMainMenu;
}

FilesOutcome UseListNumber(con::Console& console, screen::ScreenState& scr,
                           store::StoreState& store, records::RecordState& rec,
                           const CatalogPage& page, int n) {
  // The entry is read before the current list is closed, so that a name the
  // index lacks leaves everything as it was.
  if (!SelectListEntry(store, page, n)) return FilesOutcome::kShowAgain;
  store::CloseListFiles(store.list);
  ClearWorkArea(console);
  UseSelectedList(console, scr, store, rec);
  return FilesOutcome::kMainMenu;
}

// One showing of the screen: the key bar, one key or click, its command.
FilesOutcome FilesScreenPass(con::Console& console, screen::ScreenState& scr,
                             store::StoreState& store, records::RecordState& rec,
                             CatalogPage& page) {
  DrawFilesKeyBar(console, scr, store);
  screen::Command command = screen::ReadCommand(console, scr.mouse, kFilesBar, kFilesMouse);
  switch (command.kind) {
    case screen::Command::Kind::kLeave:
      return LeaveFilesScreen(console, scr, store);
    case screen::Command::Kind::kShowAgain:
      return FilesOutcome::kShowAgain;
    case screen::Command::Kind::kExtended:
      if (command.code == con::scan::kF1) {
        FilesHelp(console, scr, store, page);
      } else if (command.code == con::scan::kPgDn) {
        ListCatalogPage(console, scr, store, page);
      }
      return FilesOutcome::kShowAgain;
    case screen::Command::Kind::kKey:
      break;
  }
  int key = command.code;
  if (key >= '0' && key <= '9') return UseListNumber(console, scr, store, rec, page, key - '0');
  switch (key) {
    case 'A':
      return AddList(console, scr, store, rec, page);
    case 'D':
      return DeleteList(console, scr, store, rec, page);
    case 'R':
    case screen::kEsc:
      return LeaveFilesScreen(console, scr, store);
    case screen::kHelpCell:
      FilesHelp(console, scr, store, page);
      return FilesOutcome::kShowAgain;
    case kPageCell:
      ListCatalogPage(console, scr, store, page);
      return FilesOutcome::kShowAgain;
    default:
      return FilesOutcome::kShowAgain;
  }
}

// The start, and every start over: a fresh index and the first page.
void StartFilesScreen(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                      CatalogPage& page) {
  page = CatalogPage{};
  store::ClearCatalogEntry(store.catalog.entry);
  ClearWorkArea(console);
  RebuildCatalogIndex(console, scr, store);
  ListCatalogPage(console, scr, store, page);
}

}  // namespace

void FilesScreen(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                 records::RecordState& rec) {
  if (!store.catalog.open) store::OpenCatalog(store.catalog);
  CatalogPage page;
  FilesOutcome outcome = FilesOutcome::kStartOver;
  while (outcome != FilesOutcome::kMainMenu) {
    if (outcome == FilesOutcome::kStartOver) StartFilesScreen(console, scr, store, page);
    outcome = FilesScreenPass(console, scr, store, rec, page);
  }
}

void WriteListLine(con::Console& console, const screen::ScreenState& state, int row, int number,
                   const store::CatalogEntry& entry) {
  std::string description = records::PadRight(entry.Description.View(), store::kDescriptionWidth);
  char name[16];
  std::snprintf(name, sizeof name, "%8.*s", static_cast<int>(entry.DosName.Length()),
                entry.DosName.chars);
  screen::WriteAt(console, state, 2, row, kValue, std::to_string(number));
  screen::WriteAt(console, state, kAtCursor, row, kWord, " ");
  console.Write(description);
  console.Write(" ");
  console.Write(name);
  console.Write(".DAT");
}

void ListCatalogPage(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                     CatalogPage& page) {
  store::CatalogState& catalog = store.catalog;
  page.count = 0;
  ClearWorkArea(console);
  screen::DrawScreenTexts(console, scr, kListingHeading);
  while (page.count < kListsPerPage) {
    engine::DataRef ref = 0;
    KeyString key;
    engine::NextKey(catalog.index, ref, key);
    if (!engine::EngineOk()) break;
    store::GetCatalogEntry(catalog, ref);
    if (!catalog.entry.IsLive()) continue;
    WriteListLine(console, scr, page.count + 4, page.count, catalog.entry);
    page.dos_names[page.count] = catalog.entry.DosName;
    ++page.count;
  }
  console.Refresh();
}

bool SelectListEntry(store::StoreState& store, const CatalogPage& page, int n) {
  if (n < 0 || n >= page.count) return false;
  store::CatalogState& catalog = store.catalog;
  KeyString key(page.dos_names[n].View());
  engine::DataRef ref = 0;
  engine::FindKey(catalog.index, ref, key);
  if (!engine::EngineOk()) return false;
  store::GetCatalogEntry(catalog, ref);
  return true;
}

void FilesHelp(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
               CatalogPage& page) {
  screen::ShowHelpTopics(console, scr, {"{601}", "{602}"});
  screen::DrawTitlePanel(console, scr, store.list_path.View());
  ListCatalogPage(console, scr, store, page);
}

void UseSelectedList(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                     records::RecordState& rec) {
  store::WriteCurrentListName(store);
  OpenCurrentList(console, scr, store, rec);
  store::CloseCatalog(store.catalog);
  screen::DrawTitlePanel(console, scr, store.list_path.View());
  ClearWorkArea(console);
  records::DrawRecordForm(console, scr);
}

void UseFirstList(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                  records::RecordState& rec, CatalogPage& page) {
  // A search for the new name may have left the position anywhere.
  engine::RewindIndex(store.catalog.index);
  ListCatalogPage(console, scr, store, page);
  SelectListEntry(store, page, 0);
  UseSelectedList(console, scr, store, rec);
}

}  // namespace lists
