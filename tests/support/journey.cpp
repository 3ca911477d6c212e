// The journey fixture.
#include "tests/support/journey.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "engine/data_file.h"
#include "engine/engine_state.h"
#include "jobs/list_check.h"
#include "platform/dos_clock.h"
#include "record_data/record_keys.h"
#include "screen/help_viewer.h"
#include "shell/main_menu.h"
#include "shell/startup.h"
#include "store/list_files.h"

namespace journey {

// The record is cleared first and gets a constant start date, so equal seeds give equal bytes. The
// test that puts a record into a deleted one's slot depends on this.
records::AddressRecord MakeRecord(const SeedRecord& seed) {
  records::AddressRecord r;
  records::ClearRecord(r);
  r.LastName.Assign(seed.last);
  r.FirstName.Assign(seed.first);
  r.Organization.Assign(seed.organization);
  r.ZipCode.Assign(seed.zip);
  r.OfficeAreaCode.Assign(seed.office_area);
  r.OfficeNumber.Assign(seed.office_number);
  r.HomeAreaCode.Assign(seed.home_area);
  r.HomeNumber.Assign(seed.home_number);
  r.FileMark.Assign(seed.mark);
  r.City.Assign(seed.city);
  r.RecordStarted.Assign("19910305");
  return r;
}

void JourneyTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  for (char& c : name) {
    // Parameterized tests have slashes in their names. "Writes/MismatchTest" becomes
    // "Writes_MismatchTest", which keeps the name a single directory and not a nested path.
    if (c == '/') c = '_';
  }
  dir_ = std::filesystem::temp_directory_path() /
         ("postroll-" + std::to_string(::getpid()) + "-" + name);
  // A failed test leaves its directory behind, and a later process can get the same number, so old
  // contents are removed first.
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  // Must be read before the change of directory, as TearDown goes back to it.
  old_dir_ = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  dos::DateTime fixed;
  fixed.year = 1991;
  fixed.month = 3;
  fixed.day = 5;
  fixed.hour = 9;
  fixed.minute = 7;
  fixed.second = 3;
  dos::SetFixedClock(fixed);
  screen::SetInstalledHelpFile("");  // only the test directory's help file counts
  console_ = std::make_unique<con::VirtualConsole>();
  session_ = std::make_unique<shell::SessionState>();
  engine::EngineStartUp();
}

// The working directory is restored before the test's own is removed. After a failure the files
// stay on disk.
void JourneyTest::TearDown() {
  dos::SetFixedClock(std::nullopt);
  std::filesystem::current_path(old_dir_);
  if (!HasFailure()) std::filesystem::remove_all(dir_);
}

void JourneyTest::Start(int video_mode) {
  // The mode is set first because DetectDisplay examines the console.
  console_->SetVideoMode(video_mode);
  shell::DetectDisplay(*console_, session_->screen);
  shell::StartUp(*console_, *session_);
  shell::DrawOpeningScreen(*console_, *session_);
}

bool JourneyTest::Pass() {
  return shell::MainMenuPass(*console_, *session_);
}

// True means that the menu ended by itself, false that the scripted input ran out while it was
// still going.
bool JourneyTest::RunMenu() {
  try {
    while (Pass()) {
    }
    return true;
  } catch (const con::ScriptExhausted&) {
    return false;
  }
}

// Goes past store::AddRecord straight to the data file and the record keys, so no half is written.
// The list must be open; the numbers come back in the order of the seeds.
std::vector<int32_t> JourneyTest::Seed(const std::vector<SeedRecord>& seeds) {
  std::vector<int32_t> refs;
  store::ListFileSet& list = session_->store.list;
  for (const SeedRecord& seed : seeds) {
    records::RecordState state;
    state.record = MakeRecord(seed);
    records::BuildKeys(state);
    engine::DataRef ref = 0;
    engine::AddRec(list.data, ref, &state.record);
    store::AddRecordKeys(list, ref, state.keys);
    refs.push_back(ref);
  }
  store::FlushListFiles(list);
  return refs;
}

void JourneyTest::Unseed(int32_t ref) {
  store::ListFileSet& list = session_->store.list;
  records::RecordState state;
  // The record is read before its slot is freed, since its keys can be built just from the stored
  // fields and the delete reuses the slot for its chain link.
  engine::GetRec(list.data, ref, &state.record);
  records::BuildKeys(state);
  store::DeleteRecordKeys(list, ref, state.keys);
  engine::DeleteRec(list.data, ref);
  store::FlushListFiles(list);
}

std::vector<std::string> JourneyTest::Check() {
  store::ListFileSet& list = session_->store.list;
  // A closed list has nothing to flush, and the check works on the files in the directory either
  // way.
  if (list.data.Handle != dos::kNoHandle) store::FlushListFiles(list);
  return toolcheck::CheckDirectory(dir_.string());
}

void JourneyTest::ExpectSound() {
  std::vector<std::string> faults = Check();
  std::string text;
  for (const std::string& f : faults) text += f + "\n";
  EXPECT_TRUE(faults.empty()) << text;
}

std::string JourneyTest::ReadFile(const std::string& name) const {
  // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
  // so a test that must tell missing from empty needs Exists.
  std::ifstream in(dir_ / name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool JourneyTest::Exists(const std::string& name) const {
  return std::filesystem::exists(dir_ / name);
}

}  // namespace journey
