// Helper threads for the jobs that pass over every record in bulk (a
// rebuild): a pool started once per job, given pieces of work that touch only
// memory of their own (no engine state, no file) and waiting for each to end
// before the caller goes on. The calling thread works too, so a pool of one
// thread runs everything in line. The threads end with the pool, and the
// fatal stop ends those of a pool still alive before the program exits.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// The threads a bulk job uses, the calling one included: the machine's, at
// most kMaxBulkThreads; wanted, when above 0, instead of the machine's.
inline constexpr int kMaxBulkThreads = 6;
int BulkThreads(int wanted = 0);

class WorkerPool {
 public:
  // threads counts the calling one: threads - 1 helpers are started (fewer
  // when the system gives no more).
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int Threads() const { return static_cast<int>(helpers_.size()) + 1; }

  // Calls work(begin, end) over [0, count) in pieces of at most piece, on
  // the helpers and the calling thread, and returns once every piece is done.
  // work must not touch engine state or files, nor throw.
  void Run(size_t count, size_t piece, const std::function<void(size_t, size_t)>& work);
  // The same in two steps: Start hands the pieces to the helpers and returns
  // at once (the caller may do other work meanwhile, touching nothing that
  // work touches); Wait takes the pieces still left and returns once every
  // piece is done. work must stay alive until Wait returns.
  void Start(size_t count, size_t piece, const std::function<void(size_t, size_t)>& work);
  void Wait();

  // Ends the helpers (the fatal stop; the destructor).
  void Stop();

 private:
  void Loop();
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  uint64_t generation_ = 0;
  bool stop_ = false;
  int busy_ = 0;
  const std::function<void(size_t, size_t)>* work_ = nullptr;
  size_t count_ = 0, piece_ = 1;
  std::atomic<size_t> next_{0};
  std::vector<std::thread> helpers_;
};

}  // namespace engine
