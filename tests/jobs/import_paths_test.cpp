// An import large beside its list adds the records without keys and builds
// the indexes at the end, and, skipping duplicates, finds them from sorted
// runs in a first reading; a file that cannot be read twice takes the
// search per record. Both ways must leave the same list: the same data and
// second-half files, the same entries in each of the six indexes in the
// same order, the same log, and a list the check finds sound.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "jobs/ascii_import.h"
#include "jobs/contact_import.h"
#include "store/list_files.h"
#include "tests/support/faulty_files.h"
#include "tests/support/output_fixture.h"

namespace {

constexpr std::string_view kToday = "19910305";

// Records drawn from few names and ZIP codes, so that pairs of keys meet
// often, some of them repeated whole; a CSV with an e-mail column too.
std::string Lines(bool csv, int count, unsigned seed) {
  std::mt19937 random(seed);
  const char* lasts[] = {"Lee", "lee", "Abel", "Nye", "Moe", "Ott", "Quy", "Pat"};
  const char* firsts[] = {"Ann", "Bo", "", "Cy"};
  const char* zips[] = {"16501", "15522", "", "16501-1234"};
  std::string text = csv ? "Last Name,First Name,ZIP/Postal Code,City,E-mail Address\r\n" : "";
  std::vector<std::string> made;
  for (int i = 0; i < count; ++i) {
    if (!made.empty() && random() % 20 == 0) {
      text += made[random() % made.size()];
      continue;
    }
    std::string last = lasts[random() % 8] + std::to_string(random() % 40);
    std::string first = firsts[random() % 4];
    std::string zip = zips[random() % 4];
    std::string city = "City" + std::to_string(i);
    std::string line = csv ? last + "," + first + "," + zip + "," + city + ",p" +
                                 std::to_string(i % 97) + "@example.org\r\n"
                           : "\"" + first + "\",\"" + last + "\",\"\",\"\",\"\",\"\",\"\",\"\",\"" +
                                 city + "\",\"\",\"\",\"" + zip + "\"\r\n";
    made.push_back(line);
    text += line;
  }
  return text;
}

struct ListState {
  std::string data, halves;
  std::vector<std::vector<std::pair<std::string, int32_t>>> indexes;
  std::vector<std::string> log;
  int32_t added = 0;
  bool operator==(const ListState&) const = default;
};

class ImportPathsTest : public output_tests::OutputTest {
 protected:
  store::ListFileSet& List() { return session_->store.list; }

  // A fresh list holding seeded records.
  void FreshList(int seeded) {
    store::CloseListFiles(List());
    for (const char* ext : {".DAT", ".NAX", ".ZIX", ".MAX", ".OTX", ".HTX", ".XTR", ".EMX"}) {
      std::filesystem::remove(dir_ / (std::string("POSTROLL/POSTROLL") + ext));
    }
    store::OpenListFiles(session_->store, [](store::ListRepair) {});
    for (int i = 0; i < seeded; ++i) {
      Add(output_tests::RecordOf(
              {.first = "Ann", .last = "Lee" + std::to_string(i), .zip = "16501"}),
          false);
    }
    store::FlushListFiles(List());
    // Bytes past a value's length are what the record buffer held before:
    // each import starts from the same buffer.
    if (!start_) start_ = session_->record;
    session_->record = *start_;
  }
  std::optional<records::RecordState> start_;

  ListState Import(bool csv, const std::string& text, bool skip, bool readable_twice) {
    const std::string name = csv ? "in.csv" : "in.asc";
    std::ofstream(dir_ / name, std::ios::binary) << text;
    ListState state;
    exchange::ImportReport report([&](std::string_view line) { state.log.emplace_back(line); });
    const output::ImportOptions options{.skip_duplicates = skip};
    output::ImportResult result;
    if (csv) {
      dos::Handle handle = dos::kNoHandle;
      EXPECT_EQ(dos::Open(name, dos::OpenMode::kRead, handle), dos::kOk);
      result = output::ImportContacts(
          output::ImportFormat::kCsv, output::FileBytes(handle, "in"), session_->store,
          session_->record, kToday, nullptr, &report, options,
          readable_twice ? output::SourceFileOf(handle) : output::SourceFile{});
      dos::Close(handle);
    } else {
      textfile::TextReader file;
      EXPECT_EQ(file.Open(name), dos::kOk);
      dos_test::FaultyFiles faults;  // a file that cannot be positioned, as a pipe
      if (!readable_twice) faults.Inject(dos_test::FileOp::kSeek, dos::kInvalidFunction);
      result = output::ImportRecords(file, session_->store, session_->record, kToday, nullptr,
                                     &report, options);
    }
    store::FlushListFiles(List());
    state.added = result.added;
    state.data = ReadFile("POSTROLL/POSTROLL.DAT");
    state.halves = ReadFile("POSTROLL/POSTROLL.XTR");
    std::vector<engine::KeyIndex*> indexes = {&List().name,   &List().zip,  &List().mark,
                                              &List().office, &List().home, &List().email};
    for (engine::KeyIndex* index : indexes) {
      auto& entries = state.indexes.emplace_back();
      engine::RewindIndex(*index);
      KeyString key;
      engine::DataRef ref = 0;
      for (engine::NextKey(*index, ref, key); engine::EngineOk(); engine::NextKey(*index, ref, key))
        entries.emplace_back(key.Str(), ref);
    }
    ExpectSound();
    return state;
  }
};

TEST_F(ImportPathsTest, TheBulkBuildAndTheSearchPerRecordLeaveTheSameList) {
  struct Case {
    const char* what;
    bool csv;
    int seeded;  // records in the list before
    int lines;
  };
  const Case cases[] = {
      {"the list's own format into an empty list", false, 0, 1500},
      {"the list's own format into a list holding records", false, 300, 1500},
      {"CSV with e-mail addresses into an empty list", true, 0, 1500},
      {"CSV into a list holding records", true, 300, 1500},
      {"an import too small for the bulk build", false, 300, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = Lines(c.csv, c.lines, 11);
    FreshList(c.seeded);
    const ListState searched = Import(c.csv, text, true, false);
    FreshList(c.seeded);
    const ListState sorted = Import(c.csv, text, true, true);
    EXPECT_GT(searched.added, 0);
    EXPECT_LT(searched.added, c.lines);  // some were duplicates
    EXPECT_EQ(sorted.added, searched.added);
    EXPECT_EQ(sorted.log, searched.log);
    EXPECT_EQ(sorted.indexes, searched.indexes);
    EXPECT_TRUE(sorted == searched);
    // Without the duplicate test every record goes in; a large import
    // builds its indexes at the end, after the first thousand inserted.
    FreshList(c.seeded);
    const ListState all = Import(c.csv, text, false, true);
    EXPECT_EQ(all.added, c.lines);
    EXPECT_EQ(all.indexes[0].size(), static_cast<size_t>(c.lines + c.seeded));
  }
}

}  // namespace
