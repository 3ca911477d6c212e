// The store's record writes against the integrity check: every add, replace
// and delete leaves the five indexes holding the live records' keys, a replace
// moves each key, and a write over mismatched indexes answers false.
#include "store/record_writes.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/data_file.h"
#include "engine/engine_state.h"
#include "engine/key_index.h"
#include "record_data/index_table.h"
#include "record_data/record_keys.h"
#include "store/list_files.h"
#include "tests/support/journey.h"

namespace {

using journey::SeedRecord;

class RecordWritesTest : public journey::JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    Start();
  }
  store::ListFileSet& List() { return session_->store.list; }
  static records::RecordState StateOf(const SeedRecord& seed) {
    records::RecordState state;
    state.record = journey::MakeRecord(seed);
    return state;
  }
  static records::RecordKeys KeysOf(const SeedRecord& seed) {
    records::RecordState state = StateOf(seed);
    records::BuildKeys(state);
    return state.keys;
  }
  // The record FindKey gives for key in one index; 0 when none has it.
  int32_t Holder(records::ListIndex which, std::string_view key) {
    KeyString k(key);
    engine::DataRef ref = 0;
    engine::FindKey(store::ListIndexFile(List(), which), ref, k);
    return engine::EngineOk() ? ref : 0;
  }
};

const SeedRecord kAllen{
    .last = "Allen", .zip = "15522", .office_area = "814", .office_number = "555-0101"};
const SeedRecord kBaker{
    .last = "Baker", .first = "Ann", .zip = "10001", .home_area = "212", .home_number = "555-0202"};
const SeedRecord kCole{.last = "Cole", .organization = "Wheel Corp.", .mark = "X"};
// Baker with every field a key is made of changed.
const SeedRecord kZeta{.last = "Zeta",
                       .first = "Bo",
                       .organization = "Bank",
                       .zip = "90210",
                       .office_area = "310",
                       .office_number = "555-0303",
                       .home_area = "415",
                       .home_number = "555-0404",
                       .mark = "B"};

TEST_F(RecordWritesTest, EveryWriteLeavesTheIndexesMatchingTheRecords) {
  records::RecordState allen = StateOf(kAllen), baker = StateOf(kBaker), cole = StateOf(kCole);
  // A buffer with no mark that last held a deleted slot's chain link.
  records::RecordState dunn = StateOf({.last = "Dunn", .mark = ""});
  records::SetRecordStatus(dunn.record, 3);
  struct Step {
    const char* what;
    std::function<bool()> write;
  };
  const Step steps[] = {
      {"add Allen", [&] { return store::AddRecord(List(), allen); }},
      {"add Baker", [&] { return store::AddRecord(List(), baker); }},
      {"add Cole", [&] { return store::AddRecord(List(), cole); }},
      {"replace Baker by Zeta",
       [&] {
         const records::RecordKeys stored = baker.keys;
         baker.record = journey::MakeRecord(kZeta);
         return store::ReplaceRecord(List(), baker, stored);
       }},
      {"delete Allen", [&] { return store::DeleteRecord(List(), allen); }},
      {"add Dunn into Allen's slot", [&] { return store::AddRecord(List(), dunn); }},
      {"replace Dunn, keys unchanged",
       [&] {
         dunn.record.RecordRevised.Assign("19920307");
         return store::ReplaceRecord(List(), dunn, dunn.keys);
       }},
      {"delete Zeta", [&] { return store::DeleteRecord(List(), baker); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    EXPECT_TRUE(step.write());
    ExpectSound();
  }
  EXPECT_EQ(dunn.current, allen.current);  // the freed slot was taken again
  EXPECT_EQ(dunn.record.FileMark, "N");    // the store's default for a record without a mark
  EXPECT_EQ(engine::LiveRecs(List().data), 2);
}

TEST_F(RecordWritesTest, AReplaceMovesEachOfTheFiveKeysWithItsRecord) {
  records::RecordState state = StateOf(kBaker);
  ASSERT_TRUE(store::AddRecord(List(), state));
  const records::RecordKeys old_keys = state.keys;
  state.record = journey::MakeRecord(kZeta);
  ASSERT_TRUE(store::ReplaceRecord(List(), state, old_keys));
  const records::RecordKeys new_keys = KeysOf(kZeta);
  for (int i = 0; i < records::kListIndexCount; ++i) {
    const auto which = static_cast<records::ListIndex>(i);
    SCOPED_TRACE(records::FactsOf(which).extension);
    ASSERT_NE(records::KeyOf(old_keys, which), records::KeyOf(new_keys, which));
    EXPECT_EQ(Holder(which, records::KeyOf(old_keys, which)), 0);
    EXPECT_EQ(Holder(which, records::KeyOf(new_keys, which)), state.current);
  }
  records::AddressRecord stored;
  engine::GetRec(List().data, state.current, &stored);
  EXPECT_EQ(stored.LastName, "Zeta");
  ExpectSound();
}

// Writes over indexes that do not match the records, each made from Allen
// added and sound, on a list of its own.
bool ReplaceUnderKeysNeverStored(store::ListFileSet& list, records::RecordState& allen) {
  records::RecordState baker;
  baker.record = journey::MakeRecord(kBaker);
  records::BuildKeys(baker);
  // The new keys go in cleanly: only the way out is wrong.
  allen.record = journey::MakeRecord(kZeta);
  return store::ReplaceRecord(list, allen, baker.keys);
}
bool DeleteWithKeysOutAlready(store::ListFileSet& list, records::RecordState& allen) {
  store::DeleteRecordKeys(list, allen.current, allen.keys);
  return store::DeleteRecord(list, allen);
}
bool AddIntoASlotWhoseEntriesStayed(store::ListFileSet& list, records::RecordState& allen) {
  engine::DeleteRec(list.data, allen.current);
  records::RecordState again;
  again.record = journey::MakeRecord(kAllen);
  return store::AddRecord(list, again);
}

struct Mismatch {
  const char* name;
  bool (*write)(store::ListFileSet& list, records::RecordState& allen);
};

void PrintTo(const Mismatch& mismatch, std::ostream* out) {
  *out << mismatch.name;
}

class MismatchTest : public RecordWritesTest, public ::testing::WithParamInterface<Mismatch> {};

TEST_P(MismatchTest, AnswersFalse) {
  records::RecordState allen = StateOf(kAllen);
  ASSERT_TRUE(store::AddRecord(List(), allen));
  ExpectSound();
  EXPECT_FALSE(GetParam().write(List(), allen));
}

INSTANTIATE_TEST_SUITE_P(
    Writes, MismatchTest,
    ::testing::Values(Mismatch{"ReplaceUnderKeysNeverStored", ReplaceUnderKeysNeverStored},
                      Mismatch{"DeleteWithKeysOutAlready", DeleteWithKeysOutAlready},
                      Mismatch{"AddIntoASlotWhoseEntriesStayed", AddIntoASlotWhoseEntriesStayed}),
    [](const ::testing::TestParamInfo<Mismatch>& info) { return std::string(info.param.name); });

}  // namespace
