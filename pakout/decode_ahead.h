// Decoding ahead: while the walk extracts one member, the members that follow
// it (as the central directory lists them) of the methods whose streams end
// themselves are decoded on other threads into memory, the largest first (so
// that a large member late in the archive does not hold up the end). When the
// walk reaches such a member's local header and the header agrees with the
// directory, its output is ready, or soon; a member no thread has begun yet
// the walk decodes itself. The walk, its order and its lines stay as they are.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "pakout/central_directory.h"
#include "pakout/file_services.h"
#include "pakout/member.h"
#include "pakout/member_pattern.h"
#include "pakout/methods.h"
#include "pakout/stream_decoder.h"

namespace pakout {

struct Predecoded {
  std::vector<uint8_t> output;
  StreamEnd end = StreamEnd::kEnd;
};

class DecodeAhead {
 public:
  // Reads through files (without error lines: a member whose data cannot be
  // read here is decoded by the walk, which reports the failure). workers 0
  // decodes nothing ahead.
  // Only the members chooser chooses (nullptr: all) are decoded ahead.
  DecodeAhead(FileServices& files, dos::Handle archive, const CentralDirectory& directory,
              int workers, const MemberChooser* chooser = nullptr);
  ~DecodeAhead();
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;

  // The number of threads worth using on this machine.
  static int DefaultWorkers();

  // Called at each local header (the archive's position is kept): starts the
  // members after it, and gives this member's output when it was decoded
  // ahead for the same method, flags and sizes, else nullptr.
  std::unique_ptr<Predecoded> Take(int64_t header_position, const MemberHeader& header);

 private:
  enum class State { kWaiting, kRunning, kDone };
  struct Job {
    const Method* method = nullptr;
    CentralEntry entry;
    std::vector<uint8_t> data;  // compressed
    State state = State::kWaiting;
    Predecoded result;
  };
  // Queues the members after this position, as far as the limits allow.
  void QueueAfter(int64_t header_position);
  void Work();
  // The member's compressed data, read at the directory's place; false when
  // it cannot be read.
  bool ReadData(int64_t header_position, const CentralEntry& entry, std::vector<uint8_t>& data);

  FileServices& files_;
  dos::Handle archive_;
  const CentralDirectory& directory_;
  const int workers_;
  const MemberChooser* chooser_;
  size_t next_ = 0;          // the next of the directory's positions to look at
  uint64_t bytes_held_ = 0;  // by the jobs queued, compressed and decoded

  std::mutex mutex_;
  std::condition_variable work_;  // a job waits, or the end has come
  std::condition_variable done_;  // a job is done
  bool ending_ = false;
  std::map<int64_t, std::unique_ptr<Job>> jobs_;
  std::vector<std::thread> threads_;
};

}  // namespace pakout
