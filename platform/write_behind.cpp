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
// Set in a child of fork whose parent had the thread. A lock that one of the
// parent's threads held at the fork may stay locked in the child, so the
// child starts no thread and does the work in line.
bool in_line = false;

void AfterFork() {
  if (the_write_behind != nullptr) in_line = true;
}

// Never destroyed: the thread waits for work until the program ends. None
// in a child that works in line.
WriteBehind* TheWriteBehind() {
  static const bool registered = ::pthread_atfork(nullptr, nullptr, AfterFork) == 0;
  (void)registered;
  if (in_line) return nullptr;
  if (the_write_behind == nullptr) the_write_behind = new WriteBehind;
  return the_write_behind;
}

}  // namespace

void StartCommitBehind(Handle handle, int64_t offset, int64_t bytes) {
  if (handle == kNoHandle || offset < 0 || bytes < 0) return;
  const int fd = ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return;
  const Request request{fd, offset, bytes};
  WriteBehind* write_behind = TheWriteBehind();
  if (write_behind == nullptr) {
    Carry(request);
  } else if (!write_behind->Post(request)) {
    ::close(fd);  // the thread is busy enough: it is only a hint
  }
}

void CloseBehind(Handle handle) {
  if (handle == kNoHandle) return;
  WriteBehind* write_behind = TheWriteBehind();
  if (write_behind == nullptr || !write_behind->Post(Request{handle, 0, -1})) ::close(handle);
}

void AwaitCommitBehind() {
  if (WriteBehind* write_behind = TheWriteBehind()) write_behind->Await();
}

}  // namespace dos
