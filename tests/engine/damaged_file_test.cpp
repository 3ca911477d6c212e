// Files whose contents no engine operation writes: each kind of damage ends
// in the fatal stop with the damage code, the file and the page or slot, never
// in a crash, a hang or a read outside a buffer (these run under the
// sanitizers too). The structural check finds the same damage without
// stopping.
#include <functional>

#include "engine/index_check.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

using engine::DataRef;
using engine::KeyIndex;
using engine::RecordFile;

constexpr int kKeyLen = 10;

// Leaves 1..25 (page 1) and 27..51 (page 2) under root page 3 holding 026.
std::map<int32_t, RawPage> SoundTree() {
  std::map<int32_t, RawPage> pages;
  for (int n = 1; n <= 25; ++n) pages[1].items.push_back({n, 0, K3(n)});
  for (int n = 27; n <= 51; ++n) pages[2].items.push_back({n, 0, K3(n)});
  pages[3].left = 1;
  pages[3].items.push_back({26, 2, K3(26)});
  return pages;
}

struct DamageCase {
  const char* name;
  std::function<void()> write;         // writes T.IDX
  std::function<void(KeyIndex&)> use;  // the operation that meets the damage
  int32_t record;                      // the log's record number
  const char* check_finds;             // a part of one of CheckIndexFile's fault lines
};
void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.name;
}

void Search(KeyIndex& index, const std::string& text) {
  KeyString key = Key(text);
  DataRef ref;
  engine::SearchKey(index, ref, key);
}
void WalkForward(KeyIndex& index) {
  KeyString key;
  DataRef ref;
  for (int i = 0; i < 1000; ++i) engine::NextKey(index, ref, key);
}
void WalkBackward(KeyIndex& index) {
  KeyString key;
  DataRef ref;
  for (int i = 0; i < 1000; ++i) engine::PrevKey(index, ref, key);
}
void Add(KeyIndex& index, const std::string& text) {
  KeyString key = Key(text);
  engine::AddKey(index, 900, key);
}
void Delete(KeyIndex& index, int n) {
  KeyString key = Key(K3(n));
  DataRef ref = n;
  engine::DeleteKey(index, ref, key);
}

std::function<void()> Tree(std::function<void(std::map<int32_t, RawPage>&)> damage,
                           int32_t root = 3, int32_t free_head = -1, int32_t free_count = 0) {
  return [=] {
    auto pages = SoundTree();
    damage(pages);
    WriteIndexFile("T.IDX", kKeyLen, root, pages, free_head, free_count);
  };
}

// A left spine of 18 levels: pages 1 to 17 are inner pages whose LeftChild is
// the next page, page 18 is a leaf and every item's right child is leaf 19.
void WriteTallTree() {
  std::map<int32_t, RawPage> pages;
  for (int32_t p = 1; p <= 17; ++p) {
    pages[p].left = p + 1;
    pages[p].items.push_back({p, 19, "M" + K3(p)});
  }
  pages[18].items.push_back({100, 0, "A"});
  pages[19].items.push_back({101, 0, "Z"});
  WriteIndexFile("T.IDX", kKeyLen, 1, pages);
}

const DamageCase kDamageCases[] = {
    {"ItemCountOver50", Tree([](auto& p) { p[1].count = 51; }),
     [](KeyIndex& i) { Search(i, "001"); }, 1, "51 items"},
    {"ItemCountZero", Tree([](auto& p) { p[2].count = 0; }), [](KeyIndex& i) { Search(i, "040"); },
     2, "0 items"},
    {"ChildLinkPastTheEnd", Tree([](auto& p) { p[3].items[0].child = 99; }),
     [](KeyIndex& i) { Search(i, "040"); }, 3, "outside the file"},
    {"NegativeChildLink", Tree([](auto& p) { p[3].left = -5; }),
     [](KeyIndex& i) { Search(i, "001"); }, 3, "outside the file"},
    {"ChildLinkToSlotZero", Tree([](auto& p) { p[3].items[0].child = 0; }),
     [](KeyIndex& i) { Search(i, "040"); }, 3, "mixed"},
    {"KeyLengthOverKeyLen", Tree([](auto& p) { p[1].items[3].len_byte = 11; }),
     [](KeyIndex& i) { Search(i, "001"); }, 1, "key length 11 over 10"},
    {"RootPastTheEnd", Tree([](auto&) {}, 50), [](KeyIndex& i) { Search(i, "001"); }, 50,
     "outside the file"},
    {"PageIsItsOwnChild", Tree([](auto& p) { p[3].items[0].child = 3; }),
     [](KeyIndex& i) { Search(i, "040"); }, 3, "reached twice"},
    // Page 4 sits between the root and leaf 2 and links back to the root.
    {"ChildLinkLoopsBackUp", Tree([](auto& p) {
       p[3].items[0].child = 4;
       p[4].left = 3;
       p[4].items.push_back({60, 2, K3(60)});
     }),
     [](KeyIndex& i) { Search(i, "030"); }, 3, "reached twice"},
    {"TreeDeeperThan16Levels", WriteTallTree, [](KeyIndex& i) { Search(i, "A"); }, 17,
     "deeper than 16 levels"},
    {"ALoopMetByAddKey", Tree([](auto& p) {
       p[3].items[0].child = 4;
       p[4].left = 3;
       p[4].items.push_back({60, 2, K3(60)});
     }),
     [](KeyIndex& i) { Add(i, "030"); }, 3, "reached twice"},
    {"ALoopMetByDeleteKey", Tree([](auto& p) {
       p[3].items[0].child = 4;
       p[4].left = 3;
       p[4].items.push_back({60, 2, K3(60)});
     }),
     [](KeyIndex& i) { Delete(i, 30); }, 3, "reached twice"},
    // Both children of the root are leaf 1: a walk would meet its keys twice.
    {"AWalkMeetsAPageTwice", Tree([](auto& p) { p[3].items[0].child = 1; }), WalkForward, 1,
     "reached twice"},
    // Backwards the walk goes from leaf 1's first key up to the root's 026.
    {"ABackwardWalkMeetsAPageTwice", Tree([](auto& p) { p[3].items[0].child = 1; }), WalkBackward,
     3, "reached twice"},
    // Keys 004 and 005 swapped in leaf 1: a walk within the leaf meets them
    // out of order, forwards after 005 and backwards after 004.
    {"AWalkMeetsKeysOutOfOrderInALeaf",
     Tree([](auto& p) { std::swap(p[1].items[3], p[1].items[4]); }), WalkForward, 1,
     "out of key order"},
    {"ABackwardWalkMeetsKeysOutOfOrderInALeaf",
     Tree([](auto& p) { std::swap(p[1].items[3], p[1].items[4]); }), WalkBackward, 1,
     "out of key order"},
    {"FreeHeadPastTheEnd", Tree([](auto& p) { p[1].items.resize(1); }, 1, 99, 1),
     [](KeyIndex& i) {
       for (int n = 100; n < 160; ++n) Add(i, K3(n));
     },
     0, "free chain: link to slot 99"},
    // Slot 2 is on the chain with a link of 0 (the header).
    {"FreeChainLinkToTheHeader",
     Tree(
         [](auto& p) {
           p[1].items.resize(1);
           p[2] = RawPage{};
         },
         1, 2, 1),
     [](KeyIndex& i) {
       for (int n = 100; n < 160; ++n) Add(i, K3(n));
     },
     2, "free chain: link to slot 0"},
};

class DamagedIndexTest : public EngineTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedIndexTest, StopsWithTheDamageCode) {
  const DamageCase& c = GetParam();
  c.write();
  KeyIndex index;
  engine::OpenIndex(index, "T.IDX", kKeyLen, 0);
  ASSERT_TRUE(engine::EngineOk());
  EXPECT_ENGINE_FATAL(c.use(index));
  const auto lines = LogLines();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[2], "Error 1006: Index file is damaged: restarting POSTROLL rebuilds it");
  EXPECT_EQ(lines[4], "File: T.IDX");
  EXPECT_EQ(lines[5], "Record: " + std::to_string(c.record));
}

TEST_P(DamagedIndexTest, TheCheckFindsIt) {
  const DamageCase& c = GetParam();
  c.write();
  const auto report = engine::CheckIndexFile("T.IDX", kKeyLen, false);
  std::string all;
  for (const auto& line : report.faults) all += line + "\n";
  EXPECT_NE(all.find(c.check_finds), std::string::npos) << all;
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedIndexTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, TheCheckPassesASoundTree) {
  WriteIndexFile("T.IDX", kKeyLen, 3, SoundTree());
  const auto report = engine::CheckIndexFile("T.IDX", kKeyLen, false);
  EXPECT_TRUE(report.Sound()) << report.faults.front();
  EXPECT_EQ(report.keys, 51);
  EXPECT_EQ(report.levels, 2);
  EXPECT_EQ(report.tree_pages, 3);
}

TEST_F(EngineTest, TheCheckFindsFillOrderAndCountFaults) {
  auto pages = SoundTree();
  pages[2].items.resize(20);                        // under 25 below the root
  std::swap(pages[1].items[3], pages[1].items[4]);  // out of order
  pages[4] = RawPage{};                             // neither in the tree nor free
  WriteIndexFile("T.IDX", kKeyLen, 3, pages, -1, 2);
  const auto report = engine::CheckIndexFile("T.IDX", kKeyLen, false);
  std::string all;
  for (const auto& line : report.faults) all += line + "\n";
  EXPECT_NE(all.find("page 2: 20 items"), std::string::npos) << all;
  EXPECT_NE(all.find("page 1: item 5: out of key order"), std::string::npos) << all;
  EXPECT_NE(all.find("page 4 is neither in the tree nor on the free chain"), std::string::npos)
      << all;
  EXPECT_NE(all.find("header: free count 2, the chain holds 0"), std::string::npos) << all;
}

struct DataDamageCase {
  const char* name;
  int32_t free_head;
  int32_t link_in_slot_2;
  int32_t record;
};
void PrintTo(const DataDamageCase& c, std::ostream* os) {
  *os << c.name;
}
class DamagedDataFileTest : public EngineTest,
                            public ::testing::WithParamInterface<DataDamageCase> {};

TEST_P(DamagedDataFileTest, AddRecStopsWithTheDamageCode) {
  const DataDamageCase& c = GetParam();
  // Three 20-byte slots: the header, one live record and one deleted slot.
  std::vector<uint8_t> bytes(60, 0);
  engine::PutLe32(&bytes[0], c.free_head);
  engine::PutLe32(&bytes[4], 1);
  engine::PutLe16(&bytes[12], 20);
  engine::PutLe32(&bytes[40], c.link_in_slot_2);
  WriteFileBytes("T.DAT", bytes);
  RecordFile file;
  engine::OpenFile(file, "T.DAT", 20);
  ASSERT_TRUE(engine::EngineOk());
  std::vector<uint8_t> record(20, 0);
  EXPECT_ENGINE_FATAL({
    DataRef ref;
    for (int i = 0; i < 3; ++i) engine::AddRec(file, ref, record.data());
  });
  const auto lines = LogLines();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[2], "Error 1007: Data file is damaged: its deleted-record chain is broken");
  EXPECT_EQ(lines[5], "Record: " + std::to_string(c.record));
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedDataFileTest,
                         ::testing::Values(DataDamageCase{"HeadPastTheEnd", 3, -1, 0},
                                           DataDamageCase{"HeadIsTheHeader", 0, -1, 0},
                                           DataDamageCase{"LinkToTheHeader", 2, 0, 2},
                                           DataDamageCase{"LinkPastTheEnd", 2, 7, 2},
                                           DataDamageCase{"LinkToItself", 2, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine_test
