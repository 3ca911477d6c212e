// The pool: helpers wait for the next generation of work, take pieces with
// one shared counter and report when they have no more to take.
#include "engine/worker_pool.h"

#include <algorithm>
#include <system_error>

#include "platform/process_exit.h"

namespace engine {

namespace {

// The pools alive now, for the fatal stop (a job keeps one or two).
std::mutex pools_mutex;
std::vector<WorkerPool*> live_pools;

void StopLivePools() {
  std::vector<WorkerPool*> pools;
  {
    std::lock_guard<std::mutex> lock(pools_mutex);
    pools = live_pools;
  }
  for (WorkerPool* pool : pools) pool->Stop();
}

}  // namespace

int BulkThreads(int wanted) {
  int threads = wanted > 0 ? wanted : static_cast<int>(std::thread::hardware_concurrency());
  // hardware_concurrency may return 0 when the count is unknown, which becomes 1 here; a wanted of
  // 10 becomes 6.
  return std::clamp(threads, 1, kMaxBulkThreads);
}

WorkerPool::WorkerPool(int threads) {
  static const bool registered = [] {
    platform::AtProgramExit(StopLivePools);
    return true;
  }();
  (void)registered;
  for (int i = 1; i < threads; ++i) {
    try {
      helpers_.emplace_back([this] { Loop(); });
    } catch (const std::system_error&) {
      break;  // the helpers started and the caller do the work
    }
  }
  std::lock_guard<std::mutex> lock(pools_mutex);
  live_pools.push_back(this);
}

WorkerPool::~WorkerPool() {
  Stop();
  std::lock_guard<std::mutex> lock(pools_mutex);
  live_pools.erase(std::remove(live_pools.begin(), live_pools.end(), this), live_pools.end());
}

void WorkerPool::Stop() {
  // Work under way ends first: a helper that wakes to stop_ returns without lowering busy_, so a
  // later Wait would hang.
  Wait();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& helper : helpers_) {
    if (helper.joinable()) helper.join();
  }
  // With no helpers left, a second Stop joins nothing, and a later Run does all its work in the
  // calling thread.
  helpers_.clear();
}

void WorkerPool::Work() {
  for (;;) {
    // Each fetch_add claims a piece for one thread: with count 10 and piece 4 the pieces are 0-4,
    // 4-8 and 8-10, and the next claim, 12, ends the loop.
    const size_t begin = next_.fetch_add(piece_);
    if (begin >= count_) return;
    (*work_)(begin, std::min(count_, begin + piece_));
  }
}

void WorkerPool::Loop() {
  uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
    }
    Work();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      --busy_;
    }
    done_.notify_one();
  }
}

void WorkerPool::Start(size_t count, size_t piece,
                       const std::function<void(size_t, size_t)>& work) {
  // Helpers read work_, count_ and piece_ without the lock, so the previous work must be over
  // before these change.
  Wait();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    work_ = &work;
    count_ = count;
    // A piece of 0 would never move next_ forward.
    piece_ = std::max<size_t>(piece, 1);
    next_ = 0;
    busy_ = static_cast<int>(helpers_.size());
    ++generation_;
  }
  wake_.notify_all();
}

void WorkerPool::Wait() {
  if (!work_) return;
  Work();
  std::unique_lock<std::mutex> lock(mutex_);
  // Having no pieces left to claim is not enough: a helper may still be inside its last one, or
  // not yet awake for this generation.
  done_.wait(lock, [&] { return busy_ == 0; });
  work_ = nullptr;
}

void WorkerPool::Run(size_t count, size_t piece, const std::function<void(size_t, size_t)>& work) {
  Start(count, piece, work);
  Wait();
}

}  // namespace engine
