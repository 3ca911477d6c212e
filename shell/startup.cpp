// Start-up: directories, catalog, current list.
#include "shell/startup.h"

#include "engine/engine_state.h"
#include "lists/reindex.h"
#include "platform/dos_files.h"
#include "store/catalog.h"
#include "store/current_list.h"
#include "store/data_file_repair.h"
#include "store/open_marker.h"

namespace shell {

void DetectDisplay(con::Console& console, screen::ScreenState& state) {
  state.colour = console.VideoMode() != con::kMonoTextMode;
}

void PrepareCatalog(con::Console& console, SessionState& session) {
  store::CatalogState& catalog = session.store.catalog;
  // A marker left by the last run: the catalog's header may name slots that
  // were reused since; its chain and index are rebuilt before any write.
  const bool left_open = store::MarkerExists(store::kCatalogMarkerBase);
  store::SetMarker(store::kCatalogMarkerBase);
  engine::OpenFile(catalog.file, store::kCatalogDataFile, store::kCatalogRecordSize);
  if (engine::EngineOk() && left_open) {
    store::RebuildFreeChain(catalog.file);
    engine::MakeIndex(catalog.index, store::kCatalogIndexFile, store::kCatalogKeyLength, 0);
    lists::RebuildCatalogIndex(console, session.screen, session.store);
  } else if (engine::EngineOk()) {
    engine::OpenIndex(catalog.index, store::kCatalogIndexFile, store::kCatalogKeyLength, 0);
  } else {
    engine::MakeFile(catalog.file, store::kCatalogDataFile, store::kCatalogRecordSize);
    engine::MakeIndex(catalog.index, store::kCatalogIndexFile, store::kCatalogKeyLength, 0);
  }
  catalog.open = true;
  if (!engine::EngineOk()) {
    engine::MakeIndex(catalog.index, store::kCatalogIndexFile, store::kCatalogKeyLength, 0);
    lists::RebuildCatalogIndex(console, session.screen, session.store);
  }
  if (engine::LiveRecs(catalog.file) == 0) {
    store::ClearCatalogEntry(catalog.entry);
    std::string description = store::DefaultListDescription();
    catalog.entry.Description.Assign(description);
    catalog.entry.DosName.Assign(std::string_view(description).substr(0, store::kDosNameWidth));
    store::AddCatalogEntry(catalog);
    store::WriteCurrentListName(session.store);
  }
  store::CloseCatalog(catalog);
  store::ReadCurrentListName(session.store);
}

void StartUp(con::Console& console, SessionState& session) {
  // A directory that exists already (or cannot be made) is no concern here.
  dos::MakeDir("POSTROLL");
  dos::MakeDir("MERGE");
  dos::MakeDir("ASCII");
  session.screen.return_to_menu = false;
  PrepareCatalog(console, session);
  session.store.list_path = store::ListPathOf(session.store.catalog.entry.DosName.View());
  lists::OpenCurrentList(console, session.screen, session.store, session.record);
}

}  // namespace shell
