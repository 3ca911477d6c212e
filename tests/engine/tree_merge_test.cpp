// Runs written into a tree again: runs of queued adds and removals large
// beside the tree go in by a merge into a spare file that takes the index
// file's place, with or without a file system that swaps names; every flush
// leaves a sound file holding what the model holds, no spare beside it, and
// a merged tree's leaves front to back in key order.
#include <algorithm>
#include <filesystem>
#include <limits>
#include <random>
#include <set>

#include "engine/index_check.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

using engine::DataRef;
using engine::KeyIndex;
using Entries = std::set<std::pair<std::string, DataRef>>;

struct MergeCase {
  const char* what;
  bool exchange;
};

class TreeMergeTest : public EngineTest, public ::testing::WithParamInterface<MergeCase> {
 protected:
  static void ExpectHolds(const Entries& model) {
    const auto report = engine::CheckIndexFile("M.IDX", 21, true);
    EXPECT_TRUE(report.Sound()) << (report.faults.empty() ? "" : report.faults.front());
    engine::EntryDigest want;
    for (const auto& [key, ref] : model) want.Add(key, ref);
    EXPECT_EQ(report.keys, static_cast<int64_t>(model.size()));
    EXPECT_TRUE(report.digest == want);
    EXPECT_FALSE(std::filesystem::exists("M.ID$"));
  }
};

TEST_P(TreeMergeTest, RunsComeOutWholeAndLeaveNoSpare) {
  faults_.exchange = GetParam().exchange;
  // 26 slots: an index of more than three pages buffers its entries.
  engine::EngineStartUp(std::numeric_limits<size_t>::max(), 26, size_t{64} << 10);
  KeyIndex index;
  engine::MakeIndex(index, "M.IDX", 21, 1);
  std::mt19937 rng(5);
  auto text = [&rng] {
    std::string t;
    for (int i = static_cast<int>(rng() % 24); i >= 0; --i) t += static_cast<char>('A' + rng() % 5);
    return t;
  };
  Entries model;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (int i = 0; i < 1500; ++i) {
      const std::string t = text();
      const DataRef ref = static_cast<DataRef>(1 + rng() % 3000);
      KeyString key = Key(t);
      engine::QueueKey(index, ref, key);
      model.insert({key.Str(), ref});
    }
    engine::FlushIndex(index);
    ExpectHolds(model);
    // A third of the entries out, and removals of entries never held.
    std::vector<std::pair<std::string, DataRef>> gone;
    for (const auto& e : model) {
      if (rng() % 3 == 0) gone.push_back(e);
    }
    for (const auto& [t, ref] : gone) {
      KeyString key = Key(t);
      engine::QueueDeleteKey(index, ref, key);
      model.erase({t, ref});
    }
    const uint32_t missed_before = index.MissedDeletes;
    for (int i = 0; i < 7; ++i) {
      KeyString key = Key("NEVER" + std::to_string(i));
      engine::QueueDeleteKey(index, 1, key);
    }
    engine::FlushIndex(index);
    EXPECT_EQ(index.MissedDeletes - missed_before, 7u);
    ExpectHolds(model);
  }
  engine::CloseIndex(index);
  ExpectHolds(model);
}

TEST_P(TreeMergeTest, AMergedTreeHasItsLeavesInKeyOrder) {
  faults_.exchange = GetParam().exchange;
  engine::EngineStartUp(std::numeric_limits<size_t>::max(), 26, size_t{256} << 10);
  KeyIndex index;
  engine::MakeIndex(index, "M.IDX", 21, 1);
  for (int i = 0; i < 4000; ++i) {
    KeyString key = Key(std::to_string((i * 7919) % 4000 + 10000));
    engine::QueueKey(index, i + 1, key);
  }
  engine::FlushIndex(index);
  // The leaves are the pages at the greatest depth; entries of the pages
  // above come between them.
  std::vector<std::pair<int, int32_t>> steps;
  DataRef ref = 0;
  KeyString key;
  engine::RewindIndex(index);
  for (engine::NextKey(index, ref, key); engine::EngineOk(); engine::NextKey(index, ref, key)) {
    steps.emplace_back(index.Depth, index.Path[index.Depth - 1].PathPage);
  }
  int depth = 0;
  for (const auto& [d, page] : steps) depth = std::max(depth, d);
  ASSERT_GE(depth, 2);
  int32_t last_leaf = 0;
  int leaves = 0;
  for (const auto& [d, page] : steps) {
    if (d != depth || page == last_leaf) continue;
    EXPECT_GT(page, last_leaf) << "leaf " << leaves;
    last_leaf = page;
    ++leaves;
  }
  EXPECT_GT(leaves, 50);
  engine::CloseIndex(index);
}

// A failed transfer in a merge stops the engine before the spare takes the
// index file's place: the file is the one the last flush left.
TEST_P(TreeMergeTest, AFaultInAMergeLeavesTheFlushedFile) {
  faults_.exchange = GetParam().exchange;
  struct Fault {
    dos_test::FileOp op;
    uint16_t code;
    const char* file;
    const char* where;
  };
  for (const Fault& f : {Fault{dos_test::FileOp::kWrite, 29, "File: M.ID$", "PutRec"},
                         Fault{dos_test::FileOp::kRead, 30, "File: M.IDX", "GetRec"}}) {
    SCOPED_TRACE(f.where);
    engine::EngineStartUp(std::numeric_limits<size_t>::max(), 26, size_t{64} << 10);
    KeyIndex index;
    engine::MakeIndex(index, "M.IDX", 21, 1);
    auto queue = [&index](int from, int count) {
      for (int i = from; i < from + count; ++i) {
        KeyString key = Key(std::to_string((i * 7919) % 6000 + 10000));
        engine::QueueKey(index, i + 1, key);
      }
    };
    queue(0, 1500);
    engine::FlushIndex(index);
    const auto flushed = engine::CheckIndexFile("M.IDX", 21, true);
    ASSERT_EQ(flushed.keys, 1500);
    EXPECT_ENGINE_FATAL({
      queue(1500, 1500);
      faults_.Inject(f.op, f.code);
      engine::FlushIndex(index);
    });
    const std::vector<std::string> log = LogLines();
    ASSERT_GE(log.size(), 8u);
    EXPECT_EQ(log[4], f.file);
    EXPECT_EQ(log[7], std::string("Error occured in procedure/function ") + f.where);
    const auto after = engine::CheckIndexFile("M.IDX", 21, true);
    EXPECT_TRUE(after.Sound());
    EXPECT_EQ(after.keys, 1500);
    EXPECT_TRUE(after.digest == flushed.digest);
    engine::CloseIndex(index);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, TreeMergeTest,
                         ::testing::Values(MergeCase{"SwappingNames", true},
                                           MergeCase{"RenamingOver", false}),
                         [](const ::testing::TestParamInfo<MergeCase>& info) {
                           return std::string(info.param.what);
                         });

}  // namespace
}  // namespace engine_test
