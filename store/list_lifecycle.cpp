// Making and deleting a list's files. A new list's indexes have always been
// made in the order a deleted list's are erased in, so one order serves both.
#include "store/list_lifecycle.h"

#include <string>

#include "engine/data_file.h"
#include "engine/engine_fatal.h"
#include "engine/engine_state.h"
#include "engine/key_index.h"
#include "engine/tree_merge.h"
#include "platform/dos_files.h"
#include "record_data/index_table.h"
#include "store/catalog.h"
#include "store/current_list.h"
#include "store/list_files.h"
#include "store/second_half_file.h"

namespace store {

namespace {

using records::ListIndex;

constexpr ListIndex kNewListOrder[] = {ListIndex::kZip, ListIndex::kMark, ListIndex::kOffice,
                                       ListIndex::kHome, ListIndex::kName};

}  // namespace

void CreateListFiles(ListFileSet& list, std::string_view list_path) {
  const std::string data_name = ListFileName(list_path, ".DAT");
  engine::MakeFile(list.data, data_name, kListRecordSize);
  if (!engine::EngineOk()) engine::EngineFatal(data_name, 0);
  for (ListIndex which : kNewListOrder) MakeListIndex(list, list_path, which);
  // The e-mail index after the six; the second-half file waits for the first
  // record with a half.
  MakeEmailIndex(list, list_path);
  CloseListFiles(list);
}

std::vector<std::string_view> DeleteListAndEntry(StoreState& store) {
  CatalogState& catalog = store.catalog;
  store.list_path = ListPathOf(catalog.entry.DosName.View());
  RemoveCatalogEntry(catalog);
  // The catalog goes to disk before any file is erased, so that however the
  // erasing ends the catalog no longer names the list.
  engine::FlushFile(catalog.file);
  engine::FlushIndex(catalog.index);

  CloseListFiles(store.list);
  std::vector<std::string_view> failed;
  const std::string folder = dos::CurrentDir() + "\\";
  auto erase = [&](std::string_view extension) {
    if (dos::Erase(folder + ListFileName(store.list_path.View(), extension)) != dos::kOk) {
      failed.push_back(extension);
    }
  };
  erase(".DAT");
  for (ListIndex which : kNewListOrder) erase(records::FactsOf(which).extension);
  // The two files beside the six, which a list may lack (one made before
  // them, or without records with halves): a missing one is no failure.
  for (std::string_view extension : {kHalfExtension, records::kEmailIndexFacts.extension}) {
    const std::string name = folder + ListFileName(store.list_path.View(), extension);
    if (dos::FileExists(name)) erase(extension);
  }
  // A spare file an index's merge left when the program was stopped before
  // its next flush (engine/tree_merge.h): scratch, not the list's.
  std::vector<std::string_view> indexes;
  for (ListIndex which : kNewListOrder) indexes.push_back(records::FactsOf(which).extension);
  indexes.push_back(records::kEmailIndexFacts.extension);
  for (std::string_view extension : indexes) {
    const std::string spare =
        engine::MergeSpareName(folder + ListFileName(store.list_path.View(), extension));
    if (dos::FileExists(spare)) dos::Erase(spare);
  }
  return failed;
}

}  // namespace store
