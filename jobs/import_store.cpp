// Storing imported records. The duplicate test walks the name index from
// the record's name key over the entries with that key and compares the ZIP
// keys of their records, so it costs a search per record, not a pass over
// the list.
#include "jobs/import_store.h"

#include "engine/engine_state.h"
#include "engine/key_index.h"
#include "platform/cp437.h"
#include "record_data/record_keys.h"
#include "store/record_writes.h"

namespace output {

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

bool StoreImportedRecord(store::ListFileSet& list, records::RecordState& state,
                         std::string_view today, const ImportOptions& options,
                         exchange::ImportReport* report, std::string_view where) {
  records::AddressRecord& record = state.record;
  // The file's dates are kept; a record without a start date starts today.
  if (record.RecordStarted.Empty()) record.RecordStarted.Assign(today);
  store::ReadyNewRecord(state);
  if (options.skip_duplicates &&
      HasRecordWithKeys(list, state.keys.name.View(), state.keys.zip.View())) {
    if (report) {
      std::string who = record.LastName.Str();
      if (!record.FirstName.Empty()) who += ", " + record.FirstName.Str();
      if (!record.Organization.Empty()) who += " (" + record.Organization.Str() + ")";
      if (!record.ZipCode.Empty()) who += " " + record.ZipCode.Str();
      report->Duplicate(where, cp437::ToUtf8(who));
    }
    return false;
  }
  store::QueueRecord(list, state);
  return true;
}

}  // namespace output
