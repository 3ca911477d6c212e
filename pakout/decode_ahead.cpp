// A pool of `workers` threads takes the queued jobs, the largest first. At
// most 64 jobs are queued, holding at most kMaxBytesInFlight of compressed and
// decoded bytes. A member is decoded ahead only when the directory gives its
// sizes, it is not encrypted, neither size passes kMaxMember and its output
// is at least kMinMember.
#include "pakout/decode_ahead.h"

#include <algorithm>

#include "pakout/member_name.h"
#include "pakout/methods.h"
#include "pakout/zip_records.h"

namespace pakout {
namespace {

// Applied to each size apart, so one job counts for at most 128 MiB and the sum of its two sizes
// cannot overflow.
constexpr uint64_t kMaxMember = 64u << 20;
// A member smaller than this is decoded by the walk: handing it to another
// thread costs more than decoding it.
constexpr uint64_t kMinMember = 32u << 10;
constexpr uint64_t kMaxBytesInFlight = 256u << 20;

// The method the member is decoded ahead with, or nullptr when it is not.
const Method* AheadMethod(const CentralEntry& e) {
  // The null test comes first because the others use the method. The size limits also bound the
  // buffers that ReadData and BufferStream allocate from the directory's figures.
  const Method* method = FindMethod(e.method);
  if (method == nullptr || !method->SelfEnding() ||
      (e.flags & (flag::kEncrypted | flag::kStrongEncryption)) ||
      e.uncompressed_size > kMaxMember || e.compressed_size > kMaxMember ||
      e.uncompressed_size < kMinMember) {
    return nullptr;
  }
  return method;
}

// Input in one piece, output into a vector no longer than the size.
class BufferStream : public StreamIo {
 public:
  // Keeps references only: input and output must outlive the stream, as both do in Decode.
  BufferStream(const std::vector<uint8_t>& input, uint64_t size, std::vector<uint8_t>& output)
      : input_(input), size_(size), output_(output) {
    output_.reserve(static_cast<size_t>(size));
  }
  // The first call hands over everything; later ones return 0, the end of the input.
  size_t Input(const uint8_t*& bytes) override {
    if (given_) return 0;
    given_ = true;
    bytes = input_.data();
    return input_.size();
  }
  void Unused(size_t) override {}
  void Output(const uint8_t* bytes, size_t count) override {
    // Cannot wrap, since no more than size_ bytes are ever stored. With a size of 100 and 90 held,
    // a piece of 30 adds 10 and sets too_long_; a piece of 10 just fits and does not.
    const uint64_t room = size_ - output_.size();
    if (count > room) {
      count = static_cast<size_t>(room);
      too_long_ = true;
    }
    output_.insert(output_.end(), bytes, bytes + count);
  }
  bool Stopped() const override { return too_long_; }

 private:
  const std::vector<uint8_t>& input_;
  const uint64_t size_;
  std::vector<uint8_t>& output_;
  bool given_ = false;
  bool too_long_ = false;
};

Predecoded Decode(const Method& method, const CentralEntry& entry, std::vector<uint8_t> data) {
  Predecoded p;
  BufferStream io(data, entry.uncompressed_size, p.output);
  if (method.whole != nullptr &&
      method.whole(data.data(), data.size(), entry.uncompressed_size, p.output)) {
    return p;
  }
  // A failed whole decode may leave bytes behind, which would take up the stream's room. The input
  // is still unread by io, as whole was given data directly.
  p.output.clear();
  p.end = method.stream(io, entry.flags, static_cast<int64_t>(entry.uncompressed_size));
  return p;
}

}  // namespace

// Leaves one core to the walk: 4 cores give 3 workers, 16 give 8. An unknown count is reported as
// 0 and gives no workers, which makes Take return nullptr at once.
int DecodeAhead::DefaultWorkers() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores < 2 ? 0 : static_cast<int>(std::min(cores - 1, 8u));
}

DecodeAhead::DecodeAhead(FileServices& files, dos::Handle archive,
                         const CentralDirectory& directory, int workers,
                         const MemberChooser* chooser)
    : files_(files),
      archive_(archive),
      directory_(directory),
      workers_(workers),
      chooser_(chooser) {}

DecodeAhead::~DecodeAhead() {
  {
    // Set under the lock, so a worker that has just found ending_ false and no job cannot miss the
    // wake-up. Jobs still waiting are abandoned; a running one is finished before join returns.
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  work_.notify_all();
  for (std::thread& t : threads_) t.join();
}

bool DecodeAhead::ReadData(int64_t header_position, const CentralEntry& entry,
                           std::vector<uint8_t>& data) {
  uint8_t fixed[kSignatureSize + local_header::kSize];
  size_t done = 0;
  if (files_.Seek(archive_, header_position, dos::SeekFrom::kStart, nullptr) != dos::kOk ||
      files_.Read(archive_, fixed, sizeof fixed, done) != dos::kOk || done != sizeof fixed ||
      Get32(fixed) != kLocalHeaderSignature) {
    return false;
  }
  // Uses the lengths of the local header, as its extra field may differ from the directory's. A
  // name of 8 and an extra field of 28 bytes put the data 66 bytes after the header's start.
  const int64_t start = header_position + static_cast<int64_t>(sizeof fixed) +
                        Get16(fixed + kSignatureSize + local_header::kNameLength) +
                        Get16(fixed + kSignatureSize + local_header::kExtraLength);
  data.resize(static_cast<size_t>(entry.compressed_size));
  return files_.Seek(archive_, start, dos::SeekFrom::kStart, nullptr) == dos::kOk &&
         files_.Read(archive_, data.data(), data.size(), done) == dos::kOk && done == data.size();
}

// Holds the lock except while decoding, and looks at ending_ before each new job.
void DecodeAhead::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (ending_) return;
    // The largest waiting job.
    Job* job = nullptr;
    for (auto& [position, j] : jobs_) {
      if (j->state == State::kWaiting &&
          (job == nullptr || j->entry.uncompressed_size > job->entry.uncompressed_size)) {
        job = j.get();
      }
    }
    if (job == nullptr) {
      // Needs no condition of its own: after any wake-up, even a spurious one, the loop looks at
      // everything again.
      work_.wait(lock);
      continue;
    }
    // Marked before the lock is let go: no other worker then picks this job, and Take does not
    // erase it, so the pointer stays valid during the decoding.
    job->state = State::kRunning;
    lock.unlock();
    Predecoded result = Decode(*job->method, job->entry, std::move(job->data));
    lock.lock();
    job->result = std::move(result);
    job->state = State::kDone;
    done_.notify_all();
  }
}

// Called by Take. Workers change a job's contents but never jobs_ or bytes_held_, which is why the
// limits are read here without the lock.
void DecodeAhead::QueueAfter(int64_t header_position) {
  constexpr size_t kMaxJobs = 64;
  const std::vector<int64_t>& positions = directory_.positions();
  while (next_ < positions.size() && positions[next_] <= header_position) ++next_;
  // The archive's position, saved before the first read and put back at the end; -1 means that
  // nothing has moved it yet.
  int64_t here = -1;
  bool queued = false;
  while (next_ < positions.size() && jobs_.size() < kMaxJobs) {
    const int64_t position = positions[next_];
    const CentralEntry& entry = *directory_.At(position);
    const Method* method = AheadMethod(entry);
    if (method == nullptr ||
        (chooser_ && !chooser_->Matches(MemberFileName(entry.name, entry.flags)))) {
      ++next_;
      continue;
    }
    const uint64_t bytes = entry.compressed_size + entry.uncompressed_size;
    // Stops without advancing next_, so this member is tried again once jobs have been released:
    // 200 MiB held and 100 MiB more would pass the limit.
    if (bytes_held_ + bytes > kMaxBytesInFlight && !jobs_.empty()) break;
    ++next_;
    if (here < 0 && files_.Seek(archive_, 0, dos::SeekFrom::kCurrent, &here) != dos::kOk) return;
    auto job = std::make_unique<Job>();
    job->method = method;
    job->entry = entry;
    // An unreadable member is not tried again, as next_ is already past it; Take then finds no job
    // for it.
    if (!ReadData(position, entry, job->data)) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    bytes_held_ += bytes;
    jobs_.emplace(position, std::move(job));
    queued = true;
  }
  if (here >= 0) files_.Seek(archive_, here, dos::SeekFrom::kStart, nullptr);
  if (!queued) return;
  // The threads start with the first queued job, so an archive with nothing to decode ahead starts
  // none.
  if (threads_.empty()) {
    for (int i = 0; i < workers_; ++i) threads_.emplace_back([this] { Work(); });
  }
  work_.notify_all();
}

// Hands over the finished result for this member, or nullptr when there is none, then refills the
// queue with the room that was freed.
std::unique_ptr<Predecoded> DecodeAhead::Take(int64_t header_position, const MemberHeader& header) {
  if (workers_ <= 0) return nullptr;
  std::unique_ptr<Predecoded> mine;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // Jobs of members the walk has passed (or will never meet) are dropped;
    // one a thread is on is dropped when it is done.
    for (auto it = jobs_.begin(); it != jobs_.end() && it->first <= header_position;) {
      Job& job = *it->second;
      const bool agrees = it->first == header_position && job.entry.method == header.method &&
                          job.entry.flags == header.flags && job.entry.crc32 == header.crc32 &&
                          job.entry.compressed_size == header.compressed_size &&
                          job.entry.uncompressed_size == header.uncompressed_size;
      if (job.state == State::kRunning) {
        // A worker still holds a pointer to this job, so it stays until a later call finds it
        // done.
        if (!agrees) {
          ++it;
          continue;
        }
        // Waiting releases the mutex, which the worker needs to store its result.
        done_.wait(lock, [&] { return job.state == State::kDone; });
      }
      // A job no thread has begun is dropped without a result, even when it agrees.
      if (agrees && job.state == State::kDone) {
        mine = std::make_unique<Predecoded>(std::move(job.result));
      }
      bytes_held_ -= job.entry.compressed_size + job.entry.uncompressed_size;
      it = jobs_.erase(it);
    }
    // Done jobs left behind are dropped as the walk passes them.
    for (auto it = jobs_.begin(); it != jobs_.end() && it->first <= header_position;) {
      // Catches jobs passed over above as running that finished while the wait had released the
      // lock.
      if (it->second->state == State::kDone) {
        bytes_held_ -= it->second->entry.compressed_size + it->second->entry.uncompressed_size;
        it = jobs_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Called after the lock's scope has ended, because QueueAfter locks the same non-recursive
  // mutex.
  QueueAfter(header_position);
  return mine;
}

}  // namespace pakout
