// The step every import takes for each record it reads, whatever the file's
// format: its date rule (the file's dates kept, an empty start date becomes
// today), the duplicate test when asked for, and the store's add.
//
// An import large beside the list it goes into (more than a twentieth of the
// records the list held, and more than kBulkFloor) adds its records without
// their keys and builds every index afresh from the data file at the end,
// sorted, instead of inserting each key; a smaller one inserts the keys as
// it goes. Skipping duplicates, a large import reads its file twice: first
// for the keys alone, sorted with those of the list in runs (DuplicateRuns),
// which tell each record's fate; then to store. A file that cannot be read
// twice (a pipe) is imported with a search of the name index per record.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/import_report.h"
#include "record_data/record_state.h"
#include "store/record_writes.h"
#include "store/store_state.h"

namespace output {

class DuplicateRuns;

struct ImportOptions {
  // Skip a record whose name key and ZIP key equal those of a record
  // already in the list (the ones added by this import included).
  bool skip_duplicates = false;
  // Read the list's own format as UTF-8 (the caller has found the whole
  // file valid UTF-8 with letters beyond ASCII in it).
  bool utf8 = false;
};

struct ImportResult {
  int32_t added = 0;          // 32 bits: a list may hold far more than 32,767
  bool incompatible = false;  // stopped at a line not in the format
  int64_t stopped_at = 0;     // that line's number, counted from 1
};

// Gives a record the file held to the import; answers whether it was added.
using TakeRecord = std::function<bool(records::RecordState&, const std::string& where)>;
// Reads a file from where it stands to its end, each record into the buffer
// and then to take, the values cut and the like to the report when given.
using ReadRecordsFn =
    std::function<ImportResult(records::RecordState&, exchange::ImportReport*, const TakeRecord&)>;

class ImportStore {
 public:
  ImportStore(store::StoreState& store, const ImportOptions& options);
  ~ImportStore();
  ImportStore(const ImportStore&) = delete;
  ImportStore& operator=(const ImportStore&) = delete;

  // The whole import: the file read once, or twice when the duplicates are
  // sought and rewind (empty for a source that cannot) puts it back at its
  // start, each record stored; progress gets the count after each record
  // added. The first reading has a buffer of its own: the bytes past each
  // value's length are what the record buffer held before, so the records
  // stored come out as a single reading would store them.
  ImportResult Run(const ReadRecordsFn& read, const std::function<bool()>& rewind,
                   records::RecordState& rec, std::string_view today,
                   const std::function<void(int32_t)>& progress, exchange::ImportReport* report);

  // The file's size and the bytes read of it so far, when known: an import
  // that is large beside the list is then told by its first records, and
  // none of the rest has its keys inserted one by one.
  void KnowInput(int64_t size, std::function<int64_t()> bytes_read);

  // Whether the import should read its file once before storing (Note each
  // record, then EndFirstReading), when the file can be read twice.
  bool WantsFirstReading() const;
  // The first reading: the record's keys are noted, nothing is stored.
  void Note(records::RecordState& state, std::string_view today);
  // Between the readings: the duplicates are known when the import is
  // large; state is a buffer the list's records may be read into.
  void EndFirstReading(records::RecordState& state);

  // Stores the record buffer as a new record of the list (the buffer's
  // DataRef becomes the new record's); false when it was skipped as a
  // duplicate (and reported). Called for the records in the order Note was.
  bool Store(records::RecordState& state, std::string_view today, exchange::ImportReport* report,
             std::string_view where);

  // Builds the indexes when records were added without their keys; the
  // import calls it however it ended, before the list's files are flushed.
  // state is the buffer the records are read into.
  void Finish(records::RecordState& state);

  // Below this many records an import always inserts its keys; above, when
  // it adds more than one record for every kBulkShare the list held.
  static constexpr int32_t kBulkFloor = 1000;
  static constexpr int64_t kBulkShare = 20;
  // The most records whose fates the first reading keeps (a bit each).
  static constexpr uint32_t kMostNoted = uint32_t{1} << 26;

 private:
  bool Bulk(int64_t records) const;
  int64_t ExpectedRecords() const;

  store::StoreState& store_;
  ImportOptions options_;
  int32_t list_records_;  // live records when the import began
  uint32_t noted_ = 0;    // records the first reading noted
  uint32_t stored_ = 0;   // records Store was given
  int32_t added_ = 0;     // records added
  bool known_ = false;    // the duplicates are known from the first reading
  // While records go in without their keys: the indexes are built at the end.
  std::unique_ptr<store::KeylessAdds> keyless_;
  int64_t input_size_ = -1;
  std::function<int64_t()> bytes_read_;
  std::unique_ptr<DuplicateRuns> runs_;
  std::vector<bool> duplicate_;  // by ordinal, when known_
};

// Whether a live record of the list has this name key and this ZIP key.
bool HasRecordWithKeys(store::ListFileSet& list, std::string_view name_key,
                       std::string_view zip_key);

}  // namespace output
