// The current list's file set: opening (creating a new list, or rebuilding
// the indexes when one is missing), flushing and closing the six files as
// one with the second-half file and the e-mail index beside them, and adding
// or removing a record's five keys and its e-mail key.
#pragma once

#include <functional>
#include <iterator>
#include <string>
#include <string_view>

#include "record_data/address_record.h"
#include "record_data/index_table.h"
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
// rebuild_indexes rebuild all five from the data file (ReindexList, which
// rebuilds the e-mail index too). The second-half file is opened when there
// is one, before any rebuild reads the records; a list the last run left
// open has the halves of its deleted slots cleared. A missing e-mail index
// is built from the records without the caller's rebuild.
void OpenListFiles(StoreState& store, const RebuildIndexesFn& rebuild_indexes);
// Data file, then .NAX, .MAX, .OTX, .HTX, .ZIX; then .XTR and .EMX.
void FlushListFiles(ListFileSet& list);
// Data file, then .ZIX, .NAX, .MAX, .OTX, .HTX; then .XTR and .EMX (each when
// open); then the marker goes.
void CloseListFiles(ListFileSet& list);
// Makes the e-mail index of list_path afresh, empty (closing it when open).
void MakeEmailIndex(ListFileSet& list, std::string_view list_path);
// Makes the e-mail index afresh and fills it from the records' second halves.
void BuildEmailIndex(ListFileSet& list, std::string_view list_path);
// The control block of one of the set's five indexes.
engine::KeyIndex& ListIndexFile(ListFileSet& list, records::ListIndex index);
// Makes one index of the list path afresh, empty, as the index table says.
void MakeListIndex(ListFileSet& list, std::string_view list_path, records::ListIndex index);
// Makes the five indexes afresh (closing any that is open) in the order
// .ZIX, .NAX, .MAX, .OTX, .HTX; all five are open and empty afterwards.
void MakeListIndexes(ListFileSet& list, std::string_view list_path);
// The list path a set was opened with (its data file's name less ".DAT").
std::string ListBaseOf(const ListFileSet& list);
// Each index's file name.
std::string ListFileName(std::string_view list_path, std::string_view extension);

// The order a record's keys go into the indexes and come out again: name,
// mark, office telephone, home telephone, ZIP.
inline constexpr records::ListIndex kRecordKeyOrder[] = {
    records::ListIndex::kName, records::ListIndex::kMark, records::ListIndex::kOffice,
    records::ListIndex::kHome, records::ListIndex::kZip};
static_assert(std::size(kRecordKeyOrder) == records::kListIndexCount);

// AddKey of the record's five keys with ref, in kRecordKeyOrder. False when
// an index held the entry already (all five are tried all the same).
bool AddRecordKeys(ListFileSet& list, engine::DataRef ref, const records::RecordKeys& keys);
// AddRecordKeys through engine::QueueKey: no answer.
void QueueRecordKeys(ListFileSet& list, engine::DataRef ref, const records::RecordKeys& keys);
// DeleteKey of the five keys, same order; a key not found changes nothing
// and makes the answer false.
bool DeleteRecordKeys(ListFileSet& list, engine::DataRef ref, const records::RecordKeys& keys);

// The e-mail index's entry of a record with this address: nothing (and true)
// for a record without one; false when the index held the entry already, or
// (delete) did not hold it.
bool AddEmailKey(ListFileSet& list, engine::DataRef ref, std::string_view email);
void QueueEmailKey(ListFileSet& list, engine::DataRef ref, std::string_view email);
bool DeleteEmailKey(ListFileSet& list, engine::DataRef ref, std::string_view email);

}  // namespace store
