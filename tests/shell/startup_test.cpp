// Start-up journeys: the files of a first run byte for byte, a second run,
// missing catalog index, missing list index, missing current-list file, an
// emptied catalog, and the display detection.
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/data_file.h"
#include "engine/engine_state.h"
#include "engine/key_index.h"
#include "store/catalog.h"
#include "store/list_files.h"
#include "tests/support/journey.h"

namespace {

using journey::JourneyTest;

// Adds nothing to the journey fixture. A restart is played within one process: a test closes the
// list, puts a new SessionState in session_, calls EngineStartUp and starts again on the same
// dir_, so only the files carry over.
class StartupTest : public JourneyTest {};

// Builds the expected slot 0 of a data or index file: three 32-bit numbers at 0, 4 and 8, the slot
// size at 12, low byte first, and zeros to the end. A size of 2455 (0x0997) gives the bytes 97 09,
// and -1 gives four FF bytes. rec_size must be at least 14, or the writes run past the string.
std::string Header(int32_t free_head, int32_t free_count, int32_t root, uint16_t rec_size) {
  std::string h(rec_size, '\0');
  auto put32 = [&](size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i)
      h[at + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  };
  put32(0, free_head);
  put32(4, free_count);
  put32(8, root);
  h[12] = static_cast<char>(rec_size & 0xFF);
  h[13] = static_cast<char>(rec_size >> 8);
  return h;
}

TEST_F(StartupTest, FirstRunMakesTheCatalogTheDefaultListAndItsFiles) {
  Start();
  for (const char* d : {"POSTROLL", "MERGE", "ASCII"}) {
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / d)) << d;
  }
  std::string catalog = ReadFile("NAMEFILE.DTA");
  // Two slots of 54 bytes: the header and one entry. The entry is 4 + 41 + 9 bytes, which the
  // checks below take in turn.
  ASSERT_EQ(catalog.size(), 108u);
  EXPECT_EQ(catalog.substr(0, 54), Header(-1, 0, 0, 54));
  std::string entry = catalog.substr(54);
  EXPECT_EQ(entry.substr(0, 4), std::string(4, '\0'));
  // The length byte 0x28 is 40: 21 characters of text and 19 filler bytes, so the padding counts
  // as part of the string.
  EXPECT_EQ(entry.substr(4, 41), "\x28POSTROLL DEFAULT FILE" + std::string(19, '\xF9'));
  EXPECT_EQ(entry.substr(45, 9), "\x08POSTROLL");
  EXPECT_EQ(ReadFile("Postroll.def"), "POSTROLL");

  // The catalog index: one root page holding the one key.
  std::string index = ReadFile("NAMEFILE.INX");
  ASSERT_EQ(index.size(), 2u * 2455);
  // Root is 1 here because the single key sits in page 1. Only the 14 bytes that carry values are
  // compared, not the rest of the header page.
  EXPECT_EQ(index.substr(0, 14), Header(-1, 0, 1, 2455).substr(0, 14));
  EXPECT_EQ(index[2455], 1);                                           // ItemCount
  // The explicit length 4 keeps the zero bytes, at the first of which a plain literal would end.
  EXPECT_EQ(index.substr(2455 + 5, 4), std::string("\x01\0\0\0", 4));  // DataRef 1
  EXPECT_EQ(index.substr(2455 + 13, 9), "\x08POSTROLL");

  // The list: a data file of its header slot and five empty indexes.
  EXPECT_EQ(ReadFile("POSTROLL/POSTROLL.DAT"), Header(-1, 0, 0, 497));
  const std::pair<const char*, uint16_t> indexes[] = {
      {"NAX", 2455}, {"ZIX", 1955}, {"MAX", 1505}, {"OTX", 2355}, {"HTX", 2355}};
  for (const auto& [ext, page] : indexes) {
    EXPECT_EQ(ReadFile(std::string("POSTROLL/POSTROLL.") + ext), Header(-1, 0, 0, page)) << ext;
  }
  ExpectSound();
}

TEST_F(StartupTest, SecondRunCreatesNothingAndOpensTheSameList) {
  Start();
  Seed({{.last = "Allen", .first = "Robert"}});
  // Both snapshots are taken with the list closed, so like is compared with like.
  store::CloseListFiles(session_->store.list);
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_)) {
    if (e.is_regular_file())
      files[e.path().string()] = ReadFile(std::filesystem::relative(e.path(), dir_));
  }
  session_ = std::make_unique<shell::SessionState>();
  engine::EngineStartUp();
  Start();
  EXPECT_EQ(engine::LiveRecs(session_->store.list.data), 1);
  store::CloseListFiles(session_->store.list);
  std::map<std::string, std::string> after;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_)) {
    if (e.is_regular_file())
      after[e.path().string()] = ReadFile(std::filesystem::relative(e.path(), dir_));
  }
  EXPECT_EQ(files, after);
}

TEST_F(StartupTest, MissingCatalogIndexIsRebuiltBehindPleaseWait) {
  Start();
  store::CloseListFiles(session_->store.list);
  std::filesystem::remove(dir_ / "NAMEFILE.INX");
  session_ = std::make_unique<shell::SessionState>();
  engine::EngineStartUp();
  // The two start-up steps are called directly here, so that the screen can be read just as
  // StartUp leaves it.
  console_->SetVideoMode(con::kColourTextMode);
  shell::DetectDisplay(*console_, session_->screen);
  shell::StartUp(*console_, *session_);
  // The message is still on the screen when start-up hands over.
  EXPECT_EQ(console_->TextAt(15, 12, 28), "Please Wait .....");
  EXPECT_TRUE(Exists("NAMEFILE.INX"));
  ExpectSound();
}

TEST_F(StartupTest, MissingListIndexRebuildsAllFiveBeforeTheMenu) {
  Start();
  auto refs = Seed({{.last = "Allen"}, {.last = "Baker"}, {.last = "Cole"}});
  // Leaves a deleted slot between two live ones, so the count must reach 3 although two records
  // remain.
  Unseed(refs[1]);
  store::CloseListFiles(session_->store.list);
  std::filesystem::remove(dir_ / "POSTROLL/POSTROLL.HTX");
  session_ = std::make_unique<shell::SessionState>();
  engine::EngineStartUp();
  console_->RecordWrites(true);
  shell::DetectDisplay(*console_, session_->screen);
  shell::StartUp(*console_, *session_);
  // The reindex screen showed, counting every slot, before the menu.
  EXPECT_TRUE(
      console_->WasWritten("DO NOT INTERRUPT RECORD REINDEXING - IF INTERRUPTED SEE MANUAL"));
  EXPECT_TRUE(console_->WasWritten("        3"));
  EXPECT_TRUE(console_->WasWritten("INDEXING FINISHED SUCCESSFULLY"));
  ExpectSound();
}

TEST_F(StartupTest, MissingCurrentListFileStopsWithExitCode2) {
  Start();
  store::CloseListFiles(session_->store.list);
  std::filesystem::remove(dir_ / "Postroll.def");
  // The statement runs in a child process, so the exit does not end the test run; the pattern is
  // matched against the child's stderr.
  EXPECT_EXIT(
      {
        shell::SessionState fresh;
        engine::EngineStartUp();
        shell::StartUp(*console_, fresh);
      },
      ::testing::ExitedWithCode(2), "Runtime error 2 at ReadCurrentListName\\.");
}

TEST_F(StartupTest, CatalogWithEveryEntryDeletedGetsTheDefaultListAgain) {
  Start();
  store::CloseListFiles(session_->store.list);
  // This reference points into session_ and must not be used once session_ is replaced below.
  store::CatalogState& catalog = session_->store.catalog;
  store::OpenCatalog(catalog);
  KeyString key("POSTROLL");
  engine::DataRef ref = 1;
  // Key and record are both removed, so that index and catalog agree on being empty.
  engine::DeleteKey(catalog.index, ref, key);
  engine::DeleteRec(catalog.file, 1);
  store::CloseCatalog(catalog);
  // With an empty catalog, start-up writes this file anew, so its absence does not end in exit
  // code 2 as in the test above.
  std::filesystem::remove(dir_ / "Postroll.def");

  session_ = std::make_unique<shell::SessionState>();
  engine::EngineStartUp();
  Start();
  EXPECT_EQ(engine::LiveRecs(session_->store.catalog.file), 1);
  EXPECT_EQ(ReadFile("Postroll.def"), "POSTROLL");
  // The deleted slot is reused for the new default entry.
  EXPECT_EQ(engine::RecSlots(session_->store.catalog.file), 2);
  ExpectSound();
}

TEST_F(StartupTest, VideoModeSevenIsMonochrome) {
  Start(con::kMonoTextMode);
  EXPECT_FALSE(session_->screen.colour);
  // The title panel's file name in the monochrome value colours (0 on 6).
  EXPECT_EQ(console_->AttrAt(20, 2), 0x60);
  // The list is deliberately not closed first, which is why the next start has a repair to show.
  session_ = std::make_unique<shell::SessionState>();
  engine::EngineStartUp();
  console_->PushKey(' ');  // the first run is still open: its repair is shown
  Start(con::kColourTextMode);
  EXPECT_TRUE(session_->screen.colour);
  EXPECT_EQ(console_->AttrAt(20, 2), 0x70);
}

}  // namespace
