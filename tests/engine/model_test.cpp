// A randomized model test: long seeded runs of AddKey, DeleteKey, FindKey,
// SearchKey, NextKey, PrevKey and RewindIndex on four indexes open at once
// (key lengths 21, 30, 38 and 40, with and without duplicates) that share the
// page stack, with FlushIndex and CloseIndex/OpenIndex in between. Every step
// is compared with a std::set model and followed by the structural check.
// The runs start from empty indexes, or from indexes built in bulk from
// random entries (the trees a reindex makes).
// The buffered runs add and delete in bursts, mostly through QueueKey and
// QueueDeleteKey, and check the
// trees only now and then, so that entries wait in the key buffer and go in
// in runs (the buffer filling up among them); each flush and close must leave
// a sound file holding exactly the model's entries, the same as the run
// without the buffer.
// A failure names its seed; POSTROLL_SEED=<n> runs that seed alone.
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <set>

#include "engine/bulk_indexer.h"
#include "engine/index_check.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

using engine::DataRef;
using engine::KeyIndex;
using Entry = std::pair<std::string, DataRef>;

struct ModelIndex {
  std::string name;
  uint8_t key_len;
  bool dup;
  KeyIndex index;
  std::set<Entry> entries;  // std::string orders bytes unsigned, shorter first
  std::optional<Entry> position;
  uint32_t missed = 0;  // QueueDeleteKey calls that should have found nothing
};

// What each flush or close left on disk: the file's name and the digest of
// its entries.
using FileTrail = std::vector<std::pair<std::string, engine::EntryDigest>>;

class ModelRun {
 public:
  // With bulk_entries, each index starts with that many random entries,
  // built bottom-up as a reindex builds them. With bursts, an add is a run
  // of 1 to 60 adds into the index (QueueKey, one in twenty AddKey), a
  // delete a run of 1 to 60 deletes (QueueDeleteKey, one in twenty
  // DeleteKey), and
  // the structural check follows every 500th step only (a check puts the
  // waiting entries in).
  ModelRun(uint32_t seed, int steps, int bulk_entries = 0, bool bursts = false)
      : rng_(seed), steps_(steps), bursts_(bursts) {
    const std::pair<uint8_t, bool> kinds[] = {{21, true}, {30, false}, {38, true}, {40, false}};
    for (const auto& [len, dup] : kinds) {
      auto m = std::make_unique<ModelIndex>();
      m->name = "I" + std::to_string(len) + (dup ? "D" : "U") + ".IDX";
      m->key_len = len;
      m->dup = dup;
      engine::MakeIndex(m->index, m->name, len, dup ? 1 : 0);
      indexes_.push_back(std::move(m));
    }
    if (bulk_entries > 0) BulkStart(bulk_entries);
  }

  // Runs the steps; false after the first mismatch (already reported).
  bool Run() {
    for (step_ = 1; step_ <= steps_; ++step_) {
      // The first half grows the trees to three levels, the second shrinks them.
      grow_ = step_ <= steps_ / 2;
      ModelIndex& m = *indexes_[Pick(indexes_.size())];
      OneStep(m);
      if (::testing::Test::HasFailure()) return false;
      if (!bursts_) CheckStructure(m);
      if (step_ % 500 == 0) {
        for (auto& other : indexes_) CheckStructure(*other);
      }
      if (::testing::Test::HasFailure()) return false;
    }
    for (auto& m : indexes_) {
      engine::CloseIndex(m->index);
      CheckFile(*m);
    }
    return !::testing::Test::HasFailure();
  }

  int MaxLevels() const { return max_levels_; }
  const FileTrail& Trail() const { return trail_; }

 private:
  // Fills the indexes one after the other. The number passed to bulk.Add is the place in blocks,
  // so blocks must keep the order of indexes_. Reports from here say step 0.
  void BulkStart(int count) {
    std::vector<engine::KeyIndex*> blocks;
    for (auto& m : indexes_) blocks.push_back(&m->index);
    engine::BulkIndexer bulk(blocks, "MODEL.SRT");
    for (size_t i = 0; i < indexes_.size(); ++i) {
      ModelIndex& m = *indexes_[i];
      while (m.entries.size() < static_cast<size_t>(count)) {
        const std::string text = RandomText(m.key_len + 5);
        const std::string cut = Cut(m, text);
        const DataRef ref = static_cast<DataRef>(1 + Pick(400));
        // The set alone would accept a known key with another reference, so a unique index needs
        // this lookup by key.
        if (!m.dup && FirstNotBelow(m, cut) != m.entries.end() &&
            FirstNotBelow(m, cut)->first == cut) {
          continue;  // a unique index takes each key once
        }
        if (!m.entries.insert({cut, ref}).second) continue;
        KeyString key = Key(text);
        bulk.Add(static_cast<int>(i), key, ref);
        // Add cuts the caller's key in place to the index's key length, as AddKey does.
        EXPECT_EQ(key.Str(), cut);
      }
    }
    bulk.Finish();
    for (auto& m : indexes_) CheckStructure(*m);
  }

  // A number from 0 to n - 1. n must be at least 1: for 0 the upper bound wraps round to the
  // largest size_t.
  size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  bool Chance(int percent) { return static_cast<int>(Pick(100)) < percent; }

  std::string RandomText(size_t max_len) {
    // Few characters give many shared beginnings and near misses. \x8E lies above 0x7F, so a
    // comparison of signed bytes would sort it before "A" and disagree with the model.
    static const char kAlphabet[] = "AB C\x8E";
    const size_t len = Pick(max_len + 1);
    std::string text;
    for (size_t i = 0; i < len; ++i) text += kAlphabet[Pick(sizeof kAlphabet - 1)];
    return text;
  }

  // Null when the model is empty, and then nothing is drawn. The pointer is into the set and dies
  // with its entry, so callers copy what they need before erasing.
  const Entry* RandomEntry(const ModelIndex& m) {
    if (m.entries.empty()) return nullptr;
    return &*std::next(m.entries.begin(), static_cast<long>(Pick(m.entries.size())));
  }

  // A key to work with: a stored one, a part of one, or a new one (some of
  // them longer than the index's key length).
  std::string SomeKey(const ModelIndex& m) {
    const Entry* e = RandomEntry(m);
    // With entries present, rolls 0 to 39 take a stored key, 40 to 54 a beginning of one (from
    // empty to whole), and 55 to 99 a new text. An empty model gets new texts only.
    const int roll = static_cast<int>(Pick(100));
    if (e && roll < 40) return e->first;
    if (e && roll < 55) return e->first.substr(0, Pick(e->first.size() + 1));
    return RandomText(m.key_len + 5);
  }

  std::string Cut(const ModelIndex& m, std::string key) const {
    if (key.size() > m.key_len) key.resize(m.key_len);
    return key;
  }

  // The first entry whose key is not less than key.
  std::set<Entry>::const_iterator FirstNotBelow(const ModelIndex& m, const std::string& key) const {
    // INT32_MIN sorts before the references used here, so among equal keys this finds the first.
    // With ("AB", 5) and ("AB", 9) stored, "AB" gives ("AB", 5).
    return m.entries.lower_bound({key, INT32_MIN});
  }

  void OneStep(ModelIndex& m) {
    int roll = static_cast<int>(Pick(100));
    if ((roll -= grow_ ? 60 : 5) < 0) {
      const int count = bursts_ ? 1 + static_cast<int>(Pick(60)) : 1;
      for (int i = 0; i < count && !::testing::Test::HasFailure(); ++i) Add(m);
      return;
    }
    if ((roll -= grow_ ? 5 : 60) < 0) {
      const int count = bursts_ ? 1 + static_cast<int>(Pick(60)) : 1;
      for (int i = 0; i < count && !::testing::Test::HasFailure(); ++i) Delete(m);
      return;
    }
    if ((roll -= 7) < 0) return Find(m);
    if ((roll -= 7) < 0) return Search(m);
    if ((roll -= 8) < 0) return Walk(m, true);
    if ((roll -= 8) < 0) return Walk(m, false);
    if ((roll -= 2) < 0) {
      engine::RewindIndex(m.index);
      m.position.reset();
      return;
    }
    if ((roll -= 1) < 0) {
      engine::FlushIndex(m.index);
      return CheckFile(m);
    }
    engine::CloseIndex(m.index);
    CheckFile(m);
    engine::OpenIndex(m.index, m.name, m.key_len, m.dup ? 1 : 0);
    EXPECT_TRUE(engine::EngineOk()) << Where("OpenIndex");
    m.missed = 0;
    m.position.reset();
  }

  std::string Where(const char* op) const {
    return std::string(op) + " at step " + std::to_string(step_);
  }

  // Serves failed calls too: want then holds what the caller passed in, with the key cut where the
  // call cuts it. The -7 passed as a reference can't be mistaken for a stored one, which lies
  // between 1 and 400.
  void Deliver(const char* op, const Entry& want, const KeyString& key, DataRef ref) {
    EXPECT_EQ(key.Str(), want.first) << Where(op);
    EXPECT_EQ(ref, want.second) << Where(op);
  }

  void Add(ModelIndex& m) {
    const std::string text = SomeKey(m);
    const DataRef ref = static_cast<DataRef>(1 + Pick(400));
    KeyString key = Key(text);
    const bool queued = bursts_ && Chance(95);
    if (queued) {
      engine::QueueKey(m.index, ref, key);
    } else {
      engine::AddKey(m.index, ref, key);
    }
    const std::string cut = Cut(m, text);
    bool expect;
    if (m.dup) {
      expect = m.entries.insert({cut, ref}).second;
    } else {
      auto it = FirstNotBelow(m, cut);
      expect = it == m.entries.end() || it->first != cut;
      if (expect) m.entries.insert({cut, ref});
    }
    // QueueKey has no answer: an entry equal to a held one is dropped.
    if (queued) expect = true;
    EXPECT_EQ(engine::EngineOk(), expect) << Where("AddKey");
    EXPECT_EQ(key.Str(), cut) << Where("AddKey");
    m.position.reset();
  }

  void Delete(ModelIndex& m) {
    const Entry* e = RandomEntry(m);
    std::string text;
    DataRef ref;
    if (e && Chance(85)) {
      text = e->first;
      ref = Chance(90) ? e->second : static_cast<DataRef>(1 + Pick(400));
    } else {
      text = SomeKey(m);
      ref = static_cast<DataRef>(1 + Pick(400));
    }
    const std::string cut = Cut(m, text);
    std::optional<Entry> gone;
    if (m.dup) {
      if (m.entries.count({cut, ref})) gone = Entry{cut, ref};
    } else {
      auto it = FirstNotBelow(m, cut);
      if (it != m.entries.end() && it->first == cut) gone = *it;
    }
    KeyString key = Key(text);
    if (bursts_ && Chance(95)) {
      // No answer: a removal that finds nothing is counted instead.
      engine::QueueDeleteKey(m.index, ref, key);
      EXPECT_TRUE(engine::EngineOk()) << Where("QueueDeleteKey");
      EXPECT_EQ(key.Str(), cut) << Where("QueueDeleteKey");
      if (!gone) ++m.missed;
    } else {
      DataRef got = ref;
      engine::DeleteKey(m.index, got, key);
      EXPECT_EQ(engine::EngineOk(), gone.has_value()) << Where("DeleteKey");
      EXPECT_EQ(got, gone ? gone->second : ref) << Where("DeleteKey");
    }
    if (gone) m.entries.erase(*gone);
    m.position.reset();
  }

  void Find(ModelIndex& m) {
    const std::string text = SomeKey(m);
    const std::string cut = Cut(m, text);
    KeyString key = Key(text);
    DataRef ref = -7;
    engine::FindKey(m.index, ref, key);
    auto it = FirstNotBelow(m, cut);
    if (!m.dup) {
      if (it != m.entries.end() && it->first == cut) {
        EXPECT_TRUE(engine::EngineOk()) << Where("FindKey");
        Deliver("FindKey", *it, key, ref);
        m.position = *it;
        return;
      }
      EXPECT_FALSE(engine::EngineOk()) << Where("FindKey");
      Deliver("FindKey", {cut, -7}, key, ref);
      // A miss in a unique index leaves it on the entry below the key. With "A" and "C" stored,
      // finding "B" fails and stands on "A", so NextKey delivers "C" and PrevKey finds nothing.
      if (it == m.entries.begin()) {
        m.position.reset();
      } else {
        m.position = *std::prev(it);
      }
      return;
    }
    if (it == m.entries.end()) {
      EXPECT_FALSE(engine::EngineOk()) << Where("FindKey");
      Deliver("FindKey", {cut, -7}, key, ref);
      m.position.reset();
      return;
    }
    // With duplicates, a miss still delivers the next higher entry and stands on it, though the
    // call reports failure. Looking for "AB" where "AC" comes next delivers "AC".
    EXPECT_EQ(engine::EngineOk(), it->first == cut) << Where("FindKey");
    Deliver("FindKey", *it, key, ref);
    m.position = *it;
  }

  // Unlike FindKey, this treats both kinds of index alike and succeeds on a higher key; it fails
  // only when no entry is at or above the key.
  void Search(ModelIndex& m) {
    const std::string text = SomeKey(m);
    const std::string cut = Cut(m, text);
    KeyString key = Key(text);
    DataRef ref = -7;
    engine::SearchKey(m.index, ref, key);
    auto it = FirstNotBelow(m, cut);
    if (it == m.entries.end()) {
      EXPECT_FALSE(engine::EngineOk()) << Where("SearchKey");
      Deliver("SearchKey", {cut, -7}, key, ref);
      m.position.reset();
      return;
    }
    EXPECT_TRUE(engine::EngineOk()) << Where("SearchKey");
    Deliver("SearchKey", *it, key, ref);
    m.position = *it;
  }

  // A few steps of NextKey (forward) or PrevKey.
  void Walk(ModelIndex& m, bool forward) {
    const int count = 1 + static_cast<int>(Pick(forward ? 40 : 10));
    for (int i = 0; i < count && !::testing::Test::HasFailure(); ++i) {
      KeyString key = Key("unchanged");
      DataRef ref = -7;
      std::optional<Entry> want;
      if (forward) {
        // Compares key and reference together, so the walk visits equal keys one by one in order
        // of reference.
        auto it = m.position ? m.entries.upper_bound(*m.position) : m.entries.begin();
        if (it != m.entries.end()) want = *it;
        engine::NextKey(m.index, ref, key);
      } else {
        auto it = m.position ? m.entries.lower_bound(*m.position) : m.entries.end();
        if (it != m.entries.begin()) want = *std::prev(it);
        engine::PrevKey(m.index, ref, key);
      }
      const char* op = forward ? "NextKey" : "PrevKey";
      EXPECT_EQ(engine::EngineOk(), want.has_value()) << Where(op);
      Deliver(op, want ? *want : Entry{"unchanged", -7}, key, ref);
      // Running off an end clears the position, and the next call starts over from that side. From
      // a cleared position, five NextKey calls on three entries give the first, second, third, a
      // failure, then the first again.
      m.position = want;
    }
  }

  void Report(const ModelIndex& m, const engine::IndexCheckReport& report, const char* how) {
    EXPECT_TRUE(report.Sound()) << m.name << " " << how << " after step " << step_ << ": "
                                << (report.faults.empty() ? "" : report.faults.front());
    EXPECT_EQ(report.keys, static_cast<int64_t>(m.entries.size()))
        << m.name << " " << how << " after step " << step_;
    if (report.levels > max_levels_) max_levels_ = report.levels;
  }
  void CheckStructure(ModelIndex& m) { Report(m, engine::CheckIndex(m.index), "in use"); }
  // The file as a flush or close left it: sound, and holding exactly the
  // model's entries (the check has found them in order).
  void CheckFile(const ModelIndex& m) {
    const engine::IndexCheckReport report = engine::CheckIndexFile(m.name, m.key_len, m.dup);
    Report(m, report, "on disk");
    engine::EntryDigest want;
    for (const Entry& e : m.entries) want.Add(e.first, e.second);
    EXPECT_TRUE(report.digest == want) << m.name << " on disk after step " << step_;
    EXPECT_EQ(m.index.MissedDeletes, m.missed) << m.name << " after step " << step_;
    trail_.emplace_back(m.name, report.digest);
  }

  std::mt19937 rng_;
  int steps_;
  bool bursts_;
  FileTrail trail_;
  int step_ = 0;
  bool grow_ = true;
  int max_levels_ = 0;
  std::vector<std::unique_ptr<ModelIndex>> indexes_;
};

class ModelTest : public EngineTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(ModelTest, MatchesTheModel) {
  uint32_t seed = GetParam();
  // The instance for seed 1 takes over the forced seed and the others skip, so it runs once. The
  // step count is chosen afterwards from the new seed: forcing 3 gives 6000 steps, just as the
  // instance for 3 has.
  if (const char* forced = std::getenv("POSTROLL_SEED")) {
    if (seed != 1) GTEST_SKIP() << "POSTROLL_SEED runs one seed";
    seed = static_cast<uint32_t>(std::strtoul(forced, nullptr, 10));
  }
  // The first seed runs long enough for trees of three levels.
  const int steps = seed == 1 ? 40000 : 6000;
  SCOPED_TRACE("seed " + std::to_string(seed) + " (replay: POSTROLL_SEED=" + std::to_string(seed) +
               ")");
  ModelRun run(seed, steps);
  ASSERT_TRUE(run.Run());
  if (seed == 1) {
    EXPECT_GE(run.MaxLevels(), 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ModelTest, ::testing::Values(1u, 2u, 3u, 4u));

class ModelFromBulkTest : public EngineTest, public ::testing::WithParamInterface<uint32_t> {};

// POSTROLL_SEED isn't read here; forcing 11 in ModelTest would start from empty indexes instead.
TEST_P(ModelFromBulkTest, MatchesTheModel) {
  const uint32_t seed = GetParam();
  SCOPED_TRACE("seed " + std::to_string(seed));
  // Small trees (one page, a root over leaves) and one of three levels.
  const int entries = seed == 11 ? 40 : seed == 12 ? 900 : 4000;
  ModelRun run(seed, 6000, entries);
  ASSERT_TRUE(run.Run());
}

// The seed also picks the size: 11 builds 40 entries per index, 12 builds 900, and any other seed
// 4000.
INSTANTIATE_TEST_SUITE_P(Seeds, ModelFromBulkTest, ::testing::Values(11u, 12u, 13u));

// The same seeded runs without the key buffer, with one small enough to fill
// up again and again (entries of every key length among the four indexes),
// and with the buffer programs get; every flush and close leaves the same
// entries in each file, in the same order, as the run without.
class BufferedModelTest : public EngineTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(BufferedModelTest, FlushesLeaveWhatInsertionAtOnceLeaves) {
  const uint32_t seed = GetParam();
  SCOPED_TRACE("seed " + std::to_string(seed));
  const int bulk = seed == 22 ? 3000 : 0;
  std::optional<FileTrail> direct;
  for (const size_t bytes : {size_t{0}, size_t{2048}, engine::kKeyBufferBytes}) {
    SCOPED_TRACE("key buffer " + std::to_string(bytes) + " bytes");
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    // The classic page stack: an index of more than three pages buffers its
    // entries, and pages of waiting runs go back to their files on the way.
    engine::EngineStartUp(std::numeric_limits<size_t>::max(), engine::kClassicPageSlots, bytes);
    ModelRun run(seed, 2500, bulk, /*bursts=*/true);
    ASSERT_TRUE(run.Run());
    EXPECT_GE(run.MaxLevels(), 3);
    ASSERT_FALSE(run.Trail().empty());
    if (!direct) {
      direct = run.Trail();
    } else {
      EXPECT_TRUE(run.Trail() == *direct);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, BufferedModelTest, ::testing::Values(21u, 22u));

}  // namespace
}  // namespace engine_test
