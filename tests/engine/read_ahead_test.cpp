// A walk over leaves that lie one after another in the file, as a tree built
// bottom-up leaves them, reads several of them at once: the walk delivers the
// same entries in both directions whatever the slot count, reads far fewer
// times with the default slots, a failed read stops the engine exactly as the
// same page's own read does, and pages read ahead never hide a change made
// meanwhile.
#include <limits>
#include <random>
#include <set>
#include <utility>

#include "engine/index_check.h"
#include "engine/page_stack.h"
#include "engine/tree_load.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

using engine::DataRef;
using engine::KeyIndex;
using Entry = std::pair<std::string, DataRef>;

// The services the fixture installed, with the positioned reads counted.
class CountedReads : public dos_test::FaultyFiles {
 public:
  uint16_t ReadAt(dos::Handle handle, int64_t offset, void* buffer, size_t count,
                  size_t& done) override {
    ++reads;
    return FaultyFiles::ReadAt(handle, offset, buffer, count, done);
  }
  int reads = 0;
};

constexpr uint8_t kKeyLen = 12;

std::string KeyOf(int n) {
  std::string s = std::to_string(n);
  return "K" + std::string(6 - s.size(), '0') + s;
}

class ReadAheadTest : public EngineTest {
 protected:
  // An index of count entries (keys K000000 up, each with DataRef n + 1)
  // built bottom-up, closed, and opened again with no page in a slot.
  void LoadIndex(KeyIndex& index, int count) {
    engine::MakeIndex(index, "R.IDX", kKeyLen, 1);
    int next = 0;
    engine::LoadTree(index, count, [&](engine::PageItem& item) {
      item.DataRef = next + 1;
      item.Key = Key(KeyOf(next));
      ++next;
    });
    engine::CloseIndex(index);
    engine::OpenIndex(index, "R.IDX", kKeyLen, 1);
  }
  static void Restart(int slots) {
    engine::EngineStartUp(std::numeric_limits<size_t>::max(), slots);
  }
};

TEST_F(ReadAheadTest, AWalkDeliversTheSameEntriesWithFewerReads) {
  constexpr int kCount = 20000;  // 400 full leaves
  struct Case {
    int slots;
    int direction;
    int most_reads;
    int fewest_reads;
  };
  const int default_slots = engine::DefaultPageSlots();
  const Case cases[] = {
      {engine::kClassicPageSlots, +1, 1000, 400},  // one read per page
      {engine::kClassicPageSlots, -1, 1000, 400},
      {default_slots, +1, 45, 1},  // 16 leaves a read, and the upper pages
      {default_slots, -1, 45, 1},
  };
  for (const Case& c : cases) {
    Restart(c.slots);
    KeyIndex index;
    LoadIndex(index, kCount);
    CountedReads counted;
    DataRef ref = 0;
    KeyString key;
    int n = c.direction > 0 ? 0 : kCount - 1;
    auto step = [&] {
      c.direction > 0 ? engine::NextKey(index, ref, key) : engine::PrevKey(index, ref, key);
    };
    for (step(); engine::EngineOk(); step()) {
      ASSERT_EQ(key.Str(), KeyOf(n)) << c.slots << " " << c.direction;
      ASSERT_EQ(ref, n + 1);
      n += c.direction;
    }
    EXPECT_EQ(n, c.direction > 0 ? kCount : -1);
    EXPECT_LE(counted.reads, c.most_reads) << c.slots << " " << c.direction;
    EXPECT_GE(counted.reads, c.fewest_reads) << c.slots << " " << c.direction;
    engine::CloseIndex(index);
  }
}

TEST_F(ReadAheadTest, AFailedReadOfSeveralPagesStopsAsThePagesOwnRead) {
  // The log of a read fault at the first leaf, read alone (classic slots)
  // and with the leaves after it (default slots).
  std::vector<std::string> logs[2];
  const int slots[2] = {engine::kClassicPageSlots, engine::DefaultPageSlots()};
  for (int i = 0; i < 2; ++i) {
    Restart(slots[i]);
    KeyIndex index;
    LoadIndex(index, 5000);
    DataRef first_ref;
    KeyString first_key;
    engine::NextKey(index, first_ref, first_key);
    const int above = index.Depth - 1;
    ASSERT_GE(above, 1);
    engine::CloseIndex(index);
    engine::OpenIndex(index, "R.IDX", kKeyLen, 1);
    EXPECT_ENGINE_FATAL({
      // The pages above the first leaf come first, one read each.
      faults_.Inject(dos_test::FileOp::kRead, 100, above);
      DataRef ref;
      KeyString key;
      engine::NextKey(index, ref, key);
    });
    logs[i] = LogLines();
    ASSERT_GT(logs[i].size(), 5u);
    logs[i].erase(logs[i].begin());  // the time line
    std::filesystem::remove("VACCESS.ERR");
    engine::CloseIndex(index);
  }
  EXPECT_EQ(logs[0], logs[1]);
  EXPECT_EQ(logs[1][1], "Error 100: Disk read error");
  // The fault is reported for the leaf the walk asked for: the first one.
  Restart(slots[1]);
  KeyIndex index;
  LoadIndex(index, 5000);
  DataRef ref;
  KeyString key;
  engine::NextKey(index, ref, key);
  EXPECT_EQ(logs[1][4], "Record: " + std::to_string(index.Path[index.Depth - 1].PathPage));
  engine::CloseIndex(index);
}

// Walks and changes interleaved, checked against a model: pages read ahead
// and then changed, written back, freed or reused must never come back as
// they were read. Few slots, so that changed pages are written back often.
TEST_F(ReadAheadTest, ChangesAfterAReadAheadAreSeenByTheWalk) {
  for (const int slots :
       {2 * engine::kReadAheadShare, 5 * engine::kReadAheadShare, engine::DefaultPageSlots()}) {
    Restart(slots);
    KeyIndex index;
    constexpr int kCount = 6000;
    LoadIndex(index, kCount);
    std::set<Entry> model;
    for (int n = 0; n < kCount; ++n) model.insert({KeyOf(n), n + 1});
    std::mt19937 rng(static_cast<uint32_t>(slots));
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    DataRef next_ref = kCount + 1;
    for (int round = 0; round < 400; ++round) {
      // A walk of some length from a random key, either way.
      const std::string from = KeyOf(pick(kCount));
      KeyString key = Key(from);
      DataRef ref = 0;
      engine::SearchKey(index, ref, key);
      auto at = model.lower_bound({from, 0});
      const int direction = pick(2) ? +1 : -1;
      for (int s = pick(300); s > 0; --s) {
        if (at == model.end()) {
          ASSERT_FALSE(engine::EngineOk());
          break;
        }
        ASSERT_TRUE(engine::EngineOk()) << slots << " round " << round;
        ASSERT_EQ(key.Str(), at->first) << slots << " round " << round;
        ASSERT_EQ(ref, at->second);
        if (direction > 0) {
          ++at;
          engine::NextKey(index, ref, key);
        } else {
          if (at == model.begin()) {
            engine::PrevKey(index, ref, key);
            ASSERT_FALSE(engine::EngineOk());
            break;
          }
          --at;
          engine::PrevKey(index, ref, key);
        }
      }
      // Then changes near where the walk went and anywhere.
      for (int c = pick(40); c > 0; --c) {
        if (pick(2) == 0 && !model.empty()) {
          auto victim = model.lower_bound({KeyOf(pick(kCount)), 0});
          if (victim == model.end()) continue;
          KeyString k = Key(victim->first);
          DataRef r = victim->second;
          engine::DeleteKey(index, r, k);
          ASSERT_TRUE(engine::EngineOk());
          model.erase(victim);
        } else {
          const std::string text = KeyOf(pick(kCount)) + "X";
          KeyString k = Key(text);
          engine::AddKey(index, next_ref, k);
          ASSERT_TRUE(engine::EngineOk());
          model.insert({text, next_ref++});
        }
      }
      if (pick(20) == 0) engine::FlushIndex(index);
    }
    engine::CloseIndex(index);
    EXPECT_TRUE(engine::CheckIndexFile("R.IDX", kKeyLen, true).Sound()) << slots;
  }
}

// A block made again on another file, while still open on the first, never
// delivers pages read ahead from the first.
TEST_F(ReadAheadTest, ABlockMadeAgainForgetsThePagesReadAhead) {
  KeyIndex index;
  LoadIndex(index, 5000);
  DataRef ref = 0;
  KeyString key;
  engine::NextKey(index, ref, key);  // the first leaves are read ahead
  ASSERT_EQ(key.Str(), KeyOf(0));
  // The same shape of tree in another file, with other keys.
  engine::MakeIndex(index, "S.IDX", kKeyLen, 1);
  int next = 0;
  engine::LoadTree(index, 5000, [&](engine::PageItem& item) {
    item.DataRef = next + 1;
    item.Key = Key("S" + KeyOf(next).substr(1));
    ++next;
  });
  int n = 0;
  for (engine::NextKey(index, ref, key); engine::EngineOk(); engine::NextKey(index, ref, key)) {
    ASSERT_EQ(key.Str(), "S" + KeyOf(n).substr(1)) << n;
    ++n;
  }
  EXPECT_EQ(n, 5000);
  engine::CloseIndex(index);
}

}  // namespace
}  // namespace engine_test
