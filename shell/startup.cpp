// Start-up: directories, catalog, current list.
#include "shell/startup.h"

#include "engine/engine_state.h"
#include "lists/reindex.h"
#include "platform/dos_files.h"
#include "shell/catalog.h"
#include "shell/current_list.h"
#include "shell/data_file_repair.h"
#include "shell/list_files.h"
#include "shell/open_marker.h"

namespace shell {

void DetectDisplay(con::Console& console, screen::ScreenState& state) {
  state.colour = console.VideoMode() != con::kMonoTextMode;
}

void PrepareCatalog(con::Console& console, SessionState& session) {
  CatalogState& catalog = session.shell.catalog;
  // A marker left by the last run: the catalog's header may name slots that
  // were reused since; its chain and index are rebuilt before any write.
  const bool left_open = MarkerExists(kCatalogMarkerBase);
  SetMarker(kCatalogMarkerBase);
  engine::OpenFile(catalog.file, kCatalogDataFile, kCatalogRecordSize);
  if (engine::EngineOk() && left_open) {
    RebuildFreeChain(catalog.file);
    engine::MakeIndex(catalog.index, kCatalogIndexFile, kCatalogKeyLength, 0);
    lists::RebuildCatalogIndex(console, session);
  } else if (engine::EngineOk()) {
    engine::OpenIndex(catalog.index, kCatalogIndexFile, kCatalogKeyLength, 0);
  } else {
    engine::MakeFile(catalog.file, kCatalogDataFile, kCatalogRecordSize);
    engine::MakeIndex(catalog.index, kCatalogIndexFile, kCatalogKeyLength, 0);
  }
  catalog.open = true;
  if (!engine::EngineOk()) {
    engine::MakeIndex(catalog.index, kCatalogIndexFile, kCatalogKeyLength, 0);
    lists::RebuildCatalogIndex(console, session);
  }
  if (engine::LiveRecs(catalog.file) == 0) {
    ClearCatalogEntry(catalog.entry);
    std::string description = DefaultListDescription();
    catalog.entry.Description.Assign(description);
    catalog.entry.DosName.Assign(std::string_view(description).substr(0, kDosNameWidth));
    AddCatalogEntry(catalog);
    WriteCurrentListName(session.shell);
  }
  CloseCatalog(catalog);
  ReadCurrentListName(session.shell);
}

void StartUp(con::Console& console, SessionState& session) {
  // A directory that exists already (or cannot be made) is no concern here.
  dos::MakeDir("POSTROLL");
  dos::MakeDir("MERGE");
  dos::MakeDir("ASCII");
  session.shell.return_to_menu = false;
  PrepareCatalog(console, session);
  session.shell.list_path = ListPathOf(session.shell.catalog.entry.DosName.View());
  OpenListFiles(console, session);
}

}  // namespace shell
