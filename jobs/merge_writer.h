// Merge files for a word processor: the records of the listing as the
// secondary file that form letters are merged with, in the ASCII delimited
// layout (one line of eleven quoted fields per record) or the WordPerfect
// secondary-merge layout (eleven lines per record with field and record ends).
#pragma once

#include <string>

#include "platform/text_file.h"
#include "record_data/address_record.h"
#include "record_data/record_state.h"

namespace output {

inline constexpr char kFieldEnd = '\x12';   // Ctrl-R, ^R
inline constexpr char kRecordEnd = '\x05';  // Ctrl-E, ^E

// One record in each layout, line ends included.
std::string WordPerfectRecordText(const records::AddressRecord& record);
std::string DelimitedRecordText(const records::AddressRecord& record);

// Append the record in the record buffer to the open merge file.
void WriteWordPerfectRecord(textfile::TextWriter& file, const records::AddressRecord& record);
void WriteDelimitedRecord(textfile::TextWriter& file, const records::AddressRecord& record);

// What a merge run knows about where it writes: the current directory as
// read at the start of the run, and the merge file's name built from it.
struct MergeRun {
  std::string current_dir;
  std::string file_name;
};

}  // namespace output
