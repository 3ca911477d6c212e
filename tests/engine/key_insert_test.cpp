// AddKey: the first page, the split of the 51st key with the middle key
// passed up into a new root, the order of duplicates, refused entries, and
// keys cut to the index's key length.
#include "engine/index_check.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

using engine::DataRef;
using engine::KeyIndex;

// Checks AddKey by what it leaves on disk: a test makes T.IDX, adds keys, closes or flushes the
// index and then reads the file back. The close or flush has to come first, because changed pages
// wait in the page stack until then. A refused entry shows up as EngineOk turning false.
class KeyInsertTest : public EngineTest {
 protected:
  // AddKey may shorten the key it is given, so it works on a local KeyString and text keeps its
  // full length.
  bool Add(KeyIndex& index, const std::string& text, DataRef ref) {
    KeyString key = Key(text);
    engine::AddKey(index, ref, key);
    return engine::EngineOk();
  }
  KeyIndex index_;
};

TEST_F(KeyInsertTest, TheFirstKeyMakesPageOneTheRoot) {
  engine::MakeIndex(index_, "T.IDX", 40, 1);
  ASSERT_TRUE(Add(index_, "SMITH", 12));
  EXPECT_EQ(index_.Root, 1);
  engine::CloseIndex(index_);
  const RawPage page = ReadIndexPage("T.IDX", 40, 1);
  EXPECT_EQ(page.count, 1);
  EXPECT_EQ(page.left, 0);
  ASSERT_EQ(page.items.size(), 1u);
  EXPECT_EQ(page.items[0].ref, 12);
  EXPECT_EQ(page.items[0].child, 0);
  EXPECT_EQ(page.items[0].key, "SMITH");
  EXPECT_EQ(engine::GetLe32(&FileBytes("T.IDX")[8]), 1);
}

// The 51 keys arrive in an order that puts the new key at each place of the
// split: before the middle, at it, and after it.
class SplitTest : public KeyInsertTest, public ::testing::WithParamInterface<int> {};

TEST_P(SplitTest, The51stKeySplitsThePageAroundTheMiddleKey) {
  const int last = GetParam();  // the key added last, 1-51
  engine::MakeIndex(index_, "T.IDX", 21, 0);
  for (int n = 1; n <= 51; ++n) {
    if (n != last) {
      ASSERT_TRUE(Add(index_, K3(n), n));
    }
  }
  // A page holds 50 items, so the first 50 keys still fit in one leaf and page 1 stays the root.
  EXPECT_EQ(index_.Root, 1);
  ASSERT_TRUE(Add(index_, K3(last), last));
  // The split takes two new pages: page 2 for the upper half and page 3 for the root above both.
  EXPECT_EQ(index_.Root, 3);
  engine::CloseIndex(index_);
  std::string low, high;
  for (int n = 1; n <= 25; ++n) low += (n > 1 ? " " : "") + K3(n);
  for (int n = 27; n <= 51; ++n) high += (n > 27 ? " " : "") + K3(n);
  EXPECT_EQ(KeysOf(ReadIndexPage("T.IDX", 21, 1)), low);
  EXPECT_EQ(KeysOf(ReadIndexPage("T.IDX", 21, 2)), high);
  const RawPage root = ReadIndexPage("T.IDX", 21, 3);
  EXPECT_EQ(KeysOf(root), "026");
  EXPECT_EQ(root.left, 1);
  EXPECT_EQ(root.items[0].child, 2);
  // The middle entry moves up whole, with its DataRef 26, and is not repeated in either leaf.
  EXPECT_EQ(root.items[0].ref, 26);
  EXPECT_EQ(ReadIndexPage("T.IDX", 21, 2).left, 0);
}
// With 51 or 1 added last, the new key lands at an end of the full page. 26 is itself the key
// passed up, and 25 and 27 become its direct neighbours, the last key of page 1 and the first of
// page 2.
INSTANTIATE_TEST_SUITE_P(WherePlaced, SplitTest, ::testing::Values(51, 26, 1, 25, 27));

TEST_F(KeyInsertTest, DuplicatesAreOrderedByDataRef) {
  engine::MakeIndex(index_, "T.IDX", 40, 1);
  EXPECT_TRUE(Add(index_, "JONES", 9));
  EXPECT_TRUE(Add(index_, "JONES", 4));
  EXPECT_TRUE(Add(index_, "JONES", 7));
  EXPECT_TRUE(Add(index_, "ADAMS", 8));
  // Key and DataRef together make the entry here, so only the exact pair is refused.
  EXPECT_FALSE(Add(index_, "JONES", 7));
  engine::CloseIndex(index_);
  const RawPage page = ReadIndexPage("T.IDX", 40, 1);
  ASSERT_EQ(page.items.size(), 4u);
  EXPECT_EQ(KeysOf(page), "ADAMS JONES JONES JONES");
  EXPECT_EQ(page.items[1].ref, 4);
  EXPECT_EQ(page.items[2].ref, 7);
  EXPECT_EQ(page.items[3].ref, 9);
}

TEST_F(KeyInsertTest, AUniqueIndexRefusesAnEqualKeyWhateverItsDataRef) {
  engine::MakeIndex(index_, "T.IDX", 40, 0);
  EXPECT_TRUE(Add(index_, "POSTROLL", 1));
  EXPECT_FALSE(Add(index_, "POSTROLL", 2));
  EXPECT_FALSE(Add(index_, "POSTROLL", 1));
  EXPECT_TRUE(Add(index_, "POSTROLM", 2));
  engine::CloseIndex(index_);
  EXPECT_EQ(KeysOf(ReadIndexPage("T.IDX", 40, 1)), "POSTROLL POSTROLM");
}

TEST_F(KeyInsertTest, ARefusedKeyChangesNothingOnDisk) {
  engine::MakeIndex(index_, "T.IDX", 10, 0);
  for (int n = 1; n <= 120; ++n) ASSERT_TRUE(Add(index_, K3(n), n));
  engine::FlushIndex(index_);
  const auto before = FileBytes("T.IDX");
  // Key 077 is already stored with DataRef 77. The different number 500 would show in the bytes if
  // the refusal still overwrote the entry.
  EXPECT_FALSE(Add(index_, K3(77), 500));
  engine::FlushIndex(index_);
  EXPECT_EQ(FileBytes("T.IDX"), before);
  engine::CloseIndex(index_);
}

TEST_F(KeyInsertTest, ALongKeyIsCutInTheCallersVariable) {
  engine::MakeIndex(index_, "T.IDX", 21, 1);
  KeyString key = Key("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
  engine::AddKey(index_, 1, key);
  EXPECT_EQ(key.Length(), 21u);
  EXPECT_EQ(key, "ABCDEFGHIJKLMNOPQRSTU");
  engine::CloseIndex(index_);
  EXPECT_EQ(KeysOf(ReadIndexPage("T.IDX", 21, 1)), "ABCDEFGHIJKLMNOPQRSTU");
}

TEST_F(KeyInsertTest, ShorterKeysComeFirstAndBytesCompareUnsigned) {
  engine::MakeIndex(index_, "T.IDX", 10, 0);
  // DataRef 1 may repeat in a unique index, since only the keys have to differ.
  for (const char* text : {"AB", "A", "", "A\x82", "B", "Ab", "A "})
    ASSERT_TRUE(Add(index_, text, 1));
  engine::CloseIndex(index_);
  // The leading blank is the separator after the empty key, and the two blanks before AB are the
  // end of "A " plus a separator. As a signed byte, 0x82 would be negative and sort before the
  // blank.
  EXPECT_EQ(KeysOf(ReadIndexPage("T.IDX", 10, 1)), " A A  AB Ab A\x82 B");
}

TEST_F(KeyInsertTest, AscendingKeysGrowATreeOfManyLevels) {
  engine::MakeIndex(index_, "T.IDX", 10, 1);
  // Adding to 100000 gives the numbers one width, so key order is number order. Ascending splits
  // leave 25 items behind in a page and pass one up, so the fourth level appears at key 35151:
  // 1351 for the first split of an inner page, plus 50 times 676.
  for (int n = 1; n <= 40000; ++n) {
    KeyString key = Key("K" + std::to_string(100000 + n));
    engine::AddKey(index_, n, key);
  }
  engine::CloseIndex(index_);
  const auto report = engine::CheckIndexFile("T.IDX", 10, true);
  EXPECT_TRUE(report.Sound()) << report.faults.front();
  EXPECT_EQ(report.levels, 4);  // a three-step position could not hold it
  EXPECT_EQ(report.keys, 40000);
}

}  // namespace
}  // namespace engine_test
