// The current list's file set: opening (creating a new list, or rebuilding
// the indexes when one is missing), flushing and closing the six files as
// one, and adding or removing a record's five keys.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "record_data/address_record.h"
#include "record_data/record_state.h"
#include "store/store_state.h"

namespace store {

inline constexpr uint16_t kListRecordSize = records::kAddressRecordSize;

// Why opening a list has its indexes rebuilt: an index could not be opened,
// the last run left the list open, or the data file's header names a live
// slot as the head of its deleted-slot chain (in the last two its free chain
// is repaired already).
enum class ListRepair { kIndexMissing, kLeftOpen, kStaleHeader };
// Rebuilds the five indexes of the list being opened (the caller shows the
// rebuild on the screen); it returns with the whole set open.
using RebuildIndexesFn = std::function<void(ListRepair)>;

// Whether the list's records are gone: its data file is missing while one of
// its indexes holds more than its header, so the list had records. Opening
// would make a new, empty data file; the caller asks first.
bool ListRecordsGone(std::string_view list_path);

// Opens the files of the store's list path. A missing data file makes a new,
// empty list; a missing index, or a list the last run left open, has
// rebuild_indexes rebuild all five from the data file.
void OpenListFiles(StoreState& store, const RebuildIndexesFn& rebuild_indexes);
// Data file, then .NAX, .MAX, .OTX, .HTX, .ZIX.
void FlushListFiles(ListFileSet& list);
// Data file, then .ZIX, .NAX, .MAX, .OTX, .HTX.
void CloseListFiles(ListFileSet& list);
// Makes the five indexes afresh (closing any that is open) in the order
// .ZIX, .NAX, .MAX, .OTX, .HTX; all five are open and empty afterwards.
void MakeListIndexes(ListFileSet& list, std::string_view list_path);
// The list path a set was opened with (its data file's name less ".DAT").
std::string ListBaseOf(const ListFileSet& list);
// Each index's file name.
std::string ListFileName(std::string_view list_path, std::string_view extension);

// AddKey of the record's five keys with ref, in the order name, mark, office
// telephone, home telephone, ZIP.
void AddRecordKeys(ListFileSet& list, engine::DataRef ref, const records::RecordKeys& keys);
// DeleteKey of the five keys, same order; a key not found changes nothing.
void DeleteRecordKeys(ListFileSet& list, engine::DataRef ref, const records::RecordKeys& keys);

}  // namespace store
