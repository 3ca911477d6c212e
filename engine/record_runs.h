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

#include "engine/data_file.h"

namespace engine {

// The bytes read at a time: a run of whole slots of about this size.
inline constexpr size_t kRecordRunBytes = size_t{1} << 20;

// Calls live with the DataRef and the RecSize bytes of every live record, in
// slot order; live answers false to stop. A read that fails is the engine's
// fatal error, as for GetRec.
void ForEachLiveRecord(RecordFile& file,
                       const std::function<bool(DataRef, std::span<const uint8_t>)>& live);

// The same for every slot, live or deleted (a deleted slot's bytes hold its
// chain link first); slot answers false to stop.
void ForEachSlot(RecordFile& file,
                 const std::function<bool(DataRef, std::span<const uint8_t>, bool live)>& slot);

}  // namespace engine
