// The export itself: the walk over the listing writes each record's line,
// and the file gets the 1Ah when the walk is done.
#include "jobs/ascii_export.h"

#include "jobs/ascii_format.h"
#include "jobs/listing_walk.h"
#include "jobs/output_files.h"
#include "platform/dos_files.h"

namespace output {

int32_t ExportRecords(store::StoreState& store, records::RecordState& rec, ListingChoices& listing,
                      textfile::TextWriter& file, const std::function<void(int32_t)>& progress) {
  int32_t count = 0;
  std::string line;
  // Room for the longest line and its CR LF, 536 + 2 = 538 bytes; the string lives outside the
  // callback so that one buffer serves the whole walk.
  line.reserve(kLongestAsciiLine + 2);
  ListingWalk(store, rec, listing, [&] {
    // AppendAsciiLine only adds to the string, so without this each record would be written after
    // all the earlier ones again.
    line.clear();
    AppendAsciiLine(line, rec.record);
    line += "\r\n";
    file.Write(line);
    ++count;
    if (progress) progress(count);
    return true;
  });
  return count;
}

std::string ExportFileName(const store::StoreState& store, std::string_view current_dir) {
  return ListingFileName(current_dir, "ASCII", CurrentDosName(store), ".ASC");
}

int32_t ExportToFile(store::StoreState& store, records::RecordState& rec, ListingChoices& listing,
                     const std::string& file_name, const std::function<void(int32_t)>& progress,
                     bool named_by_user) {
  textfile::TextWriter file;
  CreateExportFile(file, file_name, "ExportAscii", named_by_user);
  int32_t count = ExportRecords(store, rec, listing, file, progress);
  // The explicit length of 1 is needed because kEndOfFile is a single char with no terminating
  // zero. It comes after ExportRecords has returned, so an empty listing gives a file of this one
  // byte and a count of 0.
  file.Write(std::string_view(&kEndOfFile, 1));
  file.Close();
  return count;
}

}  // namespace output
