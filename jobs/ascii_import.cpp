// The import itself: each line read whole, tested for the format, read into
// the record buffer and stored with its keys. When the store asks for it
// and the file can be read twice, the lines are read once before, for
// their keys alone.
#include "jobs/ascii_import.h"

#include <string>

#include "jobs/ascii_format.h"
#include "record_data/record_keys.h"

namespace output {

namespace {

// Reads the file from where it stands, giving each record to take (with
// the place the report names); take answers whether it was added.
ImportResult ReadRecords(textfile::TextReader& file, records::RecordState& state,
                         exchange::ImportReport* report, bool utf8, const TakeRecord& take) {
  ImportResult result;
  records::AddressRecord& record = state.record;
  AsciiLineFields line;
  auto read_line = [&] {
    line.Start();
    file.ReadLinePieces([&](std::string_view piece) { line.Feed(piece); });
    line.End();
  };
  int64_t line_number = 0;
  for (bool first = true; first || !file.AtEnd(); first = false) {
    records::ClearRecord(record);
    state.half = {};  // the list's own format has no second half
    read_line();
    ++line_number;
    if (line.Empty()) {
      // Empty lines that run to the end of the file end it; one before a
      // line of text is not in the format.
      int64_t empty_at = line_number;
      while (line.Empty() && !file.AtEnd()) {
        read_line();
        ++line_number;
      }
      if (line.Empty()) break;
      result.incompatible = true;
      result.stopped_at = empty_at;
      return result;
    }
    if (!line.InFormat()) {
      result.incompatible = true;
      result.stopped_at = line_number;
      return result;
    }
    std::string where = report ? "line " + std::to_string(line_number) : std::string();
    ReadAsciiFields(line, record, report, where, utf8);
    if (take(state, where)) ++result.added;
  }
  return result;
}

}  // namespace

ImportResult ImportRecords(textfile::TextReader& file, store::StoreState& store,
                           records::RecordState& rec, std::string_view today,
                           const std::function<void(int32_t)>& progress,
                           exchange::ImportReport* report, const ImportOptions& options) {
  ImportStore sink(store, options);
  sink.KnowInput(file.Size(), [&file] { return file.BytesRead(); });
  return sink.Run(
      [&](records::RecordState& state, exchange::ImportReport* to, const TakeRecord& take) {
        return ReadRecords(file, state, to, options.utf8, take);
      },
      [&file] { return file.Rewind(); }, rec, today, progress, report);
}

}  // namespace output
