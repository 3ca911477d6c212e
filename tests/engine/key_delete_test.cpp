// DeleteKey on trees of known shape, written page by page: removal from a
// leaf, borrowing from the right or (for a last child) the left neighbour,
// merging, the predecessor taking an inner entry's place, the root giving way
// to its only child, and the freed pages on the deleted chain.
#include <algorithm>
#include <numeric>
#include <random>

#include "engine/index_check.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

using engine::DataRef;
using engine::KeyIndex;

constexpr int kKeyLen = 10;

// Keys first to last (three digits each), as KeysOf shows them.
std::string Keys(int first, int last) {
  std::string out;
  for (int n = first; n <= last; ++n) out += (n > first ? " " : "") + K3(n);
  return out;
}
std::string Join(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    out += (out.empty() ? "" : " ") + part;
  }
  return out;
}

class KeyDeleteTest : public EngineTest {
 protected:
  // A unique index of two levels: leaves of the given sizes (pages 1 to n)
  // under a root (page n + 1) whose items separate them. Keys are numbered
  // from 1 in key order and each key's DataRef is its number.
  void WriteTwoLevels(const std::vector<int>& leaf_sizes) {
    std::map<int32_t, RawPage> pages;
    const int32_t root = static_cast<int32_t>(leaf_sizes.size()) + 1;
    int n = 1;
    for (size_t leaf = 0; leaf < leaf_sizes.size(); ++leaf) {
      RawPage& page = pages[static_cast<int32_t>(leaf + 1)];
      for (int i = 0; i < leaf_sizes[leaf]; ++i, ++n) page.items.push_back({n, 0, K3(n)});
      if (leaf + 1 < leaf_sizes.size()) {
        pages[root].items.push_back({n, static_cast<int32_t>(leaf + 2), K3(n)});
        ++n;
      }
    }
    pages[root].left = 1;
    WriteIndexFile("T.IDX", kKeyLen, root, pages);
    engine::OpenIndex(index_, "T.IDX", kKeyLen, 0);
    ASSERT_TRUE(engine::EngineOk());
  }
  bool Delete(int n, DataRef ref = -1) {
    KeyString key = Key(K3(n));
    if (ref == -1) ref = n;
    engine::DeleteKey(index_, ref, key);
    return engine::EngineOk();
  }
  // Closes the index and checks the file's structure.
  void CloseAndCheck() {
    engine::CloseIndex(index_);
    const auto report = engine::CheckIndexFile("T.IDX", kKeyLen, false);
    EXPECT_TRUE(report.Sound()) << report.faults.front();
  }
  RawPage Page(int32_t no) const { return ReadIndexPage("T.IDX", kKeyLen, no); }
  std::vector<int32_t> FreeChain() const {
    std::vector<int32_t> chain;
    const auto bytes = FileBytes("T.IDX");
    const size_t size = engine::PageSize(kKeyLen);
    for (int32_t at = engine::GetLe32(&bytes[0]); at != -1 && chain.size() < 100;
         at = engine::GetLe32(&bytes[at * size])) {
      chain.push_back(at);
    }
    return chain;
  }
  KeyIndex index_;
};

TEST_F(KeyDeleteTest, TheOnlyEntryLeavesAnEmptyIndexAndItsPageIsReused) {
  engine::MakeIndex(index_, "T.IDX", kKeyLen, 1);
  KeyString key = Key("ONLY");
  engine::AddKey(index_, 3, key);
  DataRef ref = 3;
  engine::DeleteKey(index_, ref, key);
  EXPECT_TRUE(engine::EngineOk());
  EXPECT_EQ(index_.Root, 0);
  EXPECT_EQ(index_.File.FreeHead, 1);
  EXPECT_EQ(engine::GetLe32(&FileBytes("T.IDX")[engine::PageSize(kKeyLen)]), -1);  // at once
  key = Key("NEXT");
  engine::AddKey(index_, 4, key);
  EXPECT_EQ(index_.Root, 1);
  EXPECT_EQ(index_.File.FreeHead, -1);
  CloseAndCheck();
}

TEST_F(KeyDeleteTest, ALeafOf26ItemsChangesAlone) {
  WriteTwoLevels({26, 25});
  const auto before = FileBytes("T.IDX");
  ASSERT_TRUE(Delete(5));
  CloseAndCheck();
  const auto after = FileBytes("T.IDX");
  const size_t size = engine::PageSize(kKeyLen);
  EXPECT_EQ(Page(1).count, 25);
  EXPECT_EQ(KeysOf(Page(1)), Join({Keys(1, 4), Keys(6, 26)}));
  EXPECT_TRUE(std::equal(after.begin() + 2 * size, after.end(), before.begin() + 2 * size));
}

struct RebalanceCase {
  const char* name;
  std::vector<int> leaves;
  int remove;                       // the key deleted
  std::vector<std::string> expect;  // keys of pages 1.. afterwards ("-" for a freed page)
  int32_t root;                     // the root afterwards
  std::vector<int32_t> free_chain;  // the deleted chain afterwards
};
void PrintTo(const RebalanceCase& c, std::ostream* os) {
  *os << c.name;
}
class RebalanceTest : public KeyDeleteTest, public ::testing::WithParamInterface<RebalanceCase> {};

TEST_P(RebalanceTest, Rebalances) {
  const RebalanceCase& c = GetParam();
  WriteTwoLevels(c.leaves);
  ASSERT_TRUE(Delete(c.remove));
  EXPECT_EQ(index_.Root, c.root);
  CloseAndCheck();
  for (size_t i = 0; i < c.expect.size(); ++i) {
    if (c.expect[i] != "-") {
      EXPECT_EQ(KeysOf(Page(static_cast<int32_t>(i + 1))), c.expect[i]) << "page " << i + 1;
    }
  }
  EXPECT_EQ(FreeChain(), c.free_chain);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RebalanceTest,
    ::testing::Values(
        // Leaves 1..25 | 26 | 27..51 | 52 | 53..77 under root page 4.
        RebalanceCase{"MergeWithTheRightNeighbour",
                      {25, 25, 25},
                      1,
                      {Keys(2, 51), "-", Keys(53, 77), "052"},
                      4,
                      {2}},
        // Leaves 1..25 | 26 | 27..56 | 57 | 58..82: three items come over,
        // and the neighbour's third (029) becomes the separator.
        RebalanceCase{"BorrowThreeFromTheRight",
                      {25, 30, 25},
                      1,
                      {Keys(2, 28), Keys(30, 56), Keys(58, 82), "029 057"},
                      4,
                      {}},
        RebalanceCase{"TheLastChildBorrowsFromTheLeft",
                      {25, 30, 25},
                      82,
                      {Keys(1, 25), Keys(27, 53), Keys(55, 81), "026 054"},
                      4,
                      {}},
        RebalanceCase{"TheLastChildMergesIntoTheLeft",
                      {25, 25, 25},
                      77,
                      {Keys(1, 25), Keys(27, 76), "-", "026"},
                      4,
                      {3}},
        // The separator 027 gives way to its predecessor 026.
        RebalanceCase{"AnInnerEntryTakesItsPredecessor",
                      {26, 25},
                      27,
                      {Keys(1, 25), Keys(28, 52), "026"},
                      3,
                      {}},
        // The root's only item moves down: the merged leaf is the new root.
        RebalanceCase{
            "TheRootGivesWayToTheMergedPage", {25, 25}, 1, {Keys(2, 51), "-", "-"}, 1, {3, 2}},
        RebalanceCase{"AnInnerEntryWhosePredecessorUnderflows",
                      {25, 25},
                      26,
                      {Join({Keys(1, 25), Keys(27, 51)}), "-", "-"},
                      1,
                      {3, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyDeleteTest, ADuplicateIndexNeedsTheEntrysOwnDataRef) {
  engine::MakeIndex(index_, "T.IDX", kKeyLen, 1);
  for (DataRef ref : {4, 7, 9}) {
    KeyString key = Key("SAME");
    engine::AddKey(index_, ref, key);
  }
  KeyString key = Key("SAME");
  DataRef ref = 5;
  engine::DeleteKey(index_, ref, key);
  EXPECT_FALSE(engine::EngineOk());
  EXPECT_EQ(ref, 5);
  ref = 7;
  engine::DeleteKey(index_, ref, key);
  EXPECT_TRUE(engine::EngineOk());
  engine::CloseIndex(index_);
  EXPECT_EQ(Page(1).items.size(), 2u);
  EXPECT_EQ(Page(1).items[0].ref, 4);
  EXPECT_EQ(Page(1).items[1].ref, 9);
}

TEST_F(KeyDeleteTest, AUniqueIndexReturnsTheStoredDataRef) {
  WriteTwoLevels({25, 25});
  DataRef ref = 999;
  KeyString key = Key(K3(30));
  engine::DeleteKey(index_, ref, key);
  EXPECT_TRUE(engine::EngineOk());
  EXPECT_EQ(ref, 30);
  ref = 999;
  engine::DeleteKey(index_, ref, key);
  EXPECT_FALSE(engine::EngineOk());
  EXPECT_EQ(ref, 999);
  CloseAndCheck();
}

// Every entry of a deep tree deleted in a shuffled order: the tree stays
// sound at every step, loses its levels, and ends with every page freed.
TEST_F(KeyDeleteTest, DeletingEverythingFreesEveryPage) {
  engine::MakeIndex(index_, "T.IDX", kKeyLen, 0);
  const int n = 6000;
  for (int i = 1; i <= n; ++i) {
    KeyString key = Key("K" + std::to_string(10000 + i));
    engine::AddKey(index_, i, key);
  }
  EXPECT_EQ(engine::CheckIndex(index_).levels, 3);
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 1);
  std::shuffle(order.begin(), order.end(), std::mt19937(11));
  for (int i = 0; i < n; ++i) {
    KeyString key = Key("K" + std::to_string(10000 + order[i]));
    DataRef ref = 0;
    engine::DeleteKey(index_, ref, key);
    ASSERT_TRUE(engine::EngineOk());
    ASSERT_EQ(ref, order[i]);
    if (i % 250 == 0) {
      const auto report = engine::CheckIndex(index_);
      ASSERT_TRUE(report.Sound()) << "after " << i + 1 << ": " << report.faults.front();
      ASSERT_EQ(report.keys, n - i - 1);
    }
  }
  EXPECT_EQ(index_.Root, 0);
  EXPECT_EQ(index_.File.FreeCount, engine::RecSlots(index_.File) - 1);
  CloseAndCheck();
}

}  // namespace
}  // namespace engine_test
