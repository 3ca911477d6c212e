// The duplicates found from sorted runs, against the plain rule (a record is
// a duplicate when the list, or a record read before it, has both its keys),
// in memory and spilled over many runs to the scratch file.
#include "jobs/duplicate_runs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "tests/support/faulty_files.h"

namespace {

class DuplicateRunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("duplicate_runs_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    beside_ = (dir_ / "LIST").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
  std::string beside_;
};

TEST_F(DuplicateRunsTest, SortedRunsFindWhatThePlainRuleFinds) {
  std::mt19937 random(7);
  // Few letters, so that pairs of keys meet often; a zero byte and keys of
  // a length beyond the index's tell apart only by their lengths and cuts.
  auto key = [&](size_t longest) {
    std::string k(random() % (longest + 1), 'A');
    for (char& c : k) c = "AB\0"[random() % 3];
    return k;
  };
  std::vector<std::pair<std::string, std::string>> list_keys, read_keys;
  for (int i = 0; i < 300; ++i) list_keys.emplace_back(key(3), key(2));
  for (int i = 0; i < 2000; ++i) read_keys.emplace_back(key(3), key(2));
  read_keys.emplace_back(std::string(45, 'B'), "1");  // cut to 40: the same as the next
  read_keys.emplace_back(std::string(40, 'B') + "C", "1");

  auto cut = [](const std::pair<std::string, std::string>& k) {
    return std::make_pair(k.first.substr(0, 40), k.second.substr(0, 30));
  };
  std::set<std::pair<std::string, std::string>> seen;
  for (const auto& k : list_keys) seen.insert(cut(k));
  std::vector<bool> expected(read_keys.size() + 1, false);
  for (size_t i = 0; i < read_keys.size(); ++i) {
    expected[i + 1] = !seen.insert(cut(read_keys[i])).second;
  }

  for (size_t memory : {size_t{1} << 20, size_t{400} * 76, size_t{50} * 76}) {
    SCOPED_TRACE(memory);
    output::DuplicateRuns runs(beside_, memory);
    // The list's records may come after the import's first reading.
    for (size_t i = 0; i < read_keys.size(); ++i) {
      runs.Add(read_keys[i].first, read_keys[i].second, static_cast<uint32_t>(i + 1));
    }
    for (const auto& k : list_keys) runs.Add(k.first, k.second, 0);
    std::vector<bool> duplicate;
    ASSERT_TRUE(runs.Duplicates(static_cast<uint32_t>(read_keys.size()), duplicate));
    EXPECT_EQ(duplicate, expected);
    // The scratch file has no name: nothing is left beside the list.
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
  }
}

TEST_F(DuplicateRunsTest, AScratchFileThatCannotBeWrittenGivesNoAnswer) {
  dos_test::FaultyFiles faults;
  faults.Inject(dos_test::FileOp::kWrite, dos::kDiskWriteError);
  output::DuplicateRuns runs(beside_, 4 * 76);
  for (uint32_t i = 1; i <= 20; ++i) runs.Add("SAME", "1", i);
  std::vector<bool> duplicate;
  EXPECT_FALSE(runs.Duplicates(20, duplicate));
}

}  // namespace
