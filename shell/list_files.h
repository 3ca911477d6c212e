// The current list's file set: opening (creating a new list, or rebuilding
// the indexes when one is missing), flushing and closing the six files as
// one, and adding or removing a record's five keys.
#pragma once

#include "platform/console.h"
#include "records/record_state.h"
#include "shell/session_state.h"

namespace shell {

inline constexpr uint16_t kListRecordSize = 497;

// Opens the files of the list path. A missing data file makes a new, empty
// list; a missing index rebuilds all five from the data file.
void OpenListFiles(con::Console& console, SessionState& session);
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

}  // namespace shell
