// Flushing on the way out.
#include "shell/hangup.h"

#include "engine/engine_state.h"
#include "shell/catalog.h"
#include "shell/list_files.h"
#include "shell/open_marker.h"

namespace shell {

namespace {
bool IsOpen(const engine::RecordFile& file) {
  return file.Handle != dos::kNoHandle;
}
}  // namespace

void FlushOpenFiles(SessionState& session) {
  if (!engine::Engine().trace.Empty()) return;
  ListFileSet& list = session.shell.list;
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
    // Flushed, the files are as a close would leave them: no repair next time.
    if (whole) ClearMarker(ListBaseOf(list));
  }
  CatalogState& catalog = session.shell.catalog;
  if (IsOpen(catalog.file) && IsOpen(catalog.index.File)) {
    engine::FlushFile(catalog.file);
    engine::FlushIndex(catalog.index);
    ClearMarker(kCatalogMarkerBase);
  }
}

}  // namespace shell
