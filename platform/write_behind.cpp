// The write-behind thread: started with the first request, it takes requests
// from a short queue until the program ends.
#include "platform/write_behind.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace dos {
namespace {

// A range to start on, or with bytes -1 a handle only to close.
struct Request {
  int fd;
  int64_t offset;
  int64_t bytes;
};

void Carry(const Request& request) {
  if (request.bytes >= 0) {
    ::sync_file_range(request.fd, request.offset, request.bytes, SYNC_FILE_RANGE_WRITE);
  }
  ::close(request.fd);
}

class WriteBehind {
 public:
  WriteBehind* earlier = nullptr;  // see ForgetAfterFork

  // False when the queue is full or no thread can be had.
  bool Post(const Request& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (count_ == kQueue) return false;
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { Work(); });
      } catch (...) {
        return false;
      }
    }
    queue_[(first_ + count_++) % kQueue] = request;
    wake_.notify_all();
    return true;
  }

  void Await() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return count_ == 0 && !busy_; });
  }

 private:
  static constexpr int kQueue = 8;

  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return count_ > 0; });
      const Request request = queue_[first_];
      first_ = (first_ + 1) % kQueue;
      --count_;
      busy_ = true;
      lock.unlock();
      Carry(request);
      lock.lock();
      busy_ = false;
      idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::thread thread_;
  Request queue_[kQueue] = {};
  int first_ = 0, count_ = 0;
  bool busy_ = false;
};

WriteBehind* the_write_behind = nullptr;
// Objects of a parent process, in a child of fork: kept where a leak check
// finds them.
WriteBehind* forked_away = nullptr;

// A child of fork has no thread, and a lock its parent's thread held may
// stay locked: the child starts anew with an object of its own.
void ForgetAfterFork() {
  if (the_write_behind == nullptr) return;
  the_write_behind->earlier = forked_away;
  forked_away = the_write_behind;
  the_write_behind = nullptr;
}

// Never destroyed: the thread waits for work until the program ends.
WriteBehind& TheWriteBehind() {
  static const bool registered = ::pthread_atfork(nullptr, nullptr, ForgetAfterFork) == 0;
  (void)registered;
  if (the_write_behind == nullptr) the_write_behind = new WriteBehind;
  return *the_write_behind;
}

}  // namespace

void StartCommitBehind(Handle handle, int64_t offset, int64_t bytes) {
  if (handle == kNoHandle || offset < 0 || bytes < 0) return;
  const int fd = ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return;
  // Dropped when the thread is busy enough: it is only a hint.
  if (!TheWriteBehind().Post(Request{fd, offset, bytes})) ::close(fd);
}

void CloseBehind(Handle handle) {
  if (handle == kNoHandle) return;
  if (!TheWriteBehind().Post(Request{handle, 0, -1})) ::close(handle);
}

void AwaitCommitBehind() {
  TheWriteBehind().Await();
}

}  // namespace dos
