// The rebuild loops of a list's five indexes and of the catalog's index.
#include "store/index_rebuild.h"

#include "engine/engine_state.h"
#include "records/address_record.h"
#include "records/record_keys.h"
#include "store/catalog.h"
#include "store/list_files.h"

namespace store {

void ReindexList(ListFileSet& list, std::string_view list_path, records::RecordState& record,
                 const RebuildProgressFn& progress) {
  records::ClearRecord(record.record);
  engine::RemoveIndex(list.name);
  engine::RemoveIndex(list.mark);
  engine::RemoveIndex(list.office);
  engine::RemoveIndex(list.home);
  engine::RemoveIndex(list.zip);
  MakeListIndexes(list, list_path);

  int32_t slots = engine::RecSlots(list.data);
  for (int32_t n = 1; n < slots; ++n) {
    progress(n);
    engine::GetRec(list.data, n, &record.record);
    if (records::IsLive(record.record)) {
      records::BuildKeys(record);
      AddRecordKeys(list, n, record.keys);
    }
  }
}

void ReindexCatalog(CatalogState& catalog) {
  engine::CloseIndex(catalog.index);
  engine::MakeIndex(catalog.index, kCatalogIndexFile, kCatalogKeyLength, 0);
  int32_t slots = engine::RecSlots(catalog.file);
  for (int32_t n = 1; n < slots; ++n) {
    GetCatalogEntry(catalog, n);
    if (catalog.entry.IsLive()) {
      KeyString key(catalog.entry.DosName.View());
      engine::AddKey(catalog.index, n, key);
      engine::FlushIndex(catalog.index);
    }
  }
}

}  // namespace store
