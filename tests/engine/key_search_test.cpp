// FindKey, SearchKey, NextKey, PrevKey and RewindIndex: what each delivers,
// what it leaves in the caller's variables when it fails, and where it leaves
// the position, as scripts of steps over small indexes; then full walks of a
// tree of several levels.
#include <algorithm>
#include <random>
#include <set>

#include "engine_fixture.h"

namespace engine_test {
namespace {

using engine::DataRef;
using engine::KeyIndex;

// Runs tables of index calls against a small index and compares EngineOk, the key and the DataRef
// after the steps, then checks long walks against a sorted set. The steps of a case share one open
// index, so the position left by one step decides what the next one delivers; their order is part
// of the test. The caller's variables are set afresh before a step, which makes an untouched
// variable visible.
enum class Op { kFind, kSearch, kNext, kPrev, kRewind, kAdd, kDelete };

// In a step such as {kSearch, "BBB", true, "CCC", 2} the caller passes BBB and gets CCC back with
// DataRef 2. When a call is expected to deliver nothing, out_key repeats key and out_ref repeats
// in_ref.
struct Step {
  Op op;
  const char* key;      // the caller's key before the step ("?" for Next/Prev)
  bool ok;              // EngineOk afterwards
  const char* out_key;  // the caller's key afterwards
  DataRef out_ref;      // the caller's DataRef afterwards (-1: untouched)
  // Needed by kAdd, which stores it, and by a kDelete that has to show the number being replaced:
  // in_ref 99 comes back as 4 when DDD is deleted from a unique index.
  DataRef in_ref = -1;  // the caller's DataRef before the step
};

struct Entry {
  const char* key;
  DataRef ref;
};

// The entries are added in the order listed, which need not be key order, before the first step
// runs. In a case without dup the keys must differ, or the setup assertion stops the test.
struct SearchCase {
  const char* name;
  bool dup;
  uint8_t key_len;
  std::vector<Entry> entries;
  std::vector<Step> steps;
};
void PrintTo(const SearchCase& c, std::ostream* os) {
  *os << c.name;
}

class SearchScriptTest : public EngineTest, public ::testing::WithParamInterface<SearchCase> {};

const char* OpName(Op op) {
  switch (op) {
    case Op::kFind:
      return "FindKey";
    case Op::kSearch:
      return "SearchKey";
    case Op::kNext:
      return "NextKey";
    case Op::kPrev:
      return "PrevKey";
    case Op::kRewind:
      return "RewindIndex";
    case Op::kAdd:
      return "AddKey";
    case Op::kDelete:
      return "DeleteKey";
  }
  // Reached only by a value outside the enumerators; it gives the function a result on every path.
  return "?";
}

TEST_P(SearchScriptTest, Runs) {
  const SearchCase& c = GetParam();
  KeyIndex index;
  engine::MakeIndex(index, "T.IDX", c.key_len, c.dup ? 1 : 0);
  for (const Entry& e : c.entries) {
    KeyString key = Key(e.key);
    engine::AddKey(index, e.ref, key);
    ASSERT_TRUE(engine::EngineOk()) << e.key;
  }
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const Step& s = c.steps[i];
    // Names the step in a failure message, since all steps share the same expectations below.
    SCOPED_TRACE("step " + std::to_string(i + 1) + " " + OpName(s.op) + " " + s.key);
    KeyString key = Key(s.key);
    DataRef ref = s.in_ref;
    switch (s.op) {
      case Op::kFind:
        engine::FindKey(index, ref, key);
        break;
      case Op::kSearch:
        engine::SearchKey(index, ref, key);
        break;
      case Op::kNext:
        engine::NextKey(index, ref, key);
        break;
      case Op::kPrev:
        engine::PrevKey(index, ref, key);
        break;
      case Op::kRewind:
        engine::RewindIndex(index);
        break;
      case Op::kAdd:
        engine::AddKey(index, ref, key);
        break;
      case Op::kDelete:
        engine::DeleteKey(index, ref, key);
        break;
    }
    // RewindIndex is not held to an EngineOk value, so the ok field of a kRewind step has no
    // effect. Its key and DataRef are still compared and must come through unchanged.
    if (s.op != Op::kRewind) {
      EXPECT_EQ(engine::EngineOk(), s.ok);
    }
    EXPECT_EQ(key.Str(), s.out_key);
    EXPECT_EQ(ref, s.out_ref);
  }
  engine::CloseIndex(index);
}

// The gaps matter: A falls before the first key, BBB and DDD between two keys, and ZZZ after the
// last.
const std::vector<Entry> kLetters = {{"AAA", 1}, {"CCC", 2}, {"EEE", 3}};

// The cases pin down where a failed call leaves the position. In a unique index, FindKey for BBB
// fails between AAA and CCC, so NextKey gives CCC; with duplicates allowed it fails too but
// already delivers CCC 3, and NextKey moves on to CCC 5. After ZZZ, a unique FindKey makes the
// next NextKey fail before the walk starts over at AAA, while SearchKey, or FindKey with
// duplicates, lets NextKey deliver AAA at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchScriptTest,
    ::testing::Values(
        SearchCase{"EqualKeysComeByDataRef",
                   true,
                   40,
                   {{"JONES", 9}, {"ADAMS", 1}, {"JONES", 4}, {"KING", 2}, {"JONES", 7}},
                   {{Op::kSearch, "JONES", true, "JONES", 4},
                    {Op::kNext, "?", true, "JONES", 7},
                    {Op::kNext, "?", true, "JONES", 9},
                    {Op::kNext, "?", true, "KING", 2},
                    {Op::kFind, "JONES", true, "JONES", 4},
                    {Op::kPrev, "?", true, "ADAMS", 1}}},
        SearchCase{"SearchBetweenAndPastTheKeys",
                   false,
                   40,
                   kLetters,
                   {{Op::kSearch, "BBB", true, "CCC", 2},
                    {Op::kSearch, "ZZZ", false, "ZZZ", -1},
                    {Op::kNext, "?", true, "AAA", 1},
                    {Op::kSearch, "", true, "AAA", 1}}},
        SearchCase{"SearchByTheFirstLetters",
                   true,
                   40,
                   {{"SNOW", 1}, {"SMITHERS", 2}, {"SMALL", 3}, {"SMITH", 4}, {"SMITH", 5}},
                   {{Op::kSearch, "SM", true, "SMALL", 3},
                    {Op::kSearch, "SMI", true, "SMITH", 4},
                    {Op::kSearch, "SMITHE", true, "SMITHERS", 2}}},
        SearchCase{"FindInAUniqueIndexMissingAKey",
                   false,
                   40,
                   kLetters,
                   {{Op::kFind, "CCC", true, "CCC", 2},
                    {Op::kFind, "BBB", false, "BBB", -1},
                    {Op::kNext, "?", true, "CCC", 2},
                    {Op::kFind, "A", false, "A", -1},
                    {Op::kNext, "?", true, "AAA", 1},
                    {Op::kFind, "ZZZ", false, "ZZZ", -1},
                    {Op::kNext, "?", false, "?", -1},
                    {Op::kNext, "?", true, "AAA", 1},
                    {Op::kFind, "DDD", false, "DDD", -1},
                    {Op::kNext, "?", true, "EEE", 3},
                    {Op::kPrev, "?", true, "CCC", 2}}},
        SearchCase{"FindInADuplicateIndexDeliversTheNextEntry",
                   true,
                   40,
                   {{"AAA", 1}, {"CCC", 5}, {"CCC", 3}},
                   {{Op::kFind, "BBB", false, "CCC", 3},
                    {Op::kNext, "?", true, "CCC", 5},
                    {Op::kFind, "CC", false, "CCC", 3},
                    {Op::kFind, "ZZZ", false, "ZZZ", -1},
                    {Op::kNext, "?", true, "AAA", 1},
                    {Op::kFind, "CCC", true, "CCC", 3}}},
        SearchCase{"AnEmptyIndexDeliversNothing",
                   true,
                   40,
                   {},
                   {{Op::kNext, "?", false, "?", -1},
                    {Op::kPrev, "?", false, "?", -1},
                    {Op::kFind, "A", false, "A", -1},
                    {Op::kSearch, "A", false, "A", -1},
                    {Op::kDelete, "A", false, "A", -1}}},
        SearchCase{"WalksWrapThroughNoCurrentKey",
                   false,
                   40,
                   {{"A", 1}, {"B", 2}},
                   {{Op::kNext, "?", true, "A", 1},
                    {Op::kNext, "?", true, "B", 2},
                    {Op::kNext, "?", false, "?", -1},
                    {Op::kNext, "?", true, "A", 1},
                    {Op::kNext, "?", true, "B", 2},
                    {Op::kNext, "?", false, "?", -1},
                    {Op::kPrev, "?", true, "B", 2},
                    {Op::kPrev, "?", true, "A", 1},
                    {Op::kPrev, "?", false, "?", -1},
                    {Op::kPrev, "?", true, "B", 2},
                    {Op::kRewind, "?", true, "?", -1},
                    {Op::kPrev, "?", true, "B", 2}}},
        SearchCase{"ALongSearchKeyIsCut",
                   true,
                   21,
                   {{"ABCDEFGHIJKLMNOPQRSTU", 6}, {"ABCDEFGHIJKLMNOPQRST", 5}},
                   {{Op::kFind, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", true, "ABCDEFGHIJKLMNOPQRSTU", 6},
                    {Op::kSearch, "ABCDEFGHIJKLMNOPQRSTUZZZZ", true, "ABCDEFGHIJKLMNOPQRSTU", 6}}},
        SearchCase{"ChangesClearThePosition",
                   false,
                   40,
                   kLetters,
                   {{Op::kFind, "EEE", true, "EEE", 3},
                    {Op::kAdd, "DDD", true, "DDD", 4, 4},
                    {Op::kNext, "?", true, "AAA", 1},
                    {Op::kNext, "?", true, "CCC", 2},
                    {Op::kDelete, "DDD", true, "DDD", 4, 99},
                    {Op::kNext, "?", true, "AAA", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Walks over an index of several levels with many equal keys: forward, backward,
// and a step back from every place.
TEST_F(EngineTest, WalksATreeOfSeveralLevelsBothWays) {
  KeyIndex index;
  // Five characters hold the longest text, 19999, so no key is cut and the index keeps the same
  // texts as the model.
  engine::MakeIndex(index, "T.IDX", 5, 1);
  std::set<std::pair<std::string, DataRef>> model;
  // The fixed seed gives the same keys on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (DataRef ref = 1; ref <= 60000; ++ref) {
    // 60000 entries over 20000 possible texts make about three entries a key. Each ref is used
    // once, so no pair repeats and no entry should be refused.
    std::string text = std::to_string(rng() % 20000);
    KeyString key = Key(text);
    engine::AddKey(index, ref, key);
    model.insert({text, ref});
  }
  DataRef ref = 0;
  KeyString key;
  auto it = model.begin();
  // No rewind is needed, because adding a key clears the position and NextKey then starts at the
  // first entry.
  for (engine::NextKey(index, ref, key); engine::EngineOk(); engine::NextKey(index, ref, key)) {
    ASSERT_NE(it, model.end());
    ASSERT_EQ(std::make_pair(key.Str(), ref), *it);
    ++it;
  }
  // Catches a walk that ends too early, which the assertions inside the loop cannot see.
  EXPECT_EQ(it, model.end());
  auto back = model.rbegin();
  // The NextKey that failed at the end left no current key, so PrevKey begins with the last entry.
  for (engine::PrevKey(index, ref, key); engine::EngineOk(); engine::PrevKey(index, ref, key)) {
    ASSERT_NE(back, model.rend());
    ASSERT_EQ(std::make_pair(key.Str(), ref), *back);
    ++back;
    // One step forward and back again returns to the same entry.
    if (ref % 97 == 0) {
      // Separate variables keep key and ref for the comparison. At the last entry NextKey fails,
      // and PrevKey then comes back to that entry from no current key, so the check holds there
      // too and the outer walk goes on from the same place.
      DataRef r2;
      KeyString k2;
      engine::NextKey(index, r2, k2);
      engine::PrevKey(index, r2, k2);
      ASSERT_EQ(std::make_pair(k2.Str(), r2), std::make_pair(key.Str(), ref));
    }
  }
  EXPECT_EQ(back, model.rend());
  engine::CloseIndex(index);
}

}  // namespace
}  // namespace engine_test
