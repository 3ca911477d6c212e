// The workload on our engine: one data file of 497-byte records and five
// duplicate-allowing indexes, all pages through the engine's page stack.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include "address_gen.h"
#include "engine/bulk_indexer.h"
#include "engine/engine.h"
#include "workload.h"

namespace bench {
namespace {

// The flush a list's files get: the data file and the five indexes together.
template <typename Indexes>
void FlushAll(engine::RecordFile& data, Indexes& index) {
  engine::RecordFile* const files[] = {&data};
  std::vector<engine::KeyIndex*> indexes;
  for (auto& ix : index) indexes.push_back(&ix);
  engine::FlushTogether(files, indexes);
}

using Clock = std::chrono::steady_clock;

// Each phase passes its own unit: records for adding, deleting and rebuilding, index entries for
// the walk, searches for the search phase.
double PerSecond(uint64_t count, Clock::time_point start) {
  const double s = std::chrono::duration<double>(Clock::now() - start).count();
  return s > 0 ? static_cast<double>(count) / s : 0;
}

// The read and write system calls of this process so far (/proc/self/io).
struct IoCalls {
  long reads = 0, writes = 0;
};
// The file holds pairs of a name and a number; the colon is part of the name read, hence "syscr:".
// Both counts stay 0 if the file cannot be opened, and %31s leaves room for the terminating zero
// in name.
IoCalls ReadIoCalls() {
  IoCalls io;
  if (std::FILE* f = std::fopen("/proc/self/io", "r")) {
    char name[32];
    long value;
    while (std::fscanf(f, "%31s %ld", name, &value) == 2) {
      if (std::strcmp(name, "syscr:") == 0) io.reads = value;
      if (std::strcmp(name, "syscw:") == 0) io.writes = value;
    }
    std::fclose(f);
  }
  return io;
}

// With POSTROLL_BENCH_IO set, each phase reports its transfers per operation
// on stderr (for profiling; the rates are not affected otherwise).
class PhaseIo {
 public:
  // The variable only has to exist; an empty value switches the report on too.
  PhaseIo() : on_(std::getenv("POSTROLL_BENCH_IO") != nullptr) { Start(); }
  void Start() {
    if (on_) last_ = ReadIoCalls();
  }
  void Report(const char* phase, uint64_t n, uint64_t ops) {
    if (!on_) return;
    const IoCalls now = ReadIoCalls();
    std::fprintf(stderr, "io %s %llu reads/op %.2f writes/op %.2f\n", phase,
                 static_cast<unsigned long long>(n),
                 static_cast<double>(now.reads - last_.reads) / static_cast<double>(ops),
                 static_cast<double>(now.writes - last_.writes) / static_cast<double>(ops));
    // Read again after printing, so that the write to stderr and the reading of the counters above
    // are not charged to the next phase.
    last_ = ReadIoCalls();
  }

 private:
  bool on_;
  IoCalls last_;
};

// Ends the process with status 1, which the parent of this child process reports as a failed side.
void Expect(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "engine benchmark: %s\n", what);
    std::exit(1);
  }
}

}  // namespace

PhaseRates RunOurs(uint64_t n, const std::string& dir) {
  std::filesystem::current_path(dir);
  // POSTROLL_BENCH_SLOTS and POSTROLL_BENCH_KEY_BUFFER (bytes) try other
  // divisions of the engine's memory.
  const char* slots = std::getenv("POSTROLL_BENCH_SLOTS");
  const char* buffer = std::getenv("POSTROLL_BENCH_KEY_BUFFER");
  engine::EngineStartUp(std::numeric_limits<size_t>::max(), slots ? std::atoi(slots) : 0,
                        buffer ? std::strtoull(buffer, nullptr, 10) : engine::kKeyBufferBytes);
  engine::RecordFile data;
  engine::KeyIndex index[kKeyCount];
  const std::string base = "BENCH.";
  engine::MakeFile(data, base + "DAT", kRecordSize);
  for (int k = 0; k < kKeyCount; ++k)
    engine::MakeIndex(index[k], base + kIndexNames[k], kKeyLens[k], 1);

  PhaseRates rates;
  Record rec;
  Keys keys;
  KeyString key;
  engine::DataRef ref = 0;

  PhaseIo io;
  auto start = Clock::now();
  for (uint64_t i = 0; i < n; ++i) {
    MakeRecord(i, rec);
    BuildKeys(rec, keys);
    engine::QueueRec(data, ref, rec.data());
    for (int k = 0; k < kKeyCount; ++k) {
      key.Assign(keys[k]);
      engine::QueueKey(index[k], ref, key);
    }
  }
  FlushAll(data, index);
  rates.per_s[0] = PerSecond(n, start);
  io.Report("add+flush", n, n);

  start = Clock::now();
  uint64_t walked = 0;
  for (auto& ix : index) {
    engine::RewindIndex(ix);
    for (engine::NextKey(ix, ref, key); engine::EngineOk(); engine::NextKey(ix, ref, key)) ++walked;
  }
  rates.per_s[1] = PerSecond(walked, start);
  io.Report("walk", n, walked);
  Expect(walked == kKeyCount * n, "a walk missed entries");

  start = Clock::now();
  uint64_t found = 0;
  for (int s = 0; s < kSearches; ++s) {
    key.Assign(NamePrefix(s));
    engine::SearchKey(index[0], ref, key);
    found += engine::EngineOk();
  }
  rates.per_s[2] = PerSecond(kSearches, start);
  io.Report("search", n, kSearches);
  Expect(found > 0, "no search found a name");

  start = Clock::now();
  uint64_t deleted = 0;
  for (uint64_t i = 0; i < n; ++i) {
    if (!DeletedInBench(i)) continue;
    const engine::DataRef slot = static_cast<engine::DataRef>(i + 1);
    engine::GetRec(data, slot, rec.data());
    BuildKeys(rec, keys);
    for (int k = 0; k < kKeyCount; ++k) {
      key.Assign(keys[k]);
      engine::QueueDeleteKey(index[k], slot, key);
    }
    engine::DeleteRec(data, slot);
    ++deleted;
  }
  FlushAll(data, index);
  // Each removal found its entry, as LMDB's and SQLite's deletes check.
  for (const auto& ix : index) Expect(ix.MissedDeletes == 0, "a key to delete was missing");
  rates.per_s[3] = PerSecond(deleted, start);
  io.Report("delete", n, deleted);

  // The reindex: the indexes thrown away and built again from the data file,
  // every slot read once in slot order, each index built from its sorted keys.
  start = Clock::now();
  for (auto& ix : index) engine::RemoveIndex(ix);
  for (int k = 0; k < kKeyCount; ++k)
    engine::MakeIndex(index[k], base + kIndexNames[k], kKeyLens[k], 1);
  uint64_t live = 0;
  {
    engine::KeyIndex* const blocks[kKeyCount] = {&index[0], &index[1], &index[2], &index[3],
                                                 &index[4]};
    engine::BulkIndexer bulk(blocks, base + "SRT");
    for (engine::DataRef slot = 1; slot < engine::RecSlots(data); ++slot) {
      engine::GetRec(data, slot, rec.data());
      if (rec[0] | rec[1] | rec[2] | rec[3]) continue;  // a deleted slot
      BuildKeys(rec, keys);
      for (int k = 0; k < kKeyCount; ++k) {
        key.Assign(keys[k]);
        bulk.Add(k, key, slot);
      }
      ++live;
    }
    bulk.Finish();
  }
  for (auto& ix : index) engine::CloseIndex(ix);
  rates.per_s[4] = PerSecond(live, start);
  io.Report("rebuild", n, live);
  Expect(live == n - deleted, "the rebuild missed records");
  engine::CloseFile(data);
  return rates;
}

}  // namespace bench
