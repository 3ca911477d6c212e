// The six files of a list, handled in the fixed orders the list's files
// have always been created, opened, flushed and closed in; the second-half
// file and the e-mail index come after the six in every one of them.
#include "store/list_files.h"

#include <string>
#include <vector>

#include "engine/bulk_indexer.h"
#include "engine/engine_state.h"
#include "engine/index_page.h"
#include "platform/dos_files.h"
#include "record_data/second_half.h"
#include "store/data_file_repair.h"
#include "store/index_rebuild.h"
#include "store/open_marker.h"
#include "store/second_half_file.h"

namespace store {

using records::FactsOf;
using records::IndexFacts;
using records::ListIndex;

namespace {

// The order the five indexes are made and opened in.
constexpr ListIndex kOpenOrder[] = {ListIndex::kZip, ListIndex::kName, ListIndex::kMark,
                                    ListIndex::kOffice, ListIndex::kHome};

// A file's length, 0 when it cannot be opened.
int64_t SizeOf(const std::string& path) {
  dos::Handle handle = dos::kNoHandle;
  if (dos::Open(path, dos::OpenMode::kRead, handle) != 0) return 0;
  int64_t size = 0;
  // An unreadable length counts as 0, so such a file is never taken as proof that a list had
  // records.
  if (dos::FileSize(handle, size) != 0) size = 0;
  dos::Close(handle);
  return size;
}

}  // namespace

std::string ListFileName(std::string_view list_path, std::string_view extension) {
  std::string name(list_path);
  name += extension;
  return name;
}

engine::KeyIndex& ListIndexFile(ListFileSet& list, ListIndex index) {
  switch (index) {
    case ListIndex::kName:
      return list.name;
    case ListIndex::kZip:
      return list.zip;
    case ListIndex::kMark:
      return list.mark;
    case ListIndex::kOffice:
      return list.office;
    case ListIndex::kHome:
      break;
  }
  return list.home;
}

void MakeListIndex(ListFileSet& list, std::string_view list_path, ListIndex index) {
  const IndexFacts& facts = FactsOf(index);
  engine::MakeIndex(ListIndexFile(list, index), ListFileName(list_path, facts.extension),
                    facts.file_key_len, facts.allow_dup ? 1 : 0);
}

void MakeListIndexes(ListFileSet& list, std::string_view list_path) {
  for (ListIndex which : kOpenOrder) {
    engine::KeyIndex& index = ListIndexFile(list, which);
    if (index.File.Handle != dos::kNoHandle) engine::CloseIndex(index);
    MakeListIndex(list, list_path, which);
  }
}

void MakeEmailIndex(ListFileSet& list, std::string_view list_path) {
  const IndexFacts& facts = records::kEmailIndexFacts;
  if (list.email.File.Handle != dos::kNoHandle) engine::CloseIndex(list.email);
  engine::MakeIndex(list.email, ListFileName(list_path, facts.extension), facts.file_key_len,
                    facts.allow_dup ? 1 : 0);
}

void BuildEmailIndex(ListFileSet& list, std::string_view list_path) {
  MakeEmailIndex(list, list_path);
  engine::KeyIndex* indexes[] = {&list.email};
  engine::BulkIndexer bulk(indexes, ListFileName(list_path, kSpillExtension));
  const int32_t slots = engine::RecSlots(list.data);
  records::AddressRecord record;
  KeyString key;
  for (int32_t n = 1; n < slots && list.halves.Handle != dos::kNoHandle; ++n) {
    engine::GetRec(list.data, n, &record);
    if (!records::IsLive(record)) continue;
    const std::string email_key = records::EmailKey(ReadHalf(list, n, record).email);
    if (email_key.empty()) continue;
    key.Assign(email_key);
    bulk.Add(0, key, n);
  }
  bulk.Finish();
  engine::FlushIndex(list.email);
}

// Opens the e-mail index unless the rebuild left it open; a missing one is
// built from the records, with nothing on the screen (the five's rebuild
// screen is for the five).
void OpenEmailIndex(ListFileSet& list, std::string_view list_path) {
  if (list.email.File.Handle != dos::kNoHandle) return;
  const IndexFacts& facts = records::kEmailIndexFacts;
  engine::OpenIndex(list.email, ListFileName(list_path, facts.extension), facts.file_key_len,
                    facts.allow_dup ? 1 : 0);
  if (!engine::EngineOk()) {
    BuildEmailIndex(list, list_path);
  } else if (list.email.Root != 0 && list.halves.Handle == dos::kNoHandle) {
    // The second-half file was taken away (or is not sound): its addresses
    // went with it.
    BuildEmailIndex(list, list_path);
  }
}

bool ListRecordsGone(std::string_view list_path) {
  if (dos::FileExists(ListFileName(list_path, ".DAT"))) return false;
  for (ListIndex which : kOpenOrder) {
    const IndexFacts& facts = FactsOf(which);
    // A new index is its header page alone.
    if (SizeOf(ListFileName(list_path, facts.extension)) > engine::PageSize(facts.file_key_len)) {
      return true;
    }
  }
  return false;
}

void OpenListFiles(StoreState& store, const RebuildIndexesFn& rebuild_indexes) {
  ListFileSet& list = store.list;
  std::string_view path = store.list_path.View();
  // A marker left by the last run means its changes since the last flush
  // never reached the headers and indexes: repair before anything is written.
  const bool left_open = MarkerExists(path);
  SetMarker(path);
  engine::OpenFile(list.data, ListFileName(path, ".DAT"), kListRecordSize);
  if (!engine::EngineOk()) {
    engine::MakeFile(list.data, ListFileName(path, ".DAT"), kListRecordSize);
    MakeListIndexes(list, path);
    // A second-half file without its data file belongs to records that are
    // gone: the new list starts without one.
    const std::string halves = ListFileName(path, kHalfExtension);
    if (dos::FileExists(halves)) dos::Erase(halves);
    OpenHalfFile(list, path);
    MakeEmailIndex(list, path);
    return;
  }
  OpenHalfFile(list, path);
  if (left_open || !FreeChainHeadSound(list.data)) {
    // A rebuild stopped hard leaves its temporary file behind.
    const std::string spill = ListFileName(path, kSpillExtension);
    if (dos::FileExists(spill)) dos::Erase(spill);
    RebuildFreeChain(list.data);
    // A delete stopped between its two steps leaves its record's half in a
    // slot now on the chain; the next record there must not take it.
    ClearDeletedHalves(list);
    rebuild_indexes(left_open ? ListRepair::kLeftOpen : ListRepair::kStaleHeader);
    OpenEmailIndex(list, path);
    return;
  }
  for (ListIndex which : kOpenOrder) {
    const IndexFacts& facts = FactsOf(which);
    engine::OpenIndex(ListIndexFile(list, which), ListFileName(path, facts.extension),
                      facts.file_key_len, facts.allow_dup ? 1 : 0);
    if (!engine::EngineOk()) {
      rebuild_indexes(ListRepair::kIndexMissing);
      OpenEmailIndex(list, path);
      return;
    }
  }
  OpenEmailIndex(list, path);
}

void FlushListFiles(ListFileSet& list) {
  engine::RecordFile* const files[] = {&list.data};
  std::vector<engine::KeyIndex*> indexes = {&list.name, &list.mark, &list.office, &list.home,
                                            &list.zip};
  if (list.email.File.Handle != dos::kNoHandle) indexes.push_back(&list.email);
  engine::FlushTogether(files, indexes);
  FlushHalfFile(list);
}

void CloseListFiles(ListFileSet& list) {
  engine::CloseFile(list.data);
  engine::CloseIndex(list.zip);
  engine::CloseIndex(list.name);
  engine::CloseIndex(list.mark);
  engine::CloseIndex(list.office);
  engine::CloseIndex(list.home);
  CloseHalfFile(list);
  if (list.email.File.Handle != dos::kNoHandle) engine::CloseIndex(list.email);
  ClearMarker(ListBaseOf(list));
}

std::string ListBaseOf(const ListFileSet& list) {
  std::string_view name = list.data.Name.View();
  // "POSTROLL\SMITH.DAT" has 18 characters and keeps the first 14; a name shorter than an
  // extension gives an empty base.
  return std::string(name.substr(0, name.size() >= 4 ? name.size() - 4 : 0));
}

bool AddRecordKeys(ListFileSet& list, engine::DataRef ref, const records::RecordKeys& keys) {
  bool all = true;
  for (ListIndex which : kRecordKeyOrder) {
    KeyString key(records::KeyOf(keys, which));
    engine::AddKey(ListIndexFile(list, which), ref, key);
    all = all && engine::EngineOk();
  }
  return all;
}

void QueueRecordKeys(ListFileSet& list, engine::DataRef ref, const records::RecordKeys& keys) {
  for (ListIndex which : kRecordKeyOrder) {
    KeyString key(records::KeyOf(keys, which));
    engine::QueueKey(ListIndexFile(list, which), ref, key);
  }
}

bool DeleteRecordKeys(ListFileSet& list, engine::DataRef ref, const records::RecordKeys& keys) {
  bool all = true;
  for (ListIndex which : kRecordKeyOrder) {
    KeyString key(records::KeyOf(keys, which));
    engine::DataRef stored = ref;
    engine::DeleteKey(ListIndexFile(list, which), stored, key);
    all = all && engine::EngineOk();
  }
  return all;
}

bool AddEmailKey(ListFileSet& list, engine::DataRef ref, std::string_view email) {
  const std::string email_key = records::EmailKey(email);
  if (email_key.empty()) return true;
  KeyString key(email_key);
  engine::AddKey(list.email, ref, key);
  return engine::EngineOk();
}

void QueueEmailKey(ListFileSet& list, engine::DataRef ref, std::string_view email) {
  const std::string email_key = records::EmailKey(email);
  if (email_key.empty()) return;
  KeyString key(email_key);
  engine::QueueKey(list.email, ref, key);
}

bool DeleteEmailKey(ListFileSet& list, engine::DataRef ref, std::string_view email) {
  const std::string email_key = records::EmailKey(email);
  if (email_key.empty()) return true;
  KeyString key(email_key);
  engine::DataRef stored = ref;
  engine::DeleteKey(list.email, stored, key);
  return engine::EngineOk();
}

}  // namespace store
