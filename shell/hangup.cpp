// Flushing on the way out.
#include "shell/hangup.h"

#include "engine/engine_state.h"
#include "shell/list_files.h"

namespace shell {

namespace {
bool IsOpen(const engine::RecordFile& file) {
  return file.Handle != dos::kNoHandle;
}
}  // namespace

void FlushOpenFiles(SessionState& session) {
  if (!engine::Engine().trace.Empty()) return;
  ListFileSet& list = session.shell.list;
  if (IsOpen(list.data)) engine::FlushFile(list.data);
  for (engine::KeyIndex* index : {&list.name, &list.mark, &list.office, &list.home, &list.zip}) {
    if (IsOpen(index->File)) engine::FlushIndex(*index);
  }
  CatalogState& catalog = session.shell.catalog;
  if (IsOpen(catalog.file)) engine::FlushFile(catalog.file);
  if (IsOpen(catalog.index.File)) engine::FlushIndex(catalog.index);
}

}  // namespace shell
