// A hard stop at every step of an add, a replace and a delete, with second
// halves: a child process opens the list and writes, and is ended (_exit,
// nothing closed or flushed) just before its k-th change to a file, for every
// k until one run gets through. After each stop the list is opened as the
// next run opens it (the repair of a list not closed) and every record must
// have its own half, old or new, never another record's nor a deleted one's;
// a record then put in a deleted record's slot with equal bytes gets none,
// and the check finds nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/data_file.h"
#include "engine/engine_state.h"
#include "jobs/list_check.h"
#include "platform/dos_files.h"
#include "record_data/record_keys.h"
#include "store/index_rebuild.h"
#include "store/list_files.h"
#include "store/record_writes.h"
#include "tests/support/journey.h"

namespace {

using records::SecondHalf;

// The host's file services, ending the process just before the stop-th call
// that changes a file.
class StoppingFiles : public dos::HostFileServices {
 public:
  explicit StoppingFiles(int stop) : stop_(stop) {}
  uint16_t Create(std::string_view p, dos::Handle& h) override {
    Step();
    return HostFileServices::Create(p, h);
  }
  uint16_t CreateNew(std::string_view p, dos::Handle& h) override {
    Step();
    return HostFileServices::CreateNew(p, h);
  }
  uint16_t Write(dos::Handle h, const void* b, size_t n, size_t& d) override {
    Step();
    return HostFileServices::Write(h, b, n, d);
  }
  uint16_t WriteAt(dos::Handle h, int64_t o, const void* b, size_t n, size_t& d) override {
    Step();
    return HostFileServices::WriteAt(h, o, b, n, d);
  }
  uint16_t Truncate(dos::Handle h, int64_t size) override {
    Step();
    return HostFileServices::Truncate(h, size);
  }
  uint16_t Erase(std::string_view p) override {
    Step();
    return HostFileServices::Erase(p);
  }
  uint16_t Rename(std::string_view f, std::string_view t) override {
    Step();
    return HostFileServices::Rename(f, t);
  }

 private:
  void Step() {
    if (++count_ == stop_) _exit(kStopped);
  }
  int stop_;
  int count_ = 0;

 public:
  static constexpr int kStopped = 9;
};

SecondHalf Half(std::string email, std::string mobile = "") {
  SecondHalf half;
  half.email = std::move(email);
  half.mobile = std::move(mobile);
  return half;
}

const SecondHalf kLee = Half("lee@example.org", "+44 7700 900123");
const SecondHalf kLee2 = Half("lee@new.example");
const SecondHalf kLea = Half("lea@example.org");
const SecondHalf kMoe = Half("moe@example.org");
const SecondHalf kPat = Half("pat@example.org");
const SecondHalf kOtt = Half("ott@example.org");
const SecondHalf kQuy = Half("quy@example.org", "+45 33 12 34 56");

struct CrashCase {
  const char* what;
  // Runs in the child on the open list.
  std::function<void(store::ListFileSet&)> write;
  // Each name a live record may have, with the halves it may have.
  std::map<std::string, std::vector<SecondHalf>> allowed;
  int fewest, most;  // live records
};

// The record of last name in the list's first slots (0 when none).
engine::DataRef Find(store::ListFileSet& list, const std::string& last) {
  records::AddressRecord record;
  for (int32_t n = 1; n < engine::RecSlots(list.data); ++n) {
    engine::GetRec(list.data, n, &record);
    if (records::IsLive(record) && record.LastName.Str() == last) return n;
  }
  return 0;
}

records::RecordState Read(store::ListFileSet& list, const std::string& last) {
  records::RecordState state;
  store::ReadRecord(list, Find(list, last), state);
  return state;
}

void Replace(store::ListFileSet& list, const std::string& last, const char* new_last,
             SecondHalf half) {
  records::RecordState state = Read(list, last);
  records::RecordState stored = state;
  records::BuildKeys(stored);
  if (new_last) state.record.LastName.Assign(new_last);
  state.half = std::move(half);
  store::ReplaceRecord(list, state, stored.keys);
}

void Delete(store::ListFileSet& list, const std::string& last) {
  records::RecordState state = Read(list, last);
  store::DeleteRecord(list, state);
}

void Add(store::ListFileSet& list, const std::string& last, SecondHalf half) {
  records::RecordState state;
  state.record = journey::MakeRecord({.last = last});
  state.half = std::move(half);
  store::AddRecord(list, state);
}

const CrashCase kCases[] = {
    {"add with a half (into a deleted record's slot)",
     [](store::ListFileSet& l) { Add(l, "Pat", kPat); },
     {{"Lee", {kLee}}, {"Moe", {kMoe}}, {"Nye", {{}}}, {"Pat", {kPat}}},
     3,
     4},
    {"two adds, the second into a new slot at the end",
     [](store::ListFileSet& l) {
       Add(l, "Pat", kPat);
       Add(l, "Quy", kQuy);
     },
     {{"Lee", {kLee}}, {"Moe", {kMoe}}, {"Nye", {{}}}, {"Pat", {kPat}}, {"Quy", {kQuy}}},
     3,
     5},
    {"add without a half, the bytes equal to the deleted record's",
     [](store::ListFileSet& l) { Add(l, "Ott", {}); },
     {{"Lee", {kLee}}, {"Moe", {kMoe}}, {"Nye", {{}}}, {"Ott", {{}}}},
     3,
     4},
    {"replace the e-mail alone (the record's bytes stay)",
     [](store::ListFileSet& l) { Replace(l, "Lee", nullptr, kLee2); },
     {{"Lee", {kLee, kLee2}}, {"Moe", {kMoe}}, {"Nye", {{}}}},
     3,
     3},
    {"replace the name and the half",
     [](store::ListFileSet& l) { Replace(l, "Lee", "Lea", kLea); },
     {{"Lee", {kLee}}, {"Lea", {kLea}}, {"Moe", {kMoe}}, {"Nye", {{}}}},
     3,
     3},
    {"replace a half by none",
     [](store::ListFileSet& l) { Replace(l, "Moe", nullptr, {}); },
     {{"Lee", {kLee}}, {"Moe", {kMoe, {}}}, {"Nye", {{}}}},
     3,
     3},
    {"give a record without one a half",
     [](store::ListFileSet& l) { Replace(l, "Nye", nullptr, kPat); },
     {{"Lee", {kLee}}, {"Moe", {kMoe}}, {"Nye", {{}, kPat}}},
     3,
     3},
    {"delete a record with a half",
     [](store::ListFileSet& l) { Delete(l, "Lee"); },
     {{"Lee", {kLee}}, {"Moe", {kMoe}}, {"Nye", {{}}}},
     2,
     3},
    {"delete, then add equal bytes without a half",
     [](store::ListFileSet& l) {
       Delete(l, "Moe");
       Add(l, "Moe", {});
     },
     {{"Lee", {kLee}}, {"Moe", {kMoe, {}}}, {"Nye", {{}}}},
     2,
     3},
};

class HalfCrashTest : public journey::JourneyTest, public ::testing::WithParamInterface<CrashCase> {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    Start();
    // Lee and Moe with halves, Nye without, and Ott's slot deleted.
    store::ListFileSet& list = session_->store.list;
    Add(list, "Lee", kLee);
    Add(list, "Moe", kMoe);
    Add(list, "Nye", {});
    Add(list, "Ott", kOtt);
    Delete(list, "Ott");
    store::CloseListFiles(list);
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "POSTROLL")) {
      base_[e.path()] = ReadFile("POSTROLL/" + e.path().filename().string());
    }
  }
  void Restore() {
    std::filesystem::remove_all(dir_ / "POSTROLL");
    std::filesystem::create_directory(dir_ / "POSTROLL");
    for (const auto& [path, bytes] : base_) std::ofstream(path, std::ios::binary) << bytes;
  }
  // Opens the list as a run does, repairing it as the tool does.
  void Open() {
    store::StoreState& store = session_->store;
    store::OpenListFiles(store, [&](store::ListRepair) {
      store::MakeListIndexes(store.list, store.list_path.View());
      store::ReindexList(store.list, store.list_path.View(), session_->record, [](int32_t) {});
    });
  }
  // Runs the write in a child stopped before its stop-th change; true when
  // the child got through.
  bool RunStopped(const CrashCase& c, int stop) {
    const pid_t pid = fork();
    if (pid == 0) {
      StoppingFiles files(stop);
      dos::UseFileServices(&files);
      Open();
      c.write(session_->store.list);
      store::CloseListFiles(session_->store.list);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << c.what << " stop " << stop;
    const int code = WEXITSTATUS(status);
    EXPECT_TRUE(code == 0 || code == StoppingFiles::kStopped) << c.what << " stop " << stop;
    return code == 0;
  }
  std::map<std::filesystem::path, std::string> base_;
};

TEST_P(HalfCrashTest, EveryRecordHasItsOwnHalfOldOrNewAfterAStopAnywhere) {
  const CrashCase& c = GetParam();
  store::ListFileSet& list = session_->store.list;
  bool through = false;
  for (int stop = 1; !through && stop < 400; ++stop) {
    Restore();
    through = RunStopped(c, stop);
    Open();
    int live = 0;
    records::RecordState state;
    for (int32_t n = 1; n < engine::RecSlots(list.data); ++n) {
      store::ReadRecord(list, n, state);
      if (!records::IsLive(state.record)) continue;
      ++live;
      const std::string last = state.record.LastName.Str();
      auto it = c.allowed.find(last);
      ASSERT_NE(it, c.allowed.end()) << c.what << " stop " << stop << ": " << last;
      bool one_of = false;
      for (const SecondHalf& h : it->second) one_of = one_of || h == state.half;
      EXPECT_TRUE(one_of) << c.what << " stop " << stop << ": " << last << " has "
                          << state.half.email;
    }
    EXPECT_GE(live, c.fewest) << c.what << " stop " << stop;
    EXPECT_LE(live, c.most) << c.what << " stop " << stop;
    // A record with a deleted record's bytes, put in its slot now, has no
    // half: Ott's, and Lee's or Moe's where the stop came after their delete.
    for (const char* last : {"Ott", "Lee", "Moe"}) {
      if (Find(list, last) != 0) continue;
      records::RecordState again;
      again.record = journey::MakeRecord({.last = last});
      store::AddRecord(list, again);
      EXPECT_EQ(Read(list, last).half, SecondHalf{}) << c.what << " stop " << stop << ": " << last;
    }
    store::CloseListFiles(list);
    std::vector<std::string> lines;
    auto keep = [&](const std::string& line) { lines.push_back(line); };
    toolcheck::CheckList(dir_.string(), "POSTROLL", {keep, keep});
    for (const std::string& line : lines)
      ADD_FAILURE() << c.what << " stop " << stop << ": " << line;
  }
  EXPECT_TRUE(through) << c.what;
  Open();
}

INSTANTIATE_TEST_SUITE_P(Store, HalfCrashTest, ::testing::ValuesIn(kCases));

}  // namespace
