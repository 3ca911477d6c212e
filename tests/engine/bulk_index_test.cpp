// Indexes built in bulk: the shape of the trees at the counts where a level
// is added, the order of the entries (duplicates by DataRef), the runs
// spilled to the temporary file and merged, and the temporary file removed on
// every way out, the fatal stop included.
#include <algorithm>
#include <cstring>
#include <random>

#include "engine/bulk_indexer.h"
#include "engine/index_check.h"
#include "engine/tree_load.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

using engine::DataRef;
using engine::KeyIndex;
using Entry = std::pair<std::string, DataRef>;

// Memory small enough that the tests' entries are spilled in several runs.
constexpr engine::BulkOptions kSmallMemory{.memory_bytes = size_t{1} << 20};

class BulkIndexTest : public EngineTest {
 protected:
  // count random entries over a small alphabet (many equal keys), some of
  // them longer than the key length.
  static std::vector<Entry> RandomEntries(uint32_t seed, int64_t count, size_t max_len) {
    std::mt19937 rng(seed);
    std::vector<Entry> out;
    for (int64_t i = 0; i < count; ++i) {
      std::string key(std::uniform_int_distribution<size_t>(0, max_len)(rng), ' ');
      for (char& c : key) c = "ABC\x8E"[rng() % 4];
      out.push_back({key, static_cast<DataRef>(i + 1)});
    }
    return out;
  }

  // The index's entries, walked with NextKey.
  static std::vector<Entry> Walk(KeyIndex& index) {
    std::vector<Entry> out;
    DataRef ref = 0;
    KeyString key;
    engine::RewindIndex(index);
    for (engine::NextKey(index, ref, key); engine::EngineOk(); engine::NextKey(index, ref, key)) {
      out.push_back({key.Str(), ref});
    }
    return out;
  }

  // What the index must hold: the keys cut to key_len, in key order.
  static std::vector<Entry> Sorted(std::vector<Entry> entries, uint8_t key_len) {
    for (Entry& e : entries) {
      if (e.first.size() > key_len) e.first.resize(key_len);
    }
    std::sort(entries.begin(), entries.end());  // std::string: bytes unsigned, shorter first
    return entries;
  }
};

struct ShapeCase {
  int64_t count;
  int levels;
};
class BulkShapeTest : public BulkIndexTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(BulkShapeTest, IsASoundTreeOfTheEntriesInKeyOrder) {
  const ShapeCase c = GetParam();
  KeyIndex index;
  engine::MakeIndex(index, "T.IDX", 10, 1);
  const std::vector<Entry> entries = RandomEntries(static_cast<uint32_t>(c.count), c.count, 14);
  {
    KeyIndex* blocks[] = {&index};
    engine::BulkIndexer bulk(blocks, "T.SRT");
    for (const Entry& e : entries) {
      KeyString key = Key(e.first);
      bulk.Add(0, key, e.second);
    }
    bulk.Finish();
  }
  EXPECT_EQ(Walk(index), Sorted(entries, 10));
  engine::CloseIndex(index);
  const engine::IndexCheckReport report = engine::CheckIndexFile("T.IDX", 10, true);
  EXPECT_TRUE(report.Sound()) << (report.faults.empty() ? "" : report.faults.front());
  EXPECT_EQ(report.keys, c.count);
  EXPECT_EQ(report.levels, c.levels);
  EXPECT_EQ(report.free_pages, 0);
  EXPECT_FALSE(std::filesystem::exists("T.SRT"));  // everything fitted in memory
}
INSTANTIATE_TEST_SUITE_P(Counts, BulkShapeTest,
                         ::testing::Values(ShapeCase{0, 0}, ShapeCase{1, 1}, ShapeCase{50, 1},
                                           ShapeCase{51, 2}, ShapeCase{76, 2}, ShapeCase{2600, 2},
                                           ShapeCase{2601, 3}, ShapeCase{20000, 3},
                                           ShapeCase{132651, 4}),
                         [](const auto& info) { return std::to_string(info.param.count); });

TEST_F(BulkIndexTest, MaxEntriesPerHeight) {
  EXPECT_EQ(engine::MaxEntries(1), 50);
  EXPECT_EQ(engine::MaxEntries(2), 50 + 51 * 50);
  EXPECT_EQ(engine::MaxEntries(3), 50 + 51 * 2600);
}

// Entries of several indexes that do not fit in memory: sorted in runs in
// the temporary file, merged, and each index gets exactly its own.
TEST_F(BulkIndexTest, RunsSpilledAndMergedGiveEachIndexItsEntries) {
  const uint8_t lens[] = {40, 21};
  KeyIndex a, b;
  engine::MakeIndex(a, "A.IDX", lens[0], 1);
  engine::MakeIndex(b, "B.IDX", lens[1], 1);
  const auto ea = RandomEntries(1, 130000, 45), eb = RandomEntries(2, 130000, 25);
  {
    KeyIndex* blocks[] = {&a, &b};
    engine::BulkIndexer bulk(blocks, "AB.SRT", kSmallMemory);
    for (size_t i = 0; i < ea.size(); ++i) {
      KeyString ka = Key(ea[i].first), kb = Key(eb[i].first);
      bulk.Add(0, ka, ea[i].second);
      bulk.Add(1, kb, eb[i].second);
      EXPECT_LE(ka.len, lens[0]);
      EXPECT_LE(kb.len, lens[1]);
    }
    EXPECT_TRUE(std::filesystem::exists("AB.SRT"));  // 260,000 entries make runs
    bulk.Finish();
    EXPECT_FALSE(std::filesystem::exists("AB.SRT"));
  }
  EXPECT_TRUE(Walk(a) == Sorted(ea, lens[0]));
  EXPECT_TRUE(Walk(b) == Sorted(eb, lens[1]));
  engine::CloseIndex(a);
  engine::CloseIndex(b);
  EXPECT_TRUE(engine::CheckIndexFile("A.IDX", lens[0], true).Sound());
  EXPECT_TRUE(engine::CheckIndexFile("B.IDX", lens[1], true).Sound());
  // The page stack works again after the loan.
  engine::OpenIndex(a, "A.IDX", lens[0], 1);
  KeyString key = Key("AAA");
  engine::AddKey(a, 999999, key);
  EXPECT_TRUE(engine::CheckIndex(a).Sound());
  engine::CloseIndex(a);
}

// The files a bulk build makes are those of a tree loaded from the entries
// in order (index, key, DataRef), byte for byte, however the sort went: in
// one batch or in many runs, in line or on several threads.
struct SameFilesCase {
  const char* name;
  size_t memory_bytes;
  int threads;
  int64_t count;  // entries of each index
};
class BulkSameFilesTest : public BulkIndexTest,
                          public ::testing::WithParamInterface<SameFilesCase> {};

TEST_P(BulkSameFilesTest, AsATreeLoadedFromTheSortedEntries) {
  const SameFilesCase c = GetParam();
  struct Spec {
    const char* bulk_name;
    const char* loaded_name;
    uint8_t key_len;
    size_t max_len;
  };
  // Long keys, keys of eight characters or fewer, keys cut to the key length.
  const Spec specs[] = {
      {"A.IDX", "A0.IDX", 40, 45}, {"B.IDX", "B0.IDX", 21, 8}, {"C.IDX", "C0.IDX", 30, 34}};
  std::vector<std::vector<Entry>> entries;
  for (uint32_t i = 0; i < 3; ++i)
    entries.push_back(RandomEntries(40 + i, c.count, specs[i].max_len));
  KeyIndex bulk_indexes[3], loaded[3];
  for (int i = 0; i < 3; ++i) {
    engine::MakeIndex(bulk_indexes[i], specs[i].bulk_name, specs[i].key_len, 1);
    engine::MakeIndex(loaded[i], specs[i].loaded_name, specs[i].key_len, 1);
  }
  {
    KeyIndex* blocks[] = {&bulk_indexes[0], &bulk_indexes[1], &bulk_indexes[2]};
    engine::BulkIndexer bulk(blocks, "ABC.SRT",
                             {.memory_bytes = c.memory_bytes, .threads = c.threads});
    // The indexes' entries interleaved, as a rebuild gives them.
    for (int64_t n = 0; n < c.count; ++n) {
      for (int i = 0; i < 3; ++i) {
        const Entry& e = entries[static_cast<size_t>(i)][static_cast<size_t>(n)];
        KeyString key = Key(e.first);
        bulk.Add(i, key, e.second);
      }
    }
    bulk.Finish();
  }
  EXPECT_FALSE(std::filesystem::exists("ABC.SRT"));
  for (int i = 0; i < 3; ++i) {
    const std::vector<Entry> sorted = Sorted(entries[static_cast<size_t>(i)], specs[i].key_len);
    size_t next = 0;
    engine::LoadTree(loaded[i], static_cast<int64_t>(sorted.size()), [&](engine::PageItem& item) {
      const Entry& e = sorted[next++];
      item.DataRef = e.second;
      item.Key = Key(e.first);
      std::memset(item.Key.chars + item.Key.len, 0, engine::MaxKeyLen - item.Key.len);
    });
    engine::CloseIndex(bulk_indexes[i]);
    engine::CloseIndex(loaded[i]);
    EXPECT_TRUE(FileBytes(specs[i].bulk_name) == FileBytes(specs[i].loaded_name))
        << specs[i].bulk_name;
    EXPECT_TRUE(engine::CheckIndexFile(specs[i].bulk_name, specs[i].key_len, true).Sound());
  }
}
INSTANTIATE_TEST_SUITE_P(
    Sorts, BulkSameFilesTest,
    ::testing::Values(SameFilesCase{"OneBatchInLine", engine::kBulkMemoryBytes, 1, 20000},
                      SameFilesCase{"OneBatchOnThreads", engine::kBulkMemoryBytes, 4, 20000},
                      SameFilesCase{"ManyRunsInLine", size_t{512} << 10, 1, 60000},
                      SameFilesCase{"ManyRunsOnThreads", size_t{512} << 10, 4, 60000},
                      SameFilesCase{"TwoRunsOnThreads", size_t{4} << 20, 6, 60000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BulkIndexTest, ABuildLeftUnfinishedRemovesItsFile) {
  KeyIndex index;
  engine::MakeIndex(index, "T.IDX", 40, 1);
  {
    KeyIndex* blocks[] = {&index};
    engine::BulkIndexer bulk(blocks, "T.SRT", kSmallMemory);
    for (const Entry& e : RandomEntries(3, 100000, 40)) {
      KeyString key = Key(e.first);
      bulk.Add(0, key, e.second);
    }
    EXPECT_TRUE(std::filesystem::exists("T.SRT"));
  }
  EXPECT_FALSE(std::filesystem::exists("T.SRT"));
  engine::CloseIndex(index);
}

TEST_F(BulkIndexTest, TheFatalStopRemovesTheTemporaryFile) {
  KeyIndex index;
  engine::MakeIndex(index, "T.IDX", 40, 1);
  EXPECT_ENGINE_FATAL({
    KeyIndex* blocks[] = {&index};
    engine::BulkIndexer bulk(blocks, "T.SRT", kSmallMemory);
    for (const Entry& e : RandomEntries(4, 100000, 40)) {
      KeyString key = Key(e.first);
      bulk.Add(0, key, e.second);
    }
    if (!std::filesystem::exists("T.SRT")) std::abort();
    faults_.Inject(dos_test::FileOp::kRead, 100);  // the merge's first read
    bulk.Finish();
  });
  EXPECT_EQ(LogErrorLine(), "Error 100: Disk read error");
  EXPECT_EQ(LogLines()[4], "File: T.SRT");
  EXPECT_FALSE(std::filesystem::exists("T.SRT"));
}

// A read failing while the merge runs on its own thread: the fatal stop
// waits for the workers and removes the temporary file.
TEST_F(BulkIndexTest, TheFatalStopInTheMiddleOfTheMergeRemovesTheTemporaryFile) {
  KeyIndex a, b;
  engine::MakeIndex(a, "A.IDX", 40, 1);
  engine::MakeIndex(b, "B.IDX", 40, 1);
  const std::vector<Entry> ea = RandomEntries(5, 60000, 40);
  const std::vector<Entry> eb = RandomEntries(6, 60000, 40);
  auto build = [&] {
    KeyIndex* blocks[] = {&a, &b};
    engine::BulkOptions options;
    options.memory_bytes = size_t{512} << 10;
    options.threads = 4;
    engine::BulkIndexer bulk(blocks, "AB.SRT", options);
    for (size_t i = 0; i < ea.size(); ++i) {
      KeyString ka = Key(ea[i].first);
      KeyString kb = Key(eb[i].first);
      bulk.Add(0, ka, ea[i].second);
      bulk.Add(1, kb, eb[i].second);
    }
    if (!std::filesystem::exists("AB.SRT")) std::abort();
    faults_.Inject(dos_test::FileOp::kRead, 100, 40);  // well into the first index's merge
    bulk.Finish();
  };
  EXPECT_ENGINE_FATAL(build());
  EXPECT_EQ(LogErrorLine(), "Error 100: Disk read error");
  EXPECT_EQ(LogLines()[4], "File: AB.SRT");
  EXPECT_FALSE(std::filesystem::exists("AB.SRT"));
}

}  // namespace
}  // namespace engine_test
