// ASCII export: every field of every record of the listing, one record per
// line, into ASCII\ + DOS name + ".ASC" below the current directory, ended by
// a single 1Ah. The E command's screen and postroll-tool export share it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "jobs/listing_choices.h"
#include "platform/text_file.h"
#include "record_data/record_state.h"
#include "store/store_state.h"

namespace output {

// Writes the line of each record that ListingWalk hands over; progress gets
// the count after each one. Returns the count. The 1Ah is the caller's.
int32_t ExportRecords(store::StoreState& store, records::RecordState& rec, ListingChoices& listing,
                      textfile::TextWriter& file, const std::function<void(int32_t)>& progress);

// The export file of the current list: current directory + "\ASCII\" +
// DOS name + ".ASC".
std::string ExportFileName(const store::StoreState& store, std::string_view current_dir);

// Replaces the file with the listing's lines and the 1Ah, once they are all
// written; the count. A file_name the user named is written as other tools
// write one (a device or FIFO written into, "-" standard output); the
// caller has checked that it can take output.
int32_t ExportToFile(store::StoreState& store, records::RecordState& rec, ListingChoices& listing,
                     const std::string& file_name, const std::function<void(int32_t)>& progress,
                     bool named_by_user = false);

}  // namespace output
