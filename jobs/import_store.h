// The step every import takes for each record it reads, whatever the file's
// format: its date rule (the file's dates kept, an empty start date becomes
// today), the duplicate test when asked for, and the store's add.
#pragma once

#include <string_view>

#include "exchange/import_report.h"
#include "record_data/record_state.h"
#include "store/store_state.h"

namespace output {

struct ImportOptions {
  // Skip a record whose name key and ZIP key equal those of a record
  // already in the list (the ones added by this import included).
  bool skip_duplicates = false;
  // Read the list's own format as UTF-8 (the caller has found the whole
  // file valid UTF-8 with letters beyond ASCII in it).
  bool utf8 = false;
};

// Stores the record buffer as a new record of the list with its five keys
// (the buffer's DataRef becomes the new record's); false when it was
// skipped as a duplicate (and reported).
bool StoreImportedRecord(store::ListFileSet& list, records::RecordState& state,
                         std::string_view today, const ImportOptions& options,
                         exchange::ImportReport* report, std::string_view where);

// Whether a live record of the list has this name key and this ZIP key.
bool HasRecordWithKeys(store::ListFileSet& list, std::string_view name_key,
                       std::string_view zip_key);

}  // namespace output
