// The six files of a list, handled in the fixed orders the list's files
// have always been created, opened, flushed and closed in.
#include "store/list_files.h"

#include <string>

#include "engine/engine_state.h"
#include "engine/index_page.h"
#include "platform/dos_files.h"
#include "store/data_file_repair.h"
#include "store/index_rebuild.h"
#include "store/open_marker.h"

namespace store {

namespace {

// Treats a data file and its five indexes as one set, with one table giving each index's member,
// extension and key length for making, opening and checking. Opening sets the marker first, then
// takes one of three ways: make an empty list, repair and rebuild, or open the indexes as they
// are. Closing clears the marker last, so it stands for as long as the files may be behind the
// changes held in memory.
struct IndexSpec {
  engine::KeyIndex ListFileSet::*index;
  const char* extension;
  uint8_t key_len;
};

// Creation and opening order.
constexpr IndexSpec kIndexes[] = {
    {&ListFileSet::zip, ".ZIX", 30},  {&ListFileSet::name, ".NAX", 40},
    {&ListFileSet::mark, ".MAX", 21}, {&ListFileSet::office, ".OTX", 38},
    {&ListFileSet::home, ".HTX", 38},
};

template <size_t N>
void AddOne(engine::KeyIndex& index, engine::DataRef ref, const CountedString<N>& key) {
  KeyString k(key.View());
  engine::AddKey(index, ref, k);
}

template <size_t N>
void DeleteOne(engine::KeyIndex& index, engine::DataRef ref, const CountedString<N>& key) {
  KeyString k(key.View());
  engine::DataRef r = ref;
  engine::DeleteKey(index, r, k);
}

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

void MakeListIndexes(ListFileSet& list, std::string_view list_path) {
  for (const IndexSpec& spec : kIndexes) {
    engine::KeyIndex& index = list.*spec.index;
    // Both new lists and rebuilds come here, so an index may or may not be open; its old handle is
    // released before MakeIndex replaces it.
    if (index.File.Handle != dos::kNoHandle) engine::CloseIndex(index);
    engine::MakeIndex(index, ListFileName(list_path, spec.extension), spec.key_len, 1);
  }
}

bool ListRecordsGone(std::string_view list_path) {
  if (dos::FileExists(ListFileName(list_path, ".DAT"))) return false;
  // One index longer than a page is enough. A missing index has length 0, so a list name without
  // files gives false.
  for (const IndexSpec& spec : kIndexes) {
    // A new index is its header page alone.
    if (SizeOf(ListFileName(list_path, spec.extension)) > engine::PageSize(spec.key_len)) {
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
  // The marker is set only after the test above, which would otherwise find it at every opening.
  SetMarker(path);
  engine::OpenFile(list.data, ListFileName(path, ".DAT"), kListRecordSize);
  if (!engine::EngineOk()) {
    engine::MakeFile(list.data, ListFileName(path, ".DAT"), kListRecordSize);
    // Old indexes are not kept beside a new data file, as their keys would point to records it
    // does not hold.
    MakeListIndexes(list, path);
    return;
  }
  // The head is examined only when no marker was found, so a list that was left open is reported
  // as kLeftOpen even if its header is stale too.
  if (left_open || !FreeChainHeadSound(list.data)) {
    // A rebuild stopped hard leaves its temporary file behind.
    const std::string spill = ListFileName(path, kSpillExtension);
    if (dos::FileExists(spill)) dos::Erase(spill);
    RebuildFreeChain(list.data);
    rebuild_indexes(left_open ? ListRepair::kLeftOpen : ListRepair::kStaleHeader);
    return;
  }
  for (const IndexSpec& spec : kIndexes) {
    engine::OpenIndex(list.*spec.index, ListFileName(path, spec.extension), spec.key_len, 1);
    if (!engine::EngineOk()) {
      // The first index that fails ends the loop, because the callback rebuilds all five and
      // returns with them open.
      rebuild_indexes(ListRepair::kIndexMissing);
      return;
    }
  }
}

// The marker stays, since the list is still open and later changes will again be held in memory.
void FlushListFiles(ListFileSet& list) {
  engine::FlushFile(list.data);
  engine::FlushIndex(list.name);
  engine::FlushIndex(list.mark);
  engine::FlushIndex(list.office);
  engine::FlushIndex(list.home);
  engine::FlushIndex(list.zip);
}

void CloseListFiles(ListFileSet& list) {
  engine::CloseFile(list.data);
  engine::CloseIndex(list.zip);
  engine::CloseIndex(list.name);
  engine::CloseIndex(list.mark);
  engine::CloseIndex(list.office);
  engine::CloseIndex(list.home);
  // This comes after the last close, so a stop halfway still leads to a repair. The base is taken
  // from the data file's name, which must therefore outlast CloseFile.
  ClearMarker(ListBaseOf(list));
}

std::string ListBaseOf(const ListFileSet& list) {
  std::string_view name = list.data.Name.View();
  // "POSTROLL\SMITH.DAT" has 18 characters and keeps the first 14; a name shorter than an
  // extension gives an empty base.
  return std::string(name.substr(0, name.size() >= 4 ? name.size() - 4 : 0));
}

void AddRecordKeys(ListFileSet& list, engine::DataRef ref, const records::RecordKeys& keys) {
  AddOne(list.name, ref, keys.name);
  AddOne(list.mark, ref, keys.mark);
  AddOne(list.office, ref, keys.office_phone);
  AddOne(list.home, ref, keys.home_phone);
  AddOne(list.zip, ref, keys.zip);
}

// The keys must be those the record was added with, built before an edit changes its fields.
// Records can share a key, so ref tells which entry goes.
void DeleteRecordKeys(ListFileSet& list, engine::DataRef ref, const records::RecordKeys& keys) {
  DeleteOne(list.name, ref, keys.name);
  DeleteOne(list.mark, ref, keys.mark);
  DeleteOne(list.office, ref, keys.office_phone);
  DeleteOne(list.home, ref, keys.home_phone);
  DeleteOne(list.zip, ref, keys.zip);
}

}  // namespace store
