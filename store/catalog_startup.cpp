// The catalog at start-up: open, make or repair it, then read the current
// list's name.
#include "store/catalog_startup.h"

#include <string>

#include "engine/engine_state.h"
#include "store/catalog.h"
#include "store/current_list.h"
#include "store/data_file_repair.h"
#include "store/open_marker.h"

namespace store {

void PrepareCatalog(StoreState& store, const RebuildCatalogFn& rebuild_index) {
  CatalogState& catalog = store.catalog;
  // A marker left by the last run: the catalog's header may name slots that
  // were reused since; its chain and index are rebuilt before any write.
  const bool left_open = MarkerExists(kCatalogMarkerBase);
  SetMarker(kCatalogMarkerBase);
  engine::OpenFile(catalog.file, kCatalogDataFile, kCatalogRecordSize);
  if (engine::EngineOk() && left_open) {
    RebuildFreeChain(catalog.file);
    engine::MakeIndex(catalog.index, kCatalogIndexFile, kCatalogKeyLength, 0);
    rebuild_index();
  } else if (engine::EngineOk()) {
    engine::OpenIndex(catalog.index, kCatalogIndexFile, kCatalogKeyLength, 0);
  } else {
    engine::MakeFile(catalog.file, kCatalogDataFile, kCatalogRecordSize);
    engine::MakeIndex(catalog.index, kCatalogIndexFile, kCatalogKeyLength, 0);
  }
  catalog.open = true;
  if (!engine::EngineOk()) {
    engine::MakeIndex(catalog.index, kCatalogIndexFile, kCatalogKeyLength, 0);
    rebuild_index();
  }
  if (engine::LiveRecs(catalog.file) == 0) {
    ClearCatalogEntry(catalog.entry);
    std::string description = DefaultListDescription();
    catalog.entry.Description.Assign(description);
    catalog.entry.DosName.Assign(std::string_view(description).substr(0, kDosNameWidth));
    AddCatalogEntry(catalog);
    WriteCurrentListName(store);
  }
  CloseCatalog(catalog);
  ReadCurrentListName(store);
}

}  // namespace store
