// Flushing on the way out.
#include "shell/hangup.h"

#include "engine/engine_state.h"
#include "store/catalog.h"
#include "store/list_files.h"
#include "store/open_marker.h"
#include "store/second_half_file.h"

namespace shell {

namespace {
bool IsOpen(const engine::RecordFile& file) {
  return file.Handle != dos::kNoHandle;
}
}  // namespace

void FlushOpenFiles(store::StoreState& store) {
  if (!engine::Engine().trace.Empty()) return;
  store::ListFileSet& list = store.list;
  bool whole = true;  // every file of the set was open and is now on disk
  if (IsOpen(list.data)) {
    engine::FlushFile(list.data);
    for (engine::KeyIndex* index : {&list.name, &list.mark, &list.office, &list.home, &list.zip}) {
      if (IsOpen(index->File)) {
        engine::FlushIndex(*index);
      } else {
        whole = false;
      }
    }
    store::FlushHalfFile(list);
    if (IsOpen(list.email.File)) engine::FlushIndex(list.email);
    // Flushed, the files are as a close would leave them: no repair next time.
    if (whole) store::ClearMarker(store::ListBaseOf(list));
  }
  store::CatalogState& catalog = store.catalog;
  if (IsOpen(catalog.file) && IsOpen(catalog.index.File)) {
    engine::FlushFile(catalog.file);
    engine::FlushIndex(catalog.index);
    store::ClearMarker(store::kCatalogMarkerBase);
  }
}

}  // namespace shell
