// ASCII import: every line of an ASCII file becomes a new record of the
// current list with its five keys; nothing is replaced or merged. The I
// command's screen and postroll-tool import share it.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "exchange/import_report.h"
#include "jobs/import_store.h"
#include "platform/text_file.h"
#include "record_data/record_state.h"
#include "store/store_state.h"

namespace output {

// Adds a record for every line of the open file, up to its end or the first
// line not in the format. Empty lines at the end are no lines (an empty file
// or a lone 1Ah adds nothing and is complete); an empty line before another
// is not in the format. Empty start dates become today (YYYYMMDD), empty
// marks "N". progress gets the count after each record; values cut to their
// field go to the report when one is given. The options may skip
// duplicates and read the file as UTF-8; skipping them, the file may be read
// twice (jobs/import_store.h). The caller flushes the list files.
ImportResult ImportRecords(textfile::TextReader& file, store::StoreState& store,
                           records::RecordState& rec, std::string_view today,
                           const std::function<void(int32_t)>& progress,
                           exchange::ImportReport* report = nullptr,
                           const ImportOptions& options = {});

}  // namespace output
