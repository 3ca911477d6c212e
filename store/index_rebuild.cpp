// The rebuild loops of a list's five indexes (with the e-mail index, from
// the records' second halves) and of the catalog's index.
#include "store/index_rebuild.h"

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/bulk_indexer.h"
#include "engine/engine_state.h"
#include "engine/file_layout.h"
#include "engine/record_runs.h"
#include "engine/worker_pool.h"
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
  // The data file is read in runs of slots, not a record at a time. Each
  // run's files are dealt with here (the halves read, those of deleted slots
  // cleared); the keys of its live records are built on the helper threads
  // while the next run is read, then gathered here in slot order.
  struct Run {
    engine::DataRef first = 0;
    std::span<const uint8_t> bytes;  // ForEachRun's, good while the next run is read
    std::vector<int32_t> live;       // the places in the run of its live records
    std::vector<std::string> email_keys;
    std::vector<records::RecordKeys> keys;
  };
  Run runs[2];
  const size_t size = list.data.RecSize;
  auto record_bytes = [size](const Run& run, int32_t at) {
    return run.bytes.subspan(static_cast<size_t>(at) * size).first<records::kAddressRecordSize>();
  };
  std::function<void(size_t, size_t)> build;
  KeyString key;
  auto gather = [&](const Run& run) {
    for (size_t j = 0; j < run.live.size(); ++j) {
      const engine::DataRef n = run.first + run.live[j];
      for (int i = 0; i < records::kListIndexCount; ++i) {
        key.Assign(records::KeyOf(run.keys[j], kRecordKeyOrder[i]));
        bulk.Add(i, key, n);
      }
      if (!run.email_keys[j].empty()) {
        key.Assign(run.email_keys[j]);
        bulk.Add(kEmail, key, n);
      }
    }
    if (!run.live.empty()) record.keys = run.keys[run.live.size() - 1];
  };
  engine::TraceScope trace("GetRec");
  engine::RunReader reader(list.data);
  // Made last, so that its helpers end before what they work on goes.
  engine::WorkerPool pool(engine::BulkThreads());
  int next = 0;
  int building = -1;  // the run whose keys the helpers build
  while (reader.Next()) {
    Run& run = runs[next];
    run.first = reader.First();
    run.bytes = reader.Bytes();
    run.live.clear();
    run.email_keys.clear();
    // Without a second-half file no record has a half: none is read.
    const bool halves = list.halves.Handle != dos::kNoHandle;
    for (int32_t i = 0; i < reader.Count(); ++i) {
      const engine::DataRef n = run.first + i;
      progress(n);
      const std::span<const uint8_t, records::kAddressRecordSize> bytes = record_bytes(run, i);
      if (!engine::SlotIsLive(bytes.data())) {  // the record's status, as records::IsLive
        // A delete stopped before its half was cleared: cleared now.
        ClearHalf(list, n);
        continue;
      }
      run.live.push_back(i);
      if (halves) {
        record.record = records::LoadRecord(bytes);
        record.half = ReadHalf(list, n, record.record);
        run.email_keys.push_back(records::EmailKey(record.half.email));
      } else {
        run.email_keys.emplace_back();
      }
    }
    run.keys.resize(std::max(run.keys.size(), run.live.size()));
    pool.Wait();
    build = [&run, &record_bytes](size_t begin, size_t end) {
      records::RecordState state;
      for (size_t j = begin; j < end; ++j) {
        state.record = records::LoadRecord(record_bytes(run, run.live[j]));
        records::BuildKeys(state);
        run.keys[j] = state.keys;
      }
    };
    pool.Start(run.live.size(), 64, build);
    if (building >= 0) gather(runs[building]);
    building = next;
    next = 1 - next;
  }
  pool.Wait();
  if (building >= 0) gather(runs[building]);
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
