// The rebuild loops of a list's five indexes and of the catalog's index.
#include "store/index_rebuild.h"

#include "engine/bulk_indexer.h"
#include "engine/engine_state.h"
#include "record_data/address_record.h"
#include "record_data/record_keys.h"
#include "store/catalog.h"
#include "store/data_file_repair.h"
#include "store/list_files.h"

namespace store {

void ReindexList(ListFileSet& list, std::string_view list_path, records::RecordState& record,
                 const RebuildProgressFn& progress) {
  // The rebuild is the way back from a fault, a full disk's among them.
  CutPartialSlot(list.data);
  records::ClearRecord(record.record);
  for (records::ListIndex which : kRecordKeyOrder) engine::RemoveIndex(ListIndexFile(list, which));
  MakeListIndexes(list, list_path);

  // Every index is built bottom-up from its sorted keys; the keys are those
  // AddRecordKeys would add, each record read once in slot order.
  engine::KeyIndex* indexes[records::kListIndexCount];
  for (int i = 0; i < records::kListIndexCount; ++i) {
    indexes[i] = &ListIndexFile(list, kRecordKeyOrder[i]);
  }
  engine::BulkIndexer bulk(indexes, ListFileName(list_path, kSpillExtension));
  const int32_t slots = engine::RecSlots(list.data);
  KeyString key;
  for (int32_t n = 1; n < slots; ++n) {
    progress(n);
    engine::GetRec(list.data, n, &record.record);
    if (!records::IsLive(record.record)) continue;
    records::BuildKeys(record);
    for (int i = 0; i < records::kListIndexCount; ++i) {
      key.Assign(records::KeyOf(record.keys, kRecordKeyOrder[i]));
      bulk.Add(i, key, n);
    }
  }
  bulk.Finish();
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
