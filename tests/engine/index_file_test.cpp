// Index files and the page stack: header bytes and page sizes, key length
// and page size checks, flushing, the use order (with the classic 26 slots)
// and the write-back of a replaced page to its own index file.
#include "engine/index_check.h"
#include "engine/page_stack.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

using engine::DataRef;
using engine::KeyIndex;

class IndexFileTest : public EngineTest {
 protected:
  void AddKeys(KeyIndex& index, int first, int last) {
    for (int n = first; n <= last; ++n) {
      KeyString key = Key(K3(n));
      engine::AddKey(index, n, key);
      ASSERT_TRUE(engine::EngineOk());
    }
  }
  // Slot numbers from least to most recently used.
  static std::vector<uint16_t> UseOrder() {
    const engine::PageStack& stack = engine::Pages();
    std::vector<uint16_t> order;
    for (uint32_t n = stack.Oldest; n != 0; n = stack.Newer[n]) {
      order.push_back(static_cast<uint16_t>(n));
    }
    return order;
  }
  static constexpr int kSlots = engine::kClassicPageSlots;
};

struct PageSizeCase {
  uint8_t key_len;
  uint16_t page_size;
};
void PrintTo(const PageSizeCase& c, std::ostream* os) {
  *os << "key length " << int(c.key_len);
}
class IndexPageSizeTest : public IndexFileTest,
                          public ::testing::WithParamInterface<PageSizeCase> {};

TEST_P(IndexPageSizeTest, MakeIndexWritesAHeaderOnlyFile) {
  const PageSizeCase c = GetParam();
  KeyIndex index;
  engine::MakeIndex(index, "T.IDX", c.key_len, 1);
  EXPECT_TRUE(engine::EngineOk());
  EXPECT_EQ(index.File.RecSize, c.page_size);
  EXPECT_EQ(index.Root, 0);
  engine::CloseIndex(index);
  std::vector<uint8_t> expected(c.page_size, 0);
  engine::PutLe32(&expected[0], -1);
  engine::PutLe16(&expected[12], c.page_size);
  EXPECT_EQ(FileBytes("T.IDX"), expected);
  engine::OpenIndex(index, "T.IDX", c.key_len, 1);
  EXPECT_TRUE(engine::EngineOk());
  EXPECT_EQ(engine::RecSlots(index.File), 1);
  engine::CloseIndex(index);
}
INSTANTIATE_TEST_SUITE_P(KeyLengths, IndexPageSizeTest,
                         ::testing::Values(PageSizeCase{40, 2455}, PageSizeCase{38, 2355},
                                           PageSizeCase{30, 1955}, PageSizeCase{21, 1505},
                                           PageSizeCase{1, 505}));

TEST_F(IndexFileTest, KeyLengthOver40Stops) {
  KeyIndex index;
  EXPECT_ENGINE_FATAL(engine::MakeIndex(index, "T.IDX", 41, 1));
  EXPECT_EQ(LogErrorLine(), "Error 1002: Key length is greater than MaxKeyLen");
  engine::MakeIndex(index, "U.IDX", 40, 1);
  engine::CloseIndex(index);
  EXPECT_ENGINE_FATAL(engine::OpenIndex(index, "U.IDX", 41, 1));
  EXPECT_EQ(LogErrorLine(), "Error 1002: Key length is greater than MaxKeyLen");
}

TEST_F(IndexFileTest, OpenIndexWithAnotherKeyLengthStops) {
  KeyIndex index;
  engine::MakeIndex(index, "T.IDX", 38, 1);
  engine::CloseIndex(index);
  EXPECT_ENGINE_FATAL(engine::OpenIndex(index, "T.IDX", 30, 1));
  EXPECT_EQ(LogErrorLine(), "Error 1004: Index File created with different key or page size");
  EXPECT_EQ(LogLines().back(), "Error occured in procedure/function OpenIndex");
}

TEST_F(IndexFileTest, OpenIndexOfAMissingFileOnlyClearsEngineOk) {
  KeyIndex index;
  engine::OpenIndex(index, "MISSING.IDX", 40, 1);
  EXPECT_FALSE(engine::EngineOk());
  EXPECT_FALSE(std::filesystem::exists("VACCESS.ERR"));
}

TEST_F(IndexFileTest, AFailedCreateInMakeIndexIsFatal) {
  KeyIndex index;
  EXPECT_ENGINE_FATAL(engine::MakeIndex(index, "NODIR\\T.IDX", 40, 1));
  EXPECT_EQ(LogErrorLine(), "Error 2: File not found");  // as the file services report it
}

TEST_F(IndexFileTest, FlushPutsChangedPagesOnDiskAndThenWritesOnlyTheHeader) {
  KeyIndex index;
  engine::MakeIndex(index, "T.IDX", 10, 1);
  AddKeys(index, 1, 3);
  EXPECT_EQ(std::filesystem::file_size("T.IDX"), 955u);  // the page waits in the stack
  engine::FlushIndex(index);
  EXPECT_EQ(std::filesystem::file_size("T.IDX"), 2 * 955u);
  EXPECT_EQ(KeysOf(ReadIndexPage("T.IDX", 10, 1)), "001 002 003");
  EXPECT_EQ(engine::GetLe32(&FileBytes("T.IDX")[8]), 1);  // RootRef
  // A second flush: one write (the header); a pending fault on a second
  // write stays unused.
  faults_.Inject(dos_test::FileOp::kWrite, 101, 1);
  engine::FlushIndex(index);
  EXPECT_EQ(faults_.Take(dos_test::FileOp::kWrite), 101);
  engine::CloseIndex(index);
}

TEST_F(IndexFileTest, FlushKeepsThePosition) {
  KeyIndex index;
  engine::MakeIndex(index, "T.IDX", 10, 1);
  AddKeys(index, 1, 3);
  DataRef ref;
  KeyString key;
  engine::NextKey(index, ref, key);
  engine::FlushIndex(index);
  engine::NextKey(index, ref, key);
  EXPECT_EQ(key, "002");
  engine::CloseIndex(index);
}

TEST_F(IndexFileTest, SlotsAreReusedLeastRecentlyUsedFirst) {
  KeyIndex index;
  engine::MakeIndex(index, "T.IDX", 10, 0);
  AddKeys(index, 1, 51 + 25 * 27);  // 29 leaves under a root: 30 pages
  engine::CloseIndex(index);
  // The use order of start-up, with the classic 26 slots.
  engine::EngineStartUp(std::numeric_limits<size_t>::max(), kSlots);
  engine::OpenIndex(index, "T.IDX", 10, 0);
  std::vector<uint16_t> ascending(kSlots);
  for (int i = 0; i < kSlots; ++i) ascending[i] = static_cast<uint16_t>(i + 1);
  EXPECT_EQ(UseOrder(), ascending);
  for (int page = 1; page <= 26; ++page) engine::FetchPage(index, page);
  for (int i = 0; i < kSlots; ++i) EXPECT_EQ(engine::Pages().Slots[i].PageNo, i + 1);
  EXPECT_EQ(UseOrder(), ascending);
  engine::FetchPage(index, 1);  // a hit: slot 1 becomes the most recently used
  std::vector<uint16_t> order = UseOrder();
  EXPECT_EQ(order.front(), 2);
  EXPECT_EQ(order.back(), 1);
  engine::FetchPage(index, 27);  // a miss takes the least recently used slot, 2
  EXPECT_EQ(engine::Pages().Slots[1].PageNo, 27);
  EXPECT_EQ(engine::Pages().Slots[0].PageNo, 1);
  order = UseOrder();
  EXPECT_EQ(order.front(), 3);
  EXPECT_EQ(order[kSlots - 2], 1);
  EXPECT_EQ(order.back(), 2);
  engine::CloseIndex(index);
}

TEST_F(IndexFileTest, AReplacedDirtyPageGoesBackToItsOwnFile) {
  engine::EngineStartUp(std::numeric_limits<size_t>::max(), kSlots);
  KeyIndex a, b;
  engine::MakeIndex(a, "A.IDX", 10, 1);
  engine::MakeIndex(b, "B.IDX", 21, 1);
  AddKeys(a, 1, 60);  // three pages of A, all dirty in the stack
  EXPECT_EQ(std::filesystem::file_size("A.IDX"), 955u);
  // B's pages take over every slot; A's go back to A.IDX on the way.
  for (int n = 1; n <= 27 * 25 + 30; ++n) {
    KeyString key = Key(K3(n / 10) + "-" + std::to_string(n));
    engine::AddKey(b, n, key);
  }
  for (const engine::PageSlot& slot : engine::Pages().Slots) EXPECT_EQ(slot.Owner, &b);
  EXPECT_EQ(std::filesystem::file_size("A.IDX"), 4 * 955u);
  EXPECT_EQ(KeysOf(ReadIndexPage("A.IDX", 10, 3)), "026");
  EXPECT_TRUE(engine::CheckIndex(a).Sound());  // every page of A read from its file
  EXPECT_TRUE(engine::CheckIndex(b).Sound());
  engine::CloseIndex(a);
  engine::CloseIndex(b);
  EXPECT_TRUE(engine::CheckIndexFile("A.IDX", 10, true).Sound());
  EXPECT_TRUE(engine::CheckIndexFile("B.IDX", 21, true).Sound());
}

TEST_F(IndexFileTest, AClosedIndexIsNotOpen) {
  KeyIndex index;
  engine::MakeIndex(index, "T.IDX", 10, 1);
  AddKeys(index, 1, 3);
  engine::CloseIndex(index);
  EXPECT_ENGINE_FATAL({
    DataRef ref;
    KeyString key;
    engine::NextKey(index, ref, key);
  });
  EXPECT_EQ(LogErrorLine(), "Error 103: File not open");
  KeyIndex never_opened;
  EXPECT_ENGINE_FATAL(AddKeys(never_opened, 1, 1));
  EXPECT_EQ(LogErrorLine(), "Error 103: File not open");
}

// A block made again while its old pages still sit in the stack: the old
// pages must not pass for pages of the new file.
TEST_F(IndexFileTest, MakingAnOpenBlockAgainForgetsItsOldPages) {
  KeyIndex index;
  engine::MakeIndex(index, "OLD.IDX", 10, 1);
  AddKeys(index, 1, 80);
  engine::MakeIndex(index, "NEW.IDX", 10, 1);
  for (const engine::PageSlot& slot : engine::Pages().Slots) EXPECT_NE(slot.Owner, &index);
  KeyString key = Key("ONLY");
  engine::AddKey(index, 1, key);
  DataRef ref;
  engine::RewindIndex(index);
  engine::NextKey(index, ref, key);
  EXPECT_EQ(key, "ONLY");
  engine::NextKey(index, ref, key);
  EXPECT_FALSE(engine::EngineOk());
  engine::CloseIndex(index);
  EXPECT_TRUE(engine::CheckIndexFile("NEW.IDX", 10, true).Sound());
}

TEST_F(IndexFileTest, RemoveIndexErasesTheFileAndAFailureShowsUpLater) {
  KeyIndex index;
  engine::MakeIndex(index, "T.IDX", 10, 1);
  engine::RemoveIndex(index);
  EXPECT_FALSE(std::filesystem::exists("T.IDX"));
  engine::MakeIndex(index, "T.IDX", 10, 1);
  EXPECT_ENGINE_FATAL({
    faults_.Inject(dos_test::FileOp::kErase, 5);
    engine::RemoveIndex(index);
    engine::MakeIndex(index, "T.IDX", 10, 1);
  });
  EXPECT_EQ(LogErrorLine(), "Error 5: File access denied");
  EXPECT_EQ(LogLines().back(), "Error occured in procedure/function MakeIndex");
}

}  // namespace
}  // namespace engine_test
