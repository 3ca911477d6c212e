// Runs of slots read with one positioned read each, the live ones handed on.
#include "engine/record_runs.h"

#include <algorithm>
#include <vector>

#include "engine/engine_state.h"
#include "engine/file_layout.h"
#include "engine/record_tail.h"
#include "platform/dos_files.h"

namespace engine {

// Any buffers value other than 1 gives two.
RunReader::RunReader(RecordFile& file, int buffers)
    : file_(file), buffer_count_(buffers == 1 ? 1 : 2) {
  // With RecSize 0 per_run_ stays 0, which Next answers with false.
  if (file.RecSize > 0) {
    // Records of 497 bytes give 1048576 / 497 = 2109 slots a run; a record larger than a run still
    // gets one.
    per_run_ = static_cast<int32_t>(std::max<size_t>(1, kRecordRunBytes / file.RecSize));
  }
}

bool RunReader::Next() {
  // The first call adds 0 and so starts at slot 1, past the header.
  first_ += count_;
  count_ = 0;
  bytes_ = {};
  // SlotCount already counts records waiting in the tail, so they must reach the file before it is
  // read.
  WriteTail(file_);
  if (file_.Handle == dos::kNoHandle || per_run_ == 0 || first_ >= file_.SlotCount) return false;
  const size_t size = file_.RecSize;
  // With 2109 slots a run and SlotCount 2500, the second run starts at 2110 and takes 390.
  const int32_t count = std::min(per_run_, file_.SlotCount - first_);
  std::vector<uint8_t>& buffer = buffers_[turn_];
  turn_ = (turn_ + 1) % buffer_count_;
  // Sized once for a full run, so a shorter last run fits too.
  if (buffer.empty()) buffer.resize(static_cast<size_t>(per_run_) * size);
  const size_t want = static_cast<size_t>(count) * size;
  size_t done = 0;
  uint16_t code =
      dos::ReadAt(file_.Handle, static_cast<int64_t>(first_) * static_cast<int64_t>(size),
                  buffer.data(), want, done);
  if (code == 0 && done < want) code = kDiskReadError;
  StoreResult(code);
  CheckResult(file_, first_);
  count_ = count;
  bytes_ = std::span<const uint8_t>(buffer.data(), want);
  return true;
}

void ForEachSlot(RecordFile& file,
                 const std::function<bool(DataRef, std::span<const uint8_t>, bool live)>& slot) {
  TraceScope trace("GetRec");
  // One buffer is enough here: the bytes are done with before the next read.
  RunReader runs(file, 1);
  const size_t size = file.RecSize;
  while (runs.Next()) {
    for (int32_t i = 0; i < runs.Count(); ++i) {
      const uint8_t* bytes = runs.Bytes().data() + static_cast<size_t>(i) * size;
      if (!slot(runs.First() + i, std::span<const uint8_t>(bytes, size), SlotIsLive(bytes))) {
        return;
      }
    }
  }
}

void ForEachLiveRecord(RecordFile& file,
                       const std::function<bool(DataRef, std::span<const uint8_t>)>& live) {
  ForEachSlot(file, [&](DataRef ref, std::span<const uint8_t> bytes, bool is_live) {
    // A deleted slot answers true, so the pass goes on without calling live.
    return !is_live || live(ref, bytes);
  });
}

}  // namespace engine
