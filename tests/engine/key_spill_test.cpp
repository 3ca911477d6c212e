// Spill runs: when the key buffer is full, a run large beside its tree waits
// in a scratch file instead of going in, and the next use of the index takes
// the tree, every run and the buffer in one pass. The index file is not
// touched until then; an entry queued twice in two runs comes out once; an
// index whose runs cannot be written takes its entries at once; a run that
// cannot be read back is fatal; the scratch files leave no name behind and
// are closed when the buffer goes.
#include <filesystem>
#include <limits>
#include <set>

#include "engine/index_check.h"
#include "engine_fixture.h"
#include "platform/write_behind.h"

namespace engine_test {
namespace {

using engine::DataRef;
using engine::KeyIndex;
using Entries = std::set<std::pair<std::string, DataRef>>;

class KeySpillTest : public EngineTest {
 protected:
  // 26 slots, so that an index of more than three pages buffers; a buffer of
  // 16 KiB is full at 512 entries, and a run of them is worth a merge into
  // a tree of up to 32,768 entries.
  void SetUp() override {
    EngineTest::SetUp();
    engine::EngineStartUp(std::numeric_limits<size_t>::max(), 26, size_t{16} << 10);
    engine::MakeIndex(index_, "S.IDX", 21, 1);
  }
  void TearDown() override {
    engine::CloseIndex(index_);
    EngineTest::TearDown();
  }

  // The key of add i: in no order.
  static std::string Text(int i) { return std::to_string((i * 7919) % 20000 + 100000); }

  // A tree of 1,500 entries, flushed: large enough to buffer, small enough
  // for a full buffer to be worth a merge.
  void StartFlushed() {
    Add(0, 1500);
    engine::FlushIndex(index_);
  }

  // Queues the adds from to from + count.
  void Add(int from, int count) {
    for (int i = from; i < from + count; ++i) {
      const std::string text = Text(i);
      KeyString key = Key(text);
      engine::QueueKey(index_, i + 1, key);
      model_.insert({text, i + 1});
    }
  }

  void ExpectHolds() const {
    const auto report = engine::CheckIndexFile("S.IDX", 21, true);
    EXPECT_TRUE(report.Sound()) << (report.faults.empty() ? "" : report.faults.front());
    engine::EntryDigest want;
    for (const auto& [key, ref] : model_) want.Add(key, ref);
    EXPECT_EQ(report.keys, static_cast<int64_t>(model_.size()));
    EXPECT_TRUE(report.digest == want);
  }

  KeyIndex index_;
  Entries model_;
};

TEST_F(KeySpillTest, FullBuffersWaitInRunsAndGoInAtTheNextUse) {
  StartFlushed();
  const std::vector<uint8_t> flushed = FileBytes("S.IDX");
  // Adds that fill the buffer a dozen times, and removals that fill it again.
  Add(1500, 6000);
  EXPECT_EQ(FileBytes("S.IDX"), flushed);
  // Only the list's own names: the scratch file has none.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::set<std::string>{"S.IDX"});
  engine::FlushIndex(index_);
  ExpectHolds();

  const std::vector<uint8_t> added = FileBytes("S.IDX");
  std::vector<std::pair<std::string, DataRef>> gone;
  for (const auto& entry : model_) {
    if (entry.second % 3 != 0) gone.push_back(entry);
  }
  for (const auto& [text, ref] : gone) {
    KeyString key = Key(text);
    engine::QueueDeleteKey(index_, ref, key);
    model_.erase({text, ref});
  }
  EXPECT_EQ(FileBytes("S.IDX"), added);
  // A search is a use: the removals go in first.
  DataRef ref = 0;
  KeyString key = Key(gone.front().first);
  engine::SearchKey(index_, ref, key);
  EXPECT_NE(ref, gone.front().second);
  engine::FlushIndex(index_);
  ExpectHolds();
  EXPECT_EQ(index_.MissedDeletes, 0u);
}

// Queued again after the buffer went out to a run, an entry is in two runs:
// it goes in once, and its second removal is missed as it would be one by one.
TEST_F(KeySpillTest, AnEntryInTwoRunsCountsOnce) {
  StartFlushed();
  Add(1500, 600);  // fills the buffer once
  Add(1500, 600);  // the same entries again
  engine::FlushIndex(index_);
  ExpectHolds();

  for (int round = 0; round < 2; ++round) {
    for (int i = 1500; i < 2100; ++i) {
      const std::string text = Text(i);
      KeyString key = Key(text);
      engine::QueueDeleteKey(index_, i + 1, key);
      model_.erase({text, i + 1});
    }
  }
  engine::FlushIndex(index_);
  ExpectHolds();
  EXPECT_EQ(index_.MissedDeletes, 600u);
}

// Without a scratch file the full buffer's entries go into the tree at once.
TEST_F(KeySpillTest, WithoutAScratchFileTheEntriesGoInAtOnce) {
  StartFlushed();
  const std::vector<uint8_t> flushed = FileBytes("S.IDX");
  faults_.Inject(dos_test::FileOp::kCreate, 5);
  Add(1500, 600);
  EXPECT_NE(FileBytes("S.IDX"), flushed);
  Add(2100, 3000);
  engine::FlushIndex(index_);
  ExpectHolds();
}

// A run that cannot be read back is lost with the engine, in the index's
// name; the file is the one the last flush left.
TEST_F(KeySpillTest, ARunThatCannotBeReadIsFatal) {
  StartFlushed();
  const auto flushed = engine::CheckIndexFile("S.IDX", 21, true);
  EXPECT_ENGINE_FATAL({
    Add(1500, 600);
    faults_.Inject(dos_test::FileOp::kRead, 30);
    engine::FlushIndex(index_);
  });
  const std::vector<std::string> log = LogLines();
  ASSERT_GE(log.size(), 5u);
  EXPECT_EQ(log[4], "File: S.IDX");
  const auto after = engine::CheckIndexFile("S.IDX", 21, true);
  EXPECT_TRUE(after.Sound());
  EXPECT_TRUE(after.digest == flushed.digest);
}

// The handles open once the write-behind thread has closed what it was given.
int OpenHandles() {
  dos::AwaitCommitBehind();
  int n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++n;
  }
  return n;
}

TEST_F(KeySpillTest, AStartUpClosesTheScratchFile) {
  StartFlushed();
  const int before = OpenHandles();
  Add(1500, 600);
  EXPECT_EQ(OpenHandles(), before + 1);
  engine::EngineStartUp(std::numeric_limits<size_t>::max(), 26, size_t{32} << 10);
  EXPECT_EQ(OpenHandles(), before);
}

}  // namespace
}  // namespace engine_test
