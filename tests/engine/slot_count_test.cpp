// The number of page slots changes no byte of any file: one seeded workload
// (records added and deleted with their keys, keys delivered by a walk stored
// in another index, flushes, close and reopen) runs in two directories, once
// with the classic 26 slots and once with the default, and every file it
// leaves is compared byte for byte.
#include <random>

#include "engine/index_check.h"
#include "engine/page_stack.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;
using engine::DataRef;
using engine::KeyIndex;

constexpr int kIndexes = 4;
constexpr uint8_t kKeyLens[kIndexes] = {21, 30, 38, 40};
constexpr int kDup[kIndexes] = {1, 1, 0, 1};
const char* const kNames[kIndexes] = {"A.IDX", "B.IDX", "C.IDX", "D.IDX"};
constexpr uint16_t kRecSize = 120;

class SlotCountTest : public EngineTest {
 protected:
  // Runs the workload in the current directory.
  void Workload(uint32_t seed) {
    std::mt19937 rng(seed);
    auto pick = [&](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); };
    engine::RecordFile data;
    KeyIndex index[kIndexes];
    engine::MakeFile(data, "W.DAT", kRecSize);
    for (int k = 0; k < kIndexes; ++k) engine::MakeIndex(index[k], kNames[k], kKeyLens[k], kDup[k]);
    std::vector<DataRef> live;
    std::vector<uint8_t> rec(kRecSize);
    KeyString key;  // reused, so that bytes past a key's length carry over
    for (int step = 0; step < 8000; ++step) {
      const uint32_t what = pick(100);
      if (what < 70 || live.empty()) {
        for (auto& b : rec) b = static_cast<uint8_t>(pick(256));
        rec[0] = rec[1] = rec[2] = rec[3] = 0;
        DataRef ref = 0;
        engine::AddRec(data, ref, rec.data());
        live.push_back(ref);
        for (int k = 0; k < kIndexes; ++k) {
          std::string text;
          const uint32_t len = 1 + pick(kKeyLens[k] + 4);
          for (uint32_t i = 0; i < len; ++i) text += static_cast<char>('A' + pick(4 + k));
          key.Assign(text);
          engine::AddKey(index[k], ref, key);
        }
      } else if (what < 90) {
        // Deletes a record's entries as a walk finds them, then the record.
        const size_t at = pick(static_cast<uint32_t>(live.size()));
        const DataRef ref = live[at];
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
        for (int k = 0; k < kIndexes; ++k) {
          DataRef r = 0;
          engine::RewindIndex(index[k]);
          for (engine::NextKey(index[k], r, key); engine::EngineOk() && r != ref;
               engine::NextKey(index[k], r, key)) {
          }
          if (engine::EngineOk()) engine::DeleteKey(index[k], r, key);
        }
        engine::DeleteRec(data, ref);
      } else if (what < 99) {
        // A key as a walk delivers it goes into another index as it is.
        const int from = static_cast<int>(pick(kIndexes)), to = (from + 1) % kIndexes;
        DataRef r = 0;
        key.Assign(std::string(1, static_cast<char>('A' + pick(4))));
        engine::SearchKey(index[from], r, key);
        if (engine::EngineOk()) engine::AddKey(index[to], r, key);
      } else if (pick(2) == 0) {
        engine::FlushFile(data);
        for (auto& ix : index) engine::FlushIndex(ix);
      } else {
        engine::CloseFile(data);
        engine::OpenFile(data, "W.DAT", kRecSize);
        for (int k = 0; k < kIndexes; ++k) {
          engine::CloseIndex(index[k]);
          engine::OpenIndex(index[k], kNames[k], kKeyLens[k], kDup[k]);
        }
      }
    }
    for (auto& ix : index) {
      EXPECT_TRUE(engine::CheckIndex(ix).Sound());
      engine::CloseIndex(ix);
    }
    engine::CloseFile(data);
  }

  // Runs the workload in a directory of its own with the given slot count.
  void RunIn(const fs::path& dir, int slots, uint32_t seed) {
    fs::create_directories(dir);
    fs::current_path(dir);
    engine::EngineStartUp(std::numeric_limits<size_t>::max(), slots);
    ASSERT_EQ(engine::Pages().Slots.size(),
              static_cast<size_t>(slots ? slots : engine::DefaultPageSlots()));
    Workload(seed);
    fs::current_path(dir_);
  }
};

TEST_F(SlotCountTest, EveryFileIsTheSameAt26SlotsAndAtTheDefault) {
  ASSERT_GT(engine::DefaultPageSlots(), 1000);
  for (uint32_t seed : {1u, 2u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const fs::path classic = dir_ / ("classic" + std::to_string(seed));
    const fs::path wide = dir_ / ("default" + std::to_string(seed));
    RunIn(classic, engine::kClassicPageSlots, seed);
    RunIn(wide, 0, seed);
    for (const char* name : {"W.DAT", "A.IDX", "B.IDX", "C.IDX", "D.IDX"}) {
      const std::vector<uint8_t> a = FileBytes((classic / name).string());
      ASSERT_GT(a.size(), 150u * 120) << name;  // indexes of far more pages than 26 slots hold
      EXPECT_TRUE(a == FileBytes((wide / name).string())) << name << " differs";
    }
  }
}

}  // namespace
}  // namespace engine_test
