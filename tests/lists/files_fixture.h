// What the files-screen journeys share: a console that, each time the program
// waits for input the script lacks, runs the test's next step (look at the
// screen, push the next keys); lists made on disk with their six files; and
// readings of the listing and of the current list.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "lists/add_list.h"
#include "platform/virtual_console.h"
#include "record_data/record_keys.h"
#include "store/catalog.h"
#include "store/current_list.h"
#include "store/list_files.h"
#include "tests/support/journey.h"

namespace files_test {

inline constexpr std::string_view kAllExtensions[] = {".DAT", ".NAX", ".ZIX",
                                                      ".MAX", ".OTX", ".HTX"};

// A virtual console whose waits run steps: when the script is empty and the
// program asks for a key or the mouse, the next steps run first.
class StepConsole : public con::VirtualConsole {
 public:
  using Step = std::function<void()>;
  void Then(Step step) { steps_.push_back(std::move(step)); }
  size_t StepsLeft() const { return steps_.size(); }

  int ReadKey() override {
    // Mouse states still queued pass by, as they do while a key is awaited.
    while (!KeyPressed()) {
      if (PendingInput() != 0) {
        VirtualConsole::MouseRead();
      } else if (steps_.empty()) {
        break;
      } else {
        AtWait();
      }
    }
    return VirtualConsole::ReadKey();
  }
  con::MouseReading MouseRead() override {
    AtWait();
    return VirtualConsole::MouseRead();
  }

 private:
  // Steps that only look run one after another until one pushes input.
  void AtWait() {
    while (PendingInput() == 0 && !steps_.empty()) {
      Step step = std::move(steps_.front());
      steps_.pop_front();
      step();
    }
  }
  std::deque<Step> steps_;
};

class FilesTest : public journey::JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    auto steps = std::make_unique<StepConsole>();
    steps_ = steps.get();
    console_ = std::move(steps);
    engine::EngineStartUp();
    Start();
    Seed({{.last = "Allen", .first = "Robert"}});  // so that the menu shows, not record entry
  }

  // Adds a list to the catalog as the files screen would, with its six files
  // and the given number of records; the current list stays as it is.
  void MakeList(const std::string& description, int records = 0) {
    store::CatalogState& catalog = session_->store.catalog;
    store::OpenCatalog(catalog);
    store::ClearCatalogEntry(catalog.entry);
    // Typed descriptions arrive upper-cased from the field editor.
    catalog.entry.Description.Assign(lists::StoredDescription(records::UpperKey(description)));
    const std::string name = lists::DosNameOf(catalog.entry.Description.View());
    catalog.entry.DosName.Assign(name);
    store::AddCatalogEntry(catalog);
    store::CloseCatalog(catalog);

    auto set = std::make_unique<store::ListFileSet>();
    const CountedString<35> path = store::ListPathOf(name);
    engine::MakeFile(set->data, store::ListFileName(path.View(), ".DAT"), store::kListRecordSize);
    store::MakeListIndexes(*set, path.View());
    for (int i = 0; i < records; ++i) {
      records::RecordState state;
      state.record = journey::MakeRecord({.last = "Member" + std::to_string(i)});
      records::BuildKeys(state);
      engine::DataRef ref = 0;
      engine::AddRec(set->data, ref, &state.record);
      store::AddRecordKeys(*set, ref, state.keys);
    }
    store::CloseListFiles(*set);
  }

  // Lists "LIST 01", "LIST 02", ... (DOS names LIST01, ...), which sort
  // before the default list POSTROLL.
  void MakeNumberedLists(int count) {
    for (int i = 1; i <= count; ++i) {
      char description[16];
      std::snprintf(description, sizeof description, "list %02d", i);
      MakeList(description);
    }
  }

  // The DOS names on the listing's rows (screen rows 7 to 16), in order.
  std::vector<std::string> ListedNames() const {
    std::vector<std::string> names;
    for (int row = 7; row <= 16; ++row) {
      std::string name = console_->TextAt(row, 45, 52);
      size_t start = name.find_first_not_of(' ');
      if (start == std::string::npos) break;
      names.push_back(name.substr(start));
    }
    return names;
  }

  bool ListFilesExist(const std::string& dos_name) const {
    for (std::string_view ext : kAllExtensions) {
      if (!Exists("POSTROLL/" + dos_name + std::string(ext))) return false;
    }
    return true;
  }
  bool AnyListFileExists(const std::string& dos_name) const {
    for (std::string_view ext : kAllExtensions) {
      if (Exists("POSTROLL/" + dos_name + std::string(ext))) return true;
    }
    return false;
  }

  // The current list as every part of the program sees it.
  void ExpectCurrent(const std::string& dos_name) {
    EXPECT_EQ(ReadFile("Postroll.def"), dos_name);
    EXPECT_EQ(session_->store.list_path.View(), "POSTROLL\\" + dos_name);
    EXPECT_NE(session_->store.list.data.Handle, dos::kNoHandle);
    EXPECT_EQ(session_->store.list.data.Name.View(), "POSTROLL\\" + dos_name + ".DAT");
    EXPECT_FALSE(session_->store.catalog.open);
    EXPECT_EQ(session_->store.catalog.file.Handle, dos::kNoHandle);
  }

  int CatalogLists() const { return engine::LiveRecs(session_->store.catalog.file); }

  StepConsole* steps_ = nullptr;
};

}  // namespace files_test
