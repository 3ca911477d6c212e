// The one way a list's records are written: added, replaced or deleted
// together with their five index entries, their second halves (state.half)
// and their e-mail keys, so that no screen, job or tool writes a record and
// leaves its keys or its half behind. The dates are the callers'.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "record_data/record_state.h"
#include "store/store_state.h"

namespace store {

// Each write answers true when the indexes matched the records throughout;
// false when a key it takes out was missing or a key it puts in was there
// already. Every step is taken either way. A data file that cannot be read or
// written never comes back here: the engine stops the program.

// The defaults every new record takes, whoever adds it: the mark N when it
// has none and the status of a live record; then its five keys are built.
// Readying a record again changes nothing, so a caller that needs the keys
// before adding (the import's duplicate test) readies, looks, then adds.
void ReadyNewRecord(records::RecordState& state);

// Readies the record buffer, stores it in a free slot with its half and adds
// its five keys and its e-mail key; the new DataRef becomes state.current.
// A half too long for its slot is cut first (store::FitHalf), in the buffer.
// False when an index held one of the entries already.
bool AddRecord(ListFileSet& list, records::RecordState& state);
// AddRecord for a run of adds (an import): the record goes in through
// engine::QueueRec and the keys through engine::QueueKey, so there is no
// answer about entries held already, and a hard stop before the next flush
// may lose the last records (the open marker then has every index rebuilt
// from what the data file holds).
void QueueRecord(ListFileSet& list, records::RecordState& state);

// For a job that adds many records and then builds every index afresh from
// the data file: the records, with their halves, without their keys. Until
// BuildIndexes the indexes lack these records; a hard stop before it leaves
// the list's open marker, and the next open rebuilds them all. Records that
// go after the data file's last slot are written a run at a time (each
// half before its record, as for AddRecord).
class KeylessAdds {
 public:
  explicit KeylessAdds(ListFileSet& list);
  // Writes what is queued (BuildIndexes still has to run).
  ~KeylessAdds();
  KeylessAdds(const KeylessAdds&) = delete;
  KeylessAdds& operator=(const KeylessAdds&) = delete;

  // Stores the record buffer as a new record (the mark N when it has none,
  // a live status); state.current names its slot. Its keys are not built.
  void Add(records::RecordState& state);
  // Writes the queued records and rebuilds every index of the list
  // (ReindexList), reading the records into buffer; nothing when no record
  // was added.
  void BuildIndexes(std::string_view list_path, records::RecordState& buffer);

 private:
  void WriteQueued();
  static constexpr int32_t kQueuedRecords = 2048;  // about 1 MB
  ListFileSet& list_;
  std::vector<uint8_t> queue_;
  int32_t queued_ = 0;
  bool added_ = false;
};

// Stores the record buffer over the record at state.current: stored_keys
// (built from the record as it was stored) and the stored half's e-mail key
// leave the indexes, the buffer's keys are built, the half and then the slot
// are written, and the new keys go in.
bool ReplaceRecord(ListFileSet& list, records::RecordState& state,
                   const records::RecordKeys& stored_keys);

// Deletes the record at state.current, which the record buffer holds as
// stored: the keys built from it (and its stored e-mail key) leave the
// indexes, then its slot heads the deleted chain and its half is cleared.
// The buffer keeps its values; state.current names a free slot.
bool DeleteRecord(ListFileSet& list, records::RecordState& state);

// Reads the record at ref into state.record with its second half (empty
// when the list keeps none for it, or the slot is deleted); state.current
// becomes ref.
void ReadRecord(ListFileSet& list, records::DataRef ref, records::RecordState& state);

}  // namespace store
