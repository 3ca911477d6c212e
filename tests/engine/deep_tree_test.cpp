// A tree deeper than three levels: 200,000 keys in ascending order (the
// order that leaves every page half full), walked both ways, then deleted.
#include "engine/index_check.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

using engine::DataRef;
using engine::KeyIndex;

constexpr int kKeys = 200000;

// The offset gives every number seven digits, so text order equals number order; without it K10
// would sort before K9.
std::string KeyFor(int n) {
  return "K" + std::to_string(1000000 + n);
}

TEST_F(EngineTest, TwoHundredThousandAscendingKeys) {
  KeyIndex index;
  engine::MakeIndex(index, "DEEP.IDX", 40, 1);
  for (int n = 1; n <= kKeys; ++n) {
    KeyString key = Key(KeyFor(n));
    engine::AddKey(index, n, key);
    ASSERT_TRUE(engine::EngineOk());
  }
  // CheckIndexFile reads the file by name, so changed pages and the header have to be on disk
  // first.
  engine::FlushIndex(index);
  auto report = engine::CheckIndexFile("DEEP.IDX", 40, true);
  ASSERT_TRUE(report.Sound()) << report.faults.front();
  EXPECT_EQ(report.keys, kKeys);
  // With 25 keys a page and a full root of 50, three levels hold about 51 * 26 * 26 - 1 = 34,475
  // keys.
  EXPECT_GE(report.levels, 4);

  DataRef ref = 0;
  KeyString key;
  int n = 0;
  for (engine::NextKey(index, ref, key); engine::EngineOk(); engine::NextKey(index, ref, key)) {
    ++n;
    ASSERT_EQ(ref, n);
    ASSERT_EQ(key.Str(), KeyFor(n));
  }
  EXPECT_EQ(n, kKeys);
  // The failed NextKey left the position past the last key, so the first PrevKey returns key
  // 200,000 again.
  for (engine::PrevKey(index, ref, key); engine::EngineOk(); engine::PrevKey(index, ref, key)) {
    ASSERT_EQ(ref, n);
    ASSERT_EQ(key.Str(), KeyFor(n));
    --n;
  }
  EXPECT_EQ(n, 0);

  for (int i = 1; i <= kKeys; ++i) {
    key = Key(KeyFor(i));
    ref = i;
    engine::DeleteKey(index, ref, key);
    ASSERT_TRUE(engine::EngineOk()) << i;
    if (i % 50000 == 0) {
      report = engine::CheckIndex(index);
      ASSERT_TRUE(report.Sound()) << report.faults.front();
      ASSERT_EQ(report.keys, kKeys - i);
    }
  }
  // Root 0 means an empty tree. Its pages stay in the file on the free chain, hence all slots but
  // the header are free.
  EXPECT_EQ(index.Root, 0);
  engine::CloseIndex(index);
  report = engine::CheckIndexFile("DEEP.IDX", 40, true);
  EXPECT_TRUE(report.Sound()) << report.faults.front();
  EXPECT_EQ(report.tree_pages, 0);
  EXPECT_EQ(report.free_pages, engine::RecSlots(index.File) - 1);
}

}  // namespace
}  // namespace engine_test
