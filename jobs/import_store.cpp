// Storing imported records. The duplicate test of a small import walks the
// name index from the record's name key over the entries with that key and
// compares the ZIP keys of their records, so it costs a search per record,
// not a pass over the list; a large import's comes from the sorted runs.
#include "jobs/import_store.h"

#include "engine/engine_state.h"
#include "engine/key_index.h"
#include "engine/record_runs.h"
#include "jobs/duplicate_runs.h"
#include "platform/cp437.h"
#include "record_data/address_record.h"
#include "record_data/record_keys.h"
#include "store/index_rebuild.h"
#include "store/record_writes.h"

namespace output {

namespace {

void ApplyDateRule(records::AddressRecord& record, std::string_view today) {
  // The file's dates are kept; a record without a start date starts today.
  if (record.RecordStarted.Empty()) record.RecordStarted.Assign(today);
}

void ReportDuplicate(const records::AddressRecord& record, exchange::ImportReport* report,
                     std::string_view where) {
  if (!report) return;
  std::string who = record.LastName.Str();
  if (!record.FirstName.Empty()) who += ", " + record.FirstName.Str();
  if (!record.Organization.Empty()) who += " (" + record.Organization.Str() + ")";
  if (!record.ZipCode.Empty()) who += " " + record.ZipCode.Str();
  report->Duplicate(where, cp437::ToUtf8(who));
}

}  // namespace

bool HasRecordWithKeys(store::ListFileSet& list, std::string_view name_key,
                       std::string_view zip_key) {
  KeyString key(name_key);
  engine::DataRef ref = 0;
  engine::SearchKey(list.name, ref, key);
  records::RecordState other;
  while (engine::EngineOk() && key.View() == name_key) {
    store::ReadRecord(list, ref, other);
    records::BuildKeys(other);
    if (other.keys.zip.View() == zip_key) return true;
    engine::NextKey(list.name, ref, key);
  }
  return false;
}

ImportStore::ImportStore(store::StoreState& store, const ImportOptions& options)
    : store_(store), options_(options), list_records_(engine::LiveRecs(store.list.data)) {}

ImportStore::~ImportStore() = default;

bool ImportStore::Bulk(int64_t records) const {
  return records > kBulkFloor && records * kBulkShare > int64_t{list_records_};
}

void ImportStore::KnowInput(int64_t size, std::function<int64_t()> bytes_read) {
  input_size_ = size;
  bytes_read_ = std::move(bytes_read);
}

// The records the import will have added at its end, by the bytes each took
// so far; at least those added.
int64_t ImportStore::ExpectedRecords() const {
  const int64_t added = int64_t{added_} + 1;
  if (input_size_ <= 0 || !bytes_read_ || added < kBulkFloor) return added;
  const int64_t read = bytes_read_();
  if (read <= 0) return added;
  return std::max(added, static_cast<int64_t>(static_cast<double>(input_size_) / read * added));
}

bool ImportStore::WantsFirstReading() const {
  return options_.skip_duplicates;
}

void ImportStore::Note(records::RecordState& state, std::string_view today) {
  if (noted_ == 0) runs_ = std::make_unique<DuplicateRuns>(store_.list_path.View());
  if (noted_ == kMostNoted) runs_.reset();  // a bit a record would pass the import's memory
  if (!runs_) return;                       // the search it is
  ApplyDateRule(state.record, today);
  store::ReadyNewRecord(state);
  runs_->Add(state.keys.name.View(), state.keys.zip.View(), ++noted_);
}

void ImportStore::EndFirstReading(records::RecordState& state) {
  if (runs_ && Bulk(noted_)) {
    // The list's own records take part as ordinal 0: the first of each pair.
    engine::ForEachLiveRecord(
        store_.list.data, [&](engine::DataRef, std::span<const uint8_t> bytes) {
          state.record = records::LoadRecord(bytes.first<records::kAddressRecordSize>());
          records::BuildKeys(state);
          runs_->Add(state.keys.name.View(), state.keys.zip.View(), 0);
          return true;
        });
    // A scratch file that could not be written leaves the search per record.
    known_ = runs_->Duplicates(noted_, duplicate_);
    if (known_) keyless_ = std::make_unique<store::KeylessAdds>(store_.list);
  }
  runs_.reset();
}

bool ImportStore::Store(records::RecordState& state, std::string_view today,
                        exchange::ImportReport* report, std::string_view where) {
  records::AddressRecord& record = state.record;
  ApplyDateRule(record, today);
  ++stored_;
  if (known_ && stored_ > noted_) {
    // The file has grown since the first reading: the rest is tested by
    // searching, in the indexes built now.
    Finish(state);
    known_ = false;
  }
  if (options_.skip_duplicates) {
    bool duplicate = false;
    if (known_) {
      duplicate = duplicate_[stored_];
    } else {
      store::ReadyNewRecord(state);
      duplicate = HasRecordWithKeys(store_.list, state.keys.name.View(), state.keys.zip.View());
    }
    if (duplicate) {
      ReportDuplicate(record, report, where);
      return false;
    }
  } else if (!keyless_ && Bulk(ExpectedRecords())) {
    keyless_ = std::make_unique<store::KeylessAdds>(store_.list);
  }
  if (keyless_) {
    keyless_->Add(state);
  } else {
    store::QueueRecord(store_.list, state);
  }
  ++added_;
  return true;
}

ImportResult ImportStore::Run(const ReadRecordsFn& read, const std::function<bool()>& rewind,
                              records::RecordState& rec, std::string_view today,
                              const std::function<void(int32_t)>& progress,
                              exchange::ImportReport* report) {
  if (WantsFirstReading() && rewind && rewind()) {
    records::RecordState first = rec;
    read(first, nullptr, [&](records::RecordState& state, const std::string&) {
      Note(state, today);
      return false;
    });
    if (rewind()) EndFirstReading(first);
  }
  int32_t added = 0;
  ImportResult result =
      read(rec, report, [&](records::RecordState& state, const std::string& where) {
        if (!Store(state, today, report, where)) return false;
        if (progress) progress(++added);
        return true;
      });
  Finish(rec);
  return result;
}

void ImportStore::Finish(records::RecordState& state) {
  if (!keyless_) return;
  // The rebuild reads every record into the buffer; the caller's record is
  // kept.
  records::RecordState kept = state;
  keyless_->BuildIndexes(store_.list_path.View(), state);
  keyless_.reset();
  state = kept;
}

}  // namespace output
