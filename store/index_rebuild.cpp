// The rebuild loops of a list's five indexes (with the e-mail index, from
// the records' second halves) and of the catalog's index.
#include "store/index_rebuild.h"

#include "engine/bulk_indexer.h"
#include "engine/engine_state.h"
#include "engine/record_runs.h"
#include "record_data/address_record.h"
#include "record_data/record_keys.h"
#include "store/catalog.h"
#include "store/data_file_repair.h"
#include "store/list_files.h"
#include "store/second_half_file.h"

namespace store {

void ReindexList(ListFileSet& list, std::string_view list_path, records::RecordState& record,
                 const RebuildProgressFn& progress) {
  // The rebuild is the way back from a fault, a full disk's among them.
  CutPartialSlot(list.data);
  records::ClearRecord(record.record);
  for (records::ListIndex which : kRecordKeyOrder) engine::RemoveIndex(ListIndexFile(list, which));
  MakeListIndexes(list, list_path);
  if (list.email.File.Handle != dos::kNoHandle) engine::RemoveIndex(list.email);
  MakeEmailIndex(list, list_path);

  // Every index is built bottom-up from its sorted keys; the keys are those
  // AddRecordKeys and AddEmailKey would add, each record read once in slot
  // order. The e-mail index comes last, so the five are given their keys as
  // they always were.
  constexpr int kEmail = records::kListIndexCount;
  engine::KeyIndex* indexes[records::kListIndexCount + 1];
  for (int i = 0; i < records::kListIndexCount; ++i) {
    indexes[i] = &ListIndexFile(list, kRecordKeyOrder[i]);
  }
  indexes[kEmail] = &list.email;
  engine::BulkIndexer bulk(indexes, ListFileName(list_path, kSpillExtension));
  // The data file is read in runs of slots, not a record at a time.
  KeyString key;
  engine::ForEachSlot(list.data, [&](engine::DataRef n, std::span<const uint8_t> bytes, bool) {
    progress(n);
    record.record = records::LoadRecord(bytes.first<records::kAddressRecordSize>());
    if (!records::IsLive(record.record)) {
      // A delete stopped before its half was cleared: cleared now.
      ClearHalf(list, n);
      return true;
    }
    records::BuildKeys(record);
    for (int i = 0; i < records::kListIndexCount; ++i) {
      key.Assign(records::KeyOf(record.keys, kRecordKeyOrder[i]));
      bulk.Add(i, key, n);
    }
    record.half = ReadHalf(list, n, record.record);
    const std::string email_key = records::EmailKey(record.half.email);
    if (!email_key.empty()) {
      key.Assign(email_key);
      bulk.Add(kEmail, key, n);
    }
    return true;
  });
  bulk.Finish();
  record.half = records::SecondHalf{};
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
