// The real program, killed with SIGKILL at a random point of a scripted
// session that adds, edits and deletes records; then started again. After
// every kill the restart repairs what needs repairing, the integrity check
// finds no fault, every record that was on disk before the kill is still
// there unchanged, and no record appears twice. The list starts with second
// halves: after the restart each record's half is as it was on disk after
// the kill, and is its own (the one it was seeded with, or none), never
// another record's. Each seed is printed so that a failure can be replayed
// (POSTROLL_CRASH_SEED=N runs that one alone).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include "engine/engine_state.h"
#include "jobs/list_check.h"
#include "store/list_files.h"
#include "store/record_writes.h"
#include "store/second_half_file.h"
#include "tests/support/journey.h"
#include "tests/support/tmux_session.h"

namespace {

using namespace std::chrono_literals;

// The live records of the list's data file as they are on disk, by slot.
std::map<int, std::string> LiveRecords(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::map<int, std::string> live;
  for (size_t slot = 1; (slot + 1) * 497 <= bytes.size(); ++slot) {
    std::string rec = bytes.substr(slot * 497, 497);
    if (rec.compare(0, 4, std::string(4, '\0')) == 0) live[static_cast<int>(slot)] = rec;
  }
  return live;
}

// Each live record's second half as the files hold it, by slot: the newer
// version whose record CRC is that of the record in the slot.
std::map<int, records::SecondHalf> LiveHalves(const std::string& dir) {
  std::ifstream in(dir + "/POSTROLL/POSTROLL.XTR", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::map<int, records::SecondHalf> halves;
  for (const auto& [slot, rec] : LiveRecords(dir + "/POSTROLL/POSTROLL.DAT")) {
    std::string half(store::kHalfSlotBytes, '\0');
    const size_t at = static_cast<size_t>(slot) * store::kHalfSlotBytes;
    if (at < bytes.size()) half = bytes.substr(at, store::kHalfSlotBytes);
    half.resize(store::kHalfSlotBytes, '\0');
    const auto* raw = reinterpret_cast<const uint8_t*>(half.data());
    const store::HalfVersion versions[2] = {store::DecodeVersion(raw),
                                            store::DecodeVersion(raw + store::kHalfVersionBytes)};
    const int chosen =
        store::ChooseVersion(versions, store::RecordCrc(std::span<const uint8_t, 497>(
                                           reinterpret_cast<const uint8_t*>(rec.data()), 497)));
    halves[slot] = chosen < 0 ? records::SecondHalf{} : versions[chosen].half;
  }
  return halves;
}

// The halves the three first records are seeded with, by last name.
records::SecondHalf SeededHalf(const std::string& last) {
  records::SecondHalf half;
  if (last == "Allen" || last == "Baker" || last == "Cole") {
    half.email = last + "@example.org";
    half.mobile = "+44 7700 900" + std::to_string(last.size());
  }
  return half;
}

std::string LastName(const std::string& rec) {
  return rec.substr(31, static_cast<uint8_t>(rec[30]));
}

void KillProgramIn(const std::string& dir) {
  for (int pid : journey::ProcessesIn(dir)) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    if (name == "postroll") ::kill(pid, SIGKILL);
  }
}

class CrashKillTest : public journey::JourneyTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    if (!journey::TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    Start();
    for (const journey::SeedRecord& seed : {journey::SeedRecord{.last = "Allen", .first = "Ann"},
                                            journey::SeedRecord{.last = "Baker", .first = "Bob"},
                                            journey::SeedRecord{.last = "Cole", .first = "Cy"}}) {
      records::RecordState state;
      state.record = journey::MakeRecord(seed);
      state.half = SeededHalf(seed.last);
      store::AddRecord(session_->store.list, state);
    }
    store::CloseListFiles(session_->store.list);
    ASSERT_TRUE(Exists("POSTROLL/POSTROLL.XTR"));
    ASSERT_EQ(LiveHalves(dir_.string()).at(1), SeededHalf("Allen"));
  }
};

// One user action, typed as a user would; each waits for the screen it
// expects before the next key. An action is a few steps; when its turn comes,
// the kill lands at the start of one of them (kill_step), which may be a
// moment with changes not yet flushed (a record stored, its dialogue open).
struct Typist {
  journey::TmuxSession& tmux;
  const std::string& dir;
  int kill_step = -1;  // -1: this action runs to its end
  int step = 0;
  bool killed = false;

  // True when the action goes on; false once the program was killed here.
  bool Step() {
    if (step++ == kill_step) {
      KillProgramIn(dir);
      killed = true;
    }
    return !killed;
  }
  bool Menu() { return tmux.WaitFor("Total Number of Records:", 5000ms); }
  // Adds one or two records in one dialogue.
  void Add(const std::string& last, bool another) {
    if (!Step()) return;
    tmux.Text("a");
    for (int n = 0; n < (another ? 2 : 1); ++n) {
      if (!tmux.WaitFor("Goto:", 5000ms) || !Step()) return;
      tmux.Text(last + (n ? "b" : ""));
      tmux.Keys("Tab");
      tmux.Text("New");
      tmux.Keys("Escape");
      if (!tmux.WaitFor("ADD RECORD TO DATA BASE", 5000ms)) return;
      tmux.Keys("Enter");
      if (!tmux.WaitFor("ADD ANOTHER RECORD?", 5000ms) || !Step()) return;
      tmux.Text(another && n == 0 ? "y" : "n");
    }
    if (!Menu()) return;
    Step();
  }
  bool Find(const std::string& last) {
    tmux.Text("f");
    if (!tmux.WaitFor("FIND BY:", 5000ms)) return false;
    tmux.Text("n");
    if (!tmux.WaitFor("ALL OR PART OF LAST", 5000ms)) return false;
    tmux.Text(last);
    tmux.Keys("Escape");
    return tmux.WaitFor("PgUP", 5000ms);
  }
  void Edit(const std::string& last) {
    if (!Step() || !Find(last) || !Step()) return;
    tmux.Text("e");
    if (!tmux.WaitFor("Goto:", 5000ms) || !Step()) return;
    tmux.Keys("Tab");
    tmux.Text("Edited");
    tmux.Keys("Escape");
    if (!tmux.WaitFor("PgUP", 5000ms) || !Step()) return;
    tmux.Text("r");
    Menu();
  }
  void Delete(const std::string& last) {
    if (!Step() || !Find(last)) return;
    tmux.Text("d");
    if (!tmux.WaitFor("ARE YOU SURE? Y/[N]", 5000ms) || !Step()) return;
    tmux.Text("y");
    if (!tmux.WaitFor("PgUP", 5000ms) || !Step()) return;
    tmux.Text("r");
    Menu();
  }
};

TEST_P(CrashKillTest, KilledAnywhereLosesNothing) {
  const int seed = GetParam();
  std::printf("crash seed %d\n", seed);
  SCOPED_TRACE("crash seed " + std::to_string(seed));
  std::mt19937 rng(static_cast<unsigned>(seed));
  const std::string dir = dir_.string();
  const std::string dat = dir + "/POSTROLL/POSTROLL.DAT";
  {
    journey::TmuxSession tmux(dir, POSTROLL_BINARY);
    ASSERT_TRUE(tmux.WaitFor("Total Number of Records:", 5000ms)) << tmux.Screen();
    const int actions = 6;
    const int kill_at = static_cast<int>(rng() % actions);
    std::vector<std::string> names = {"Allen", "Baker", "Cole"};
    for (int k = 0; k <= kill_at; ++k) {
      Typist typist{tmux, dir};
      if (k == kill_at) typist.kill_step = static_cast<int>(rng() % 5);
      int what = static_cast<int>(rng() % 4);
      const std::string some = names[rng() % names.size()];
      if (what <= 1) {
        std::string name = "Zed" + std::to_string(seed) + "x" + std::to_string(k);
        typist.Add(name, what == 1);
        names.push_back(name);
      } else if (what == 2) {
        typist.Edit(some);
      } else {
        typist.Delete(some);
      }
      if (k == kill_at && !typist.killed) KillProgramIn(dir);  // the kill lands at the menu
      std::printf("  action %d: %s%s\n", k,
                  what <= 1   ? "add"
                  : what == 2 ? "edit"
                              : "delete",
                  k == kill_at ? " (killed)" : "");
    }
  }
  ASSERT_TRUE(journey::WaitForNoProcessIn(dir));
  const std::map<int, std::string> before = LiveRecords(dat);
  const std::map<int, records::SecondHalf> halves_before = LiveHalves(dir);

  {
    journey::TmuxSession tmux(dir, POSTROLL_BINARY);
    // The kill left the list open: the repair says so until the space bar.
    ASSERT_TRUE(tmux.WaitFor("IT HAS BEEN REPAIRED FROM ITS DATA FILE", 10000ms)) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitFor("Press SPACE BAR to continue...", 5000ms)) << tmux.Screen();
    tmux.Text(" ");
    ASSERT_TRUE(tmux.WaitFor("Total Number of Records:", 10000ms)) << tmux.Screen();
    tmux.Text("r");
    ASSERT_EQ(tmux.WaitForExit(), 0) << tmux.Screen();
  }
  std::vector<std::string> faults = toolcheck::CheckDirectory(dir);
  EXPECT_TRUE(faults.empty()) << faults.front();
  const std::map<int, std::string> after = LiveRecords(dat);
  EXPECT_EQ(after, before);
  const std::map<int, records::SecondHalf> halves_after = LiveHalves(dir);
  EXPECT_TRUE(halves_after == halves_before);
  for (const auto& [slot, rec] : after) {
    const records::SecondHalf& half = halves_after.at(slot);
    EXPECT_TRUE(half == records::SecondHalf{} || half == SeededHalf(LastName(rec)))
        << LastName(rec) << " has the half of " << half.email;
  }
  std::set<std::string> seen;
  for (const auto& [slot, rec] : after) {
    EXPECT_TRUE(seen.insert(LastName(rec)).second) << LastName(rec) << " twice";
  }
}

std::vector<int> Seeds() {
  if (const char* one = std::getenv("POSTROLL_CRASH_SEED")) return {std::atoi(one)};
  std::vector<int> seeds;
  for (int s = 1; s <= 20; ++s) seeds.push_back(s);
  return seeds;
}

INSTANTIATE_TEST_SUITE_P(Seeds, CrashKillTest, ::testing::ValuesIn(Seeds()));

}  // namespace
