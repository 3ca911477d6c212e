// The key buffer: entries queued by QueueKey and removals queued by
// QueueDeleteKey answer every later operation at once, in the order they
// came; an entry equal to a held one is dropped, a removal that finds nothing
// is counted; and a hard stop after a flush, with entries or removals waiting
// (the buffer full or not), leaves a sound file in which nothing flushed is
// lost: a run written into a tree again (tree_merge.h) may have put a whole
// new tree, with later entries too, in the file's place.
#include <sys/wait.h>
#include <unistd.h>

#include <limits>
#include <random>
#include <set>

#include "engine/index_check.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

using engine::DataRef;
using engine::KeyIndex;

class KeyBufferTest : public EngineTest {};

TEST_F(KeyBufferTest, QueuedEntriesAnswerAtOnceAndAnEqualOneIsDropped) {
  // With fewer than eight page slots every index buffers its entries, from
  // its first page on.
  engine::EngineStartUp(std::numeric_limits<size_t>::max(), 4);
  KeyIndex index;
  engine::MakeIndex(index, "T.IDX", 10, 1);
  for (const auto& [text, ref] : std::vector<std::pair<std::string, DataRef>>{
           {"JONES", 9}, {"JONES", 4}, {"ADAMS", 8}, {"JONES", 9}, {"ADAMSON-LONGER", 2}}) {
    KeyString key = Key(text);
    engine::QueueKey(index, ref, key);
    EXPECT_TRUE(engine::EngineOk());
  }
  EXPECT_EQ(index.Root, 0);  // all of them still wait
  KeyString key = Key("JONES");
  DataRef ref = 0;
  engine::FindKey(index, ref, key);
  EXPECT_TRUE(engine::EngineOk());
  EXPECT_EQ(ref, 4);
  std::string walked;
  engine::RewindIndex(index);
  for (engine::NextKey(index, ref, key); engine::EngineOk(); engine::NextKey(index, ref, key)) {
    walked += key.Str() + "/" + std::to_string(ref) + " ";
  }
  EXPECT_EQ(walked, "ADAMS/8 ADAMSON-LO/2 JONES/4 JONES/9 ");
  // AddKey after queued entries answers as before: the equal entry is held.
  key = Key("ZED");
  engine::QueueKey(index, 1, key);
  key = Key("ZED");
  engine::AddKey(index, 1, key);
  EXPECT_FALSE(engine::EngineOk());
  engine::CloseIndex(index);
  const auto report = engine::CheckIndexFile("T.IDX", 10, true);
  EXPECT_TRUE(report.Sound());
  EXPECT_EQ(report.keys, 5);
}

TEST_F(KeyBufferTest, QueuedRemovalsKeepTheirPlaceAmongQueuedEntries) {
  engine::EngineStartUp(std::numeric_limits<size_t>::max(), 4);
  KeyIndex index;
  engine::MakeIndex(index, "T.IDX", 10, 1);
  auto queue = [&](const char* text, DataRef ref, bool remove) {
    KeyString key = Key(text);
    if (remove) {
      engine::QueueDeleteKey(index, ref, key);
    } else {
      engine::QueueKey(index, ref, key);
    }
    EXPECT_TRUE(engine::EngineOk());
  };
  queue("ADAMS", 1, false);
  queue("BAKER", 2, false);
  queue("COLE", 3, false);
  // Each line must act after the one before it: a removal of an entry still
  // waiting, an entry put back after its removal, removals of nothing.
  queue("ADAMS", 1, true);
  queue("BAKER", 2, true);
  queue("BAKER", 2, false);
  queue("COLE", 4, true);  // another DataRef: nothing
  queue("DRAKE", 5, true);
  queue("ADAMS", 1, true);  // already gone
  std::string walked;
  DataRef ref = 0;
  KeyString key;
  engine::RewindIndex(index);
  for (engine::NextKey(index, ref, key); engine::EngineOk(); engine::NextKey(index, ref, key)) {
    walked += key.Str() + "/" + std::to_string(ref) + " ";
  }
  EXPECT_EQ(walked, "BAKER/2 COLE/3 ");
  EXPECT_EQ(index.MissedDeletes, 3u);
  engine::CloseIndex(index);
  EXPECT_EQ(engine::CheckIndexFile("T.IDX", 10, true).keys, 2);
}

struct StopCase {
  const char* what;
  size_t buffer_bytes;
  int before_flush;       // entries queued into each index before the flush
  int after_flush;        // and after it, until the stop
  bool removals = false;  // after the flush: removals of the entries flushed
};

class KeyBufferStopTest : public EngineTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(KeyBufferStopTest, AHardStopLosesNothingFlushed) {
  const StopCase& c = GetParam();
  const std::pair<const char*, uint8_t> files[] = {{"A.IDX", 21}, {"B.IDX", 38}};
  // The entries of one seeded run, the same in the child and here.
  auto entry = [](std::mt19937& rng) {
    std::string text;
    for (int i = static_cast<int>(rng() % 30); i >= 0; --i)
      text += static_cast<char>('A' + rng() % 4);
    return std::pair<std::string, DataRef>{text, static_cast<DataRef>(1 + rng() % 5000)};
  };
  const pid_t pid = fork();
  if (pid == 0) {
    // 400 slots hold both trees whole (about 120 pages each at the end), so
    // that no changed page reaches a file before the flush or after it; an
    // index buffers its entries from its 51st page on.
    engine::EngineStartUp(std::numeric_limits<size_t>::max(), 400, c.buffer_bytes);
    KeyIndex index[2];
    for (int i = 0; i < 2; ++i) engine::MakeIndex(index[i], files[i].first, files[i].second, 1);
    std::mt19937 rng(7);
    std::vector<std::pair<std::string, DataRef>> queued[2];
    for (int n = 0; n < c.before_flush + c.after_flush; ++n) {
      if (n == c.before_flush) {
        for (KeyIndex& ix : index) engine::FlushIndex(ix);
      }
      for (int i = 0; i < 2; ++i) {
        auto [text, ref] = entry(rng);
        if (c.removals && n >= c.before_flush) std::tie(text, ref) = queued[i][n - c.before_flush];
        KeyString key = Key(text);
        if (c.removals && n >= c.before_flush) {
          engine::QueueDeleteKey(index[i], ref, key);
        } else {
          engine::QueueKey(index[i], ref, key);
          queued[i].emplace_back(text, ref);
        }
      }
    }
    _exit(0);  // nothing closed or flushed
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  using Entries = std::set<std::pair<std::string, DataRef>>;
  Entries flushed[2], added_after[2], removed_after[2];
  std::mt19937 rng(7);
  std::vector<std::pair<std::string, DataRef>> queued[2];
  for (int n = 0; n < c.before_flush + c.after_flush; ++n) {
    for (int i = 0; i < 2; ++i) {
      auto [text, ref] = entry(rng);
      if (n < c.before_flush) {
        flushed[i].insert({text.substr(0, files[i].second), ref});
        queued[i].emplace_back(text, ref);
      } else if (c.removals) {
        const auto& [gone, gone_ref] = queued[i][n - c.before_flush];
        removed_after[i].insert({gone.substr(0, files[i].second), gone_ref});
      } else {
        added_after[i].insert({text.substr(0, files[i].second), ref});
      }
    }
  }
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(files[i].first);
    const auto report = engine::CheckIndexFile(files[i].first, files[i].second, true);
    EXPECT_TRUE(report.Sound()) << report.faults.front();
    KeyIndex index;
    engine::OpenIndex(index, files[i].first, files[i].second, 1);
    ASSERT_TRUE(engine::EngineOk());
    Entries held;
    DataRef ref = 0;
    KeyString key;
    for (engine::NextKey(index, ref, key); engine::EngineOk(); engine::NextKey(index, ref, key)) {
      held.insert({key.Str(), ref});
    }
    engine::CloseIndex(index);
    EXPECT_EQ(report.keys, static_cast<int64_t>(held.size()));
    for (const auto& e : flushed[i]) {
      EXPECT_TRUE(held.count(e) || removed_after[i].count(e)) << "lost: " << e.first;
    }
    for (const auto& e : held) {
      EXPECT_TRUE(flushed[i].count(e) || added_after[i].count(e)) << "never queued: " << e.first;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stops, KeyBufferStopTest,
    ::testing::Values(StopCase{"BufferNotFull", engine::kKeyBufferBytes, 3000, 500},
                      StopCase{"BufferFullAgainAndAgain", 2048, 3000, 1000},
                      StopCase{"NothingFlushedButTheEmptyTrees", 2048, 0, 3000},
                      // Removals only while they wait: once they go in, a
                      // page freed by a merge goes on the file's deleted
                      // chain at once, as any DeleteKey's does.
                      StopCase{"RemovalsWaiting", engine::kKeyBufferBytes, 3000, 1000, true}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace engine_test
