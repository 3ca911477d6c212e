// Reindexing a list and the catalog. Every slot is read once in slot order;
// a slot whose status field is not zero lies on the free chain and is skipped.
#include "lists/reindex.h"

#include <cstdio>

#include "engine/engine_state.h"
#include "records/address_record.h"
#include "records/record_form.h"
#include "records/record_keys.h"
#include "screen/beep.h"
#include "screen/colours.h"
#include "screen/screen_text.h"
#include "screen/title_panel.h"
#include "screen/windows.h"
#include "shell/catalog.h"
#include "shell/list_files.h"

namespace lists {

using screen::ColourRole;

namespace {

bool IsLive(const records::AddressRecord& record) {
  return record.Status[0] == 0 && record.Status[1] == 0 && record.Status[2] == 0 &&
         record.Status[3] == 0;
}

}  // namespace

void Reindex(con::Console& console, shell::SessionState& session) {
  screen::ScreenState& scr = session.screen;
  shell::ListFileSet& list = session.shell.list;
  std::string_view path = session.shell.list_path.View();

  screen::SelectWholeScreen(console);
  screen::SelectColours(console, scr, ColourRole::kHeading);
  console.ClrScr();
  screen::DrawTitlePanel(console, scr, path);
  screen::SelectKeyBarWindow(console);
  console.ClrScr();
  screen::SelectWorkArea(console);
  console.ClrScr();
  screen::WriteAt(console, scr, 1, 2, ColourRole::kNormal,
                  "DO NOT INTERRUPT RECORD REINDEXING - IF INTERRUPTED SEE MANUAL");
  screen::WriteAt(console, scr, 12, 12, ColourRole::kNormal, "Reindexing Record No.: ");

  records::ClearRecord(session.record.record);
  engine::RemoveIndex(list.name);
  engine::RemoveIndex(list.mark);
  engine::RemoveIndex(list.office);
  engine::RemoveIndex(list.home);
  engine::RemoveIndex(list.zip);
  shell::MakeListIndexes(list, path);

  int32_t slots = engine::RecSlots(list.data);
  for (int32_t n = 1; n < slots; ++n) {
    char number[16];
    std::snprintf(number, sizeof number, "%9d", static_cast<int>(n));
    screen::WriteAt(console, scr, 12, 12, ColourRole::kHeading, "Reindexing Record No.: ");
    screen::WriteAt(console, scr, screen::kAtCursor, 12, ColourRole::kValue, number);
    engine::GetRec(list.data, n, &session.record.record);
    if (IsLive(session.record.record)) {
      records::BuildKeys(session.record);
      shell::AddRecordKeys(list, n, session.record.keys);
    }
  }

  screen::SelectColours(console, scr, ColourRole::kHeading);
  screen::Beep(console);
  screen::WriteAt(console, scr, 12, 15, ColourRole::kHeading, "INDEXING FINISHED SUCCESSFULLY");
  console.Refresh();

  shell::CloseListFiles(list);
  shell::OpenListFiles(console, session);
  records::DrawRecordForm(console, scr);
}

void RebuildListIndexes(con::Console& console, shell::SessionState& session) {
  screen::DrawTitlePanel(console, session.screen, session.shell.list_path.View());
  shell::MakeListIndexes(session.shell.list, session.shell.list_path.View());
  Reindex(console, session);
}

void RebuildCatalogIndex(con::Console& console, shell::SessionState& session) {
  screen::ScreenState& scr = session.screen;
  shell::CatalogState& catalog = session.shell.catalog;
  shell::ClearCatalogEntry(catalog.entry);

  screen::SelectWholeScreen(console);
  screen::SelectColours(console, scr, ColourRole::kHeading);
  console.ClrScr();
  screen::DrawTitlePanel(console, scr, session.shell.list_path.View());
  screen::SelectWorkArea(console);
  console.ClrScr();
  screen::WriteAt(console, scr, 12, 12, ColourRole::kValue, "Please Wait .....");
  console.Refresh();

  engine::CloseIndex(catalog.index);
  engine::MakeIndex(catalog.index, shell::kCatalogIndexFile, shell::kCatalogKeyLength, 0);
  int32_t slots = engine::RecSlots(catalog.file);
  for (int32_t n = 1; n < slots; ++n) {
    shell::GetCatalogEntry(catalog, n);
    if (catalog.entry.IsLive()) {
      KeyString key(catalog.entry.DosName.View());
      engine::AddKey(catalog.index, n, key);
      engine::FlushIndex(catalog.index);
    }
  }
  screen::SelectColours(console, scr, ColourRole::kClearing);
}

}  // namespace lists
