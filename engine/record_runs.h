// Reading a data file's live records in runs of many slots, for the jobs
// that pass over every record (a search of every field, a rebuild): one
// positioned read a run instead of one a record. The records are read as
// the file holds them; the engine writes records straight to the file, so
// nothing it keeps in memory is missed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/data_file.h"

namespace engine {

// The bytes read at a time: a run of whole slots of about this size.
inline constexpr size_t kRecordRunBytes = size_t{1} << 20;

// Calls live with the DataRef and the RecSize bytes of every live record, in
// slot order; live answers false to stop. A read that fails is the engine's
// fatal error, as for GetRec.
void ForEachLiveRecord(RecordFile& file,
                       const std::function<bool(DataRef, std::span<const uint8_t>)>& live);

// Reads a data file's slots a run at a time, into two buffers in turn, so
// that a run's bytes stay good while the next one is read and dealt with
// (until the run after it is read). A read that fails is the engine's fatal
// error, as for GetRec; the caller holds the TraceScope ("GetRec") that
// names it in the log.
class RunReader {
 public:
  // With two buffers the bytes of a run stay good while the next is read
  // (for work that runs beside the reading); with one, until the next Next.
  explicit RunReader(RecordFile& file, int buffers = 2);
  // Reads the next run; false when every slot was read.
  bool Next();
  DataRef First() const { return first_; }
  int32_t Count() const { return count_; }
  // The run's bytes: Count() slots of RecSize bytes.
  std::span<const uint8_t> Bytes() const { return bytes_; }
  // This run holds the file's last slot.
  bool Last() const { return first_ + count_ >= file_.SlotCount; }

 private:
  RecordFile& file_;
  int32_t per_run_ = 0;
  DataRef first_ = 1;
  int32_t count_ = 0;
  std::vector<uint8_t> buffers_[2];
  int buffer_count_ = 2;
  int turn_ = 0;
  std::span<const uint8_t> bytes_;
};

// The same for every slot, live or deleted (a deleted slot's bytes hold its
// chain link first); slot answers false to stop.
void ForEachSlot(RecordFile& file,
                 const std::function<bool(DataRef, std::span<const uint8_t>, bool live)>& slot);

}  // namespace engine
