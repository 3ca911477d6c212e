// A run that ends without closing its files (killed, power lost) leaves a
// data file header whose deleted-slot chain may name slots reused since. The
// next start finds the open marker and repairs the list from its data file
// before anything is written; and a second program in the same directory is
// refused.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "engine/data_file.h"
#include "engine/engine_state.h"
#include "platform/directory_lock.h"
#include "record_data/record_keys.h"
#include "store/catalog.h"
#include "store/list_files.h"
#include "store/open_marker.h"
#include "tests/support/journey.h"

namespace {

class CrashRecoveryTest : public journey::JourneyTest {
 protected:
  // The process is gone: its handles close without a header write and the
  // page stack is lost.
  void Abandon() {
    store::ListFileSet& list = session_->store.list;
    for (engine::RecordFile* f : {&list.data, &list.name.File, &list.zip.File, &list.mark.File,
                                  &list.office.File, &list.home.File}) {
      if (f->Handle != dos::kNoHandle) dos::Close(f->Handle);
    }
    session_ = std::make_unique<shell::SessionState>();
    engine::EngineStartUp();
  }
  int32_t AddUnflushed(const journey::SeedRecord& seed) {
    records::RecordState state;
    state.record = journey::MakeRecord(seed);
    records::BuildKeys(state);
    engine::DataRef ref = 0;
    engine::AddRec(session_->store.list.data, ref, &state.record);
    store::AddRecordKeys(session_->store.list, ref, state.keys);
    return ref;
  }
};

TEST_F(CrashRecoveryTest, ReusedSlotIsNotOverwrittenAfterAKill) {
  Start();
  auto refs = Seed({{.last = "Allen"}, {.last = "Baker"}, {.last = "Cole"}});
  Unseed(refs[1]);  // slot 2 heads the chain, on disk too
  EXPECT_TRUE(Exists("POSTROLL/POSTROLL.OPN"));
  int32_t dunn = AddUnflushed({.last = "Dunn"});
  ASSERT_EQ(dunn, 2);  // reused, but the header on disk still offers slot 2
  Abandon();

  console_->RecordWrites(true);
  console_->PushKey(' ');  // the repair message stays until the space bar
  Start();
  EXPECT_TRUE(
      console_->WasWritten("THE LIST WAS NOT CLOSED - IT HAS BEEN REPAIRED FROM ITS DATA FILE"));
  EXPECT_TRUE(console_->WasWritten("Press SPACE BAR to continue..."));
  EXPECT_EQ(console_->PendingInput(), 0u);
  EXPECT_EQ(session_->store.list.data.FreeHead, -1);
  EXPECT_EQ(engine::LiveRecs(session_->store.list.data), 3);
  ExpectSound();  // Dunn has its five keys again

  // The next record goes to a new slot; Dunn stays as typed.
  int32_t evans = Seed({{.last = "Evans"}})[0];
  EXPECT_EQ(evans, 4);
  records::AddressRecord stored;
  engine::GetRec(session_->store.list.data, 2, &stored);
  EXPECT_EQ(stored.LastName, "Dunn");
  ExpectSound();
}

TEST_F(CrashRecoveryTest, DeletionsSinceTheLastFlushStayDeletedAndKeyless) {
  Start();
  auto refs = Seed({{.last = "Allen"}, {.last = "Baker"}, {.last = "Cole"}});
  // Deleted after the last flush: on disk the slot holds its chain link, but
  // the header and the index pages never learnt of it.
  records::RecordState state;
  engine::GetRec(session_->store.list.data, refs[0], &state.record);
  records::BuildKeys(state);
  store::DeleteRecordKeys(session_->store.list, refs[0], state.keys);
  engine::DeleteRec(session_->store.list.data, refs[0]);
  Abandon();

  console_->PushKey(' ');
  Start();
  EXPECT_EQ(engine::LiveRecs(session_->store.list.data), 2);
  EXPECT_EQ(session_->store.list.data.FreeHead, refs[0]);
  ExpectSound();
}

TEST_F(CrashRecoveryTest, TheRepairRemovesTheSortFileOfARebuildStoppedHard) {
  Start();
  Seed({{.last = "Allen"}});
  std::ofstream("POSTROLL/POSTROLL.SRT", std::ios::binary) << std::string(4096, 'x');
  Abandon();
  console_->PushKey(' ');  // the repair message stays until the space bar
  Start();
  EXPECT_FALSE(Exists("POSTROLL/POSTROLL.SRT"));
  EXPECT_EQ(engine::LiveRecs(session_->store.list.data), 1);
  ExpectSound();
}

TEST_F(CrashRecoveryTest, CleanCloseLeavesNoMarkerAndNoRepair) {
  Start();
  Seed({{.last = "Allen"}});
  store::CloseListFiles(session_->store.list);
  EXPECT_FALSE(Exists("POSTROLL/POSTROLL.OPN"));
  EXPECT_FALSE(Exists("NAMEFILE.OPN"));
  session_ = std::make_unique<shell::SessionState>();
  engine::EngineStartUp();
  console_->RecordWrites(true);
  Start();
  EXPECT_FALSE(console_->WasWritten("INDEXING FINISHED SUCCESSFULLY"));
}

TEST_F(CrashRecoveryTest, CatalogLeftOpenIsRepairedToo) {
  Start();
  store::CloseListFiles(session_->store.list);
  // A run killed while the files screen had the catalog open, after it had
  // added an entry whose header never reached the disk.
  store::CatalogState& catalog = session_->store.catalog;
  store::OpenCatalog(catalog);
  store::ClearCatalogEntry(catalog.entry);
  catalog.entry.Description.Assign("CLUB");
  catalog.entry.DosName.Assign("CLUB");
  store::AddCatalogEntry(catalog);
  store::ListFileSet club;
  engine::MakeFile(club.data, "POSTROLL\\CLUB.DAT", store::kListRecordSize);
  store::MakeListIndexes(club, "POSTROLL\\CLUB");
  store::CloseListFiles(club);
  dos::Close(catalog.file.Handle);
  dos::Close(catalog.index.File.Handle);
  session_ = std::make_unique<shell::SessionState>();
  engine::EngineStartUp();
  ASSERT_TRUE(Exists("NAMEFILE.OPN"));

  Start();
  EXPECT_EQ(engine::LiveRecs(session_->store.catalog.file), 2);
  EXPECT_FALSE(Exists("NAMEFILE.OPN"));
  ExpectSound();
}

// A header that names a live slot as the head of its deleted-slot chain (a
// copy taken while a program ran, a restored backup, a marker removed by
// hand) is repaired when the list is opened, not found by the next add.
TEST_F(CrashRecoveryTest, AChainHeadOnALiveSlotIsRepairedAtOpen) {
  Start();
  Seed({{.last = "Allen"}, {.last = "Baker"}});
  store::CloseListFiles(session_->store.list);
  engine::RecordFile data;
  engine::OpenFile(data, "POSTROLL\\POSTROLL.DAT", store::kListRecordSize);
  data.FreeHead = 1;  // Allen's slot
  data.FreeCount = 1;
  engine::FlushFile(data);
  dos::Close(data.Handle);
  ASSERT_FALSE(Exists("POSTROLL/POSTROLL.OPN"));
  session_ = std::make_unique<shell::SessionState>();
  engine::EngineStartUp();

  console_->RecordWrites(true);
  console_->PushKey(' ');
  Start();
  EXPECT_TRUE(
      console_->WasWritten("THE LIST WAS NOT CLOSED - IT HAS BEEN REPAIRED FROM ITS DATA FILE"));
  EXPECT_EQ(session_->store.list.data.FreeHead, -1);
  EXPECT_EQ(engine::LiveRecs(session_->store.list.data), 2);
  EXPECT_EQ(Seed({{.last = "Cole"}})[0], 3);  // a new slot; Allen stays
  records::AddressRecord stored;
  engine::GetRec(session_->store.list.data, 1, &stored);
  EXPECT_EQ(stored.LastName, "Allen");
  ExpectSound();
}

// An append that the disk had no room for leaves part of a slot at the end
// of the data file. The repair at start and the rebuild of X cut it; every
// whole slot stays as it was.
TEST_F(CrashRecoveryTest, APartialSlotAtTheEndIsCutByTheRepairAndByX) {
  struct Case {
    const char* way;
    size_t extra;  // bytes past the last whole slot
    bool left_open;
  };
  const Case cases[] = {
      {"repair at start", 1, true},
      {"repair at start", 152, true},
      {"repair at start", 496, true},
      {"X at the main menu", 152, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.way) + ", " + std::to_string(c.extra) + " bytes");
    std::filesystem::remove_all(dir_ / "POSTROLL");  // a new, empty list
    session_ = std::make_unique<shell::SessionState>();
    engine::EngineStartUp();
    Start();
    auto refs = Seed({{.last = "Allen"}, {.last = "Baker"}, {.last = "Cole"}});
    Unseed(refs[1]);
    store::CloseListFiles(session_->store.list);
    const std::string whole = ReadFile("POSTROLL/POSTROLL.DAT");
    ASSERT_EQ(whole.size(), 4u * 497);
    std::ofstream(dir_ / "POSTROLL/POSTROLL.DAT", std::ios::binary | std::ios::app)
        << std::string(c.extra, 'x');
    if (c.left_open) std::ofstream(dir_ / "POSTROLL/POSTROLL.OPN").flush();
    session_ = std::make_unique<shell::SessionState>();
    engine::EngineStartUp();

    if (c.left_open) {
      console_->PushKey(' ');  // the repair message stays until the space bar
      Start();
    } else {
      Start();
      console_->PushText("x");
      EXPECT_TRUE(Pass());
    }
    EXPECT_EQ(console_->PendingInput(), 0u);
    ExpectSound();
    EXPECT_EQ(ReadFile("POSTROLL/POSTROLL.DAT"), whole);
    EXPECT_EQ(engine::LiveRecs(session_->store.list.data), 2);
    store::CloseListFiles(session_->store.list);
  }
}

class RecordsGoneTest : public CrashRecoveryTest {
 protected:
  // A list with records whose data file has gone since the last clean close.
  void LoseTheDataFile() {
    Start();
    Seed({{.last = "Allen"}, {.last = "Baker"}});
    store::CloseListFiles(session_->store.list);
    std::filesystem::remove(dir_ / "POSTROLL/POSTROLL.DAT");
    session_ = std::make_unique<shell::SessionState>();
    engine::EngineStartUp();
  }
  std::map<std::string, std::string> ListFiles() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "POSTROLL")) {
      files[entry.path().filename().string()] =
          ReadFile("POSTROLL/" + entry.path().filename().string());
    }
    return files;
  }
};

TEST_F(RecordsGoneTest, EscLeavesWithNothingChanged) {
  LoseTheDataFile();
  auto before = ListFiles();
  std::string def = ReadFile("Postroll.def");
  console_->PushText("xN\x1B");  // other keys are not an answer
  EXPECT_EXIT(Start(), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(ListFiles(), before);  // no data file made, no marker left
  EXPECT_EQ(ReadFile("Postroll.def"), def);
  EXPECT_FALSE(Exists("NAMEFILE.OPN"));
}

TEST_F(RecordsGoneTest, TheQuestionNamesTheFileAndTheSpaceBarStartsTheListEmpty) {
  LoseTheDataFile();
  console_->RecordWrites(true);
  console_->OnShown([&](con::VirtualConsole::ShowReason reason) {
    if (reason != con::VirtualConsole::ShowReason::kWait || console_->PendingInput() != 1) return;
    auto at = [&](int row, std::string_view text) {
      return console_->TextAt(row, 4, 3 + static_cast<int>(text.size())) == text;
    };
    EXPECT_TRUE(at(9, "THE RECORDS OF THIS LIST ARE GONE: POSTROLL\\POSTROLL.DAT IS MISSING,"))
        << console_->ScreenUtf8();
    EXPECT_TRUE(
        at(12, "To keep them, leave now and restore POSTROLL\\POSTROLL.DAT from a backup."));
  });
  console_->PushKey(' ');
  Start();
  console_->OnShown(nullptr);
  EXPECT_TRUE(console_->WasWritten("SPACE BAR - START THE LIST EMPTY     Esc - LEAVE POSTROLL"));
  EXPECT_EQ(engine::LiveRecs(session_->store.list.data), 0);
  EXPECT_TRUE(Exists("POSTROLL/POSTROLL.DAT"));
  ExpectSound();  // the old keys are gone with the indexes made afresh
}

TEST_F(RecordsGoneTest, ANewListWithoutRecordsIsNotAsked) {
  Start();
  store::CloseListFiles(session_->store.list);
  std::filesystem::remove(dir_ / "POSTROLL/POSTROLL.DAT");  // its indexes hold no key
  session_ = std::make_unique<shell::SessionState>();
  engine::EngineStartUp();
  console_->RecordWrites(true);
  Start();
  EXPECT_FALSE(console_->WasWritten("SPACE BAR - START THE LIST EMPTY     Esc - LEAVE POSTROLL"));
  EXPECT_TRUE(Exists("POSTROLL/POSTROLL.DAT"));
}

TEST(DirectoryLockTest, SecondHolderIsRefusedWithTheHoldersNumber) {
  std::string dir = ::testing::TempDir() + "lock-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  std::string why;
  ASSERT_TRUE(platform::LockDataDirectory(dir, &why)) << why;
  pid_t child = ::fork();
  if (child == 0) {
    std::string reason;
    bool taken = platform::LockDataDirectory(dir, &reason);
    bool named = reason.find("already running") != std::string::npos &&
                 reason.find(std::to_string(::getppid())) != std::string::npos;
    ::_exit(!taken && named ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
