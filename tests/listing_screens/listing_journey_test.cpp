// POSTROLL in a real terminal (tmux): a list exported, the file imported
// into a second list chosen on the files screen, labels printed to the LPT1
// file, a merge file written, and the program left through the merge run's
// return batch.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "jobs/list_check.h"
#include "lists/reindex.h"
#include "store/catalog.h"
#include "store/current_list.h"
#include "store/list_files.h"
#include "tests/support/journey.h"
#include "tests/support/tmux_session.h"

namespace {

class ListingJourneyTest : public journey::JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    if (!journey::TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    Start();
    Seed({{.last = "Allen", .first = "Robert", .zip = "16501", .city = "Erie"},
          {.last = "Baker", .first = "Tom", .zip = "15522", .city = "Bedford"},
          {.last = "Cole", .first = "Ann", .zip = "16601", .city = "Altoona"}});
    store::CloseListFiles(session_->store.list);

    // A second list in the catalog, holding one record of its own (an empty
    // list would take the user to record entry instead of the menu).
    store::CatalogState& catalog = session_->store.catalog;
    store::OpenCatalog(catalog);
    store::ClearCatalogEntry(catalog.entry);
    catalog.entry.Description.Assign("SECOND");
    catalog.entry.DosName.Assign("SECOND");
    store::AddCatalogEntry(catalog);
    store::CloseCatalog(catalog);
    session_->store.list_path = store::ListPathOf("SECOND");
    lists::OpenCurrentList(*console_, session_->screen, session_->store, session_->record);
    Seed({{.last = "Zed", .first = "Zoe", .zip = "10001", .city = "New York"}});
    store::CloseListFiles(session_->store.list);
    std::filesystem::remove(dir_ / "MERGEIT.BAT");
  }
  // Waits until the file holds that many lines.
  bool WaitForLines(const std::string& name, long lines) {
    for (int i = 0; i < 1000; ++i) {
      std::string text = ReadFile(name);
      if (std::count(text.begin(), text.end(), '\n') >= lines) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

TEST_F(ListingJourneyTest, ExportImportLabelsMergeAndTheReturnBatch) {
  journey::TmuxSession tmux(dir_.string(), POSTROLL_BINARY);
  ASSERT_TRUE(tmux.WaitFor("Total Number of Records:       3")) << tmux.Screen();

  // Export the current list, in name order, every record.
  tmux.Text("e");
  ASSERT_TRUE(tmux.WaitFor("NAME ORDER:")) << tmux.Screen();
  tmux.Text("n");
  ASSERT_TRUE(tmux.WaitFor("This screen permits you to limit listing to:")) << tmux.Screen();
  tmux.Text("a");
  ASSERT_TRUE(tmux.WaitFor("Finished - 3 Records written")) << tmux.Screen();
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.WaitFor("Total Number of Records:       3")) << tmux.Screen();
  std::string exported = ReadFile("ASCII/POSTROLL.ASC");
  EXPECT_EQ(exported.substr(0, 18), "\"Robert\",\"Allen\",\"");
  EXPECT_EQ(exported.back(), '\x1A');

  // Choose the second list on the files screen and import the file into it.
  tmux.Text("o");
  ASSERT_TRUE(tmux.WaitFor("SECOND")) << tmux.Screen();
  tmux.Text("1");
  ASSERT_TRUE(tmux.WaitFor("Total Number of Records:       1")) << tmux.Screen();
  tmux.Text("i");
  ASSERT_TRUE(tmux.WaitFor("Enter ASCII File Name")) << tmux.Screen();
  tmux.Text("ASCII/POSTROLL.ASC");
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitFor("Total Number of Records:       4")) << tmux.Screen();

  // Labels for all four on the LPT1 file: the set-up bytes and 24 lines.
  tmux.Text("l");
  ASSERT_TRUE(tmux.WaitFor("NAME ORDER:")) << tmux.Screen();
  tmux.Text("n");
  ASSERT_TRUE(tmux.WaitFor("This screen permits you to limit listing to:")) << tmux.Screen();
  tmux.Text("a");
  const std::string setup = "\x1B(\x1BM\x1Bx1\x0F";
  ASSERT_TRUE(WaitForLines("LPT1", 24)) << ReadFile("LPT1").size() << "\n" << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("Total Number of Records:       4")) << tmux.Screen();
  std::string printed = ReadFile("LPT1");
  EXPECT_EQ(printed.substr(0, setup.size()), setup);
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 24);
  EXPECT_NE(printed.find("   Robert Allen\r\n  Erie  \r\n  16501\r\n"), std::string::npos);
  EXPECT_NE(printed.find("   Zoe Zed\r\n  New York  \r\n  10001\r\n"), std::string::npos);

  // A merge file in the ASCII layout; declining the conversion ends the run.
  tmux.Text("m");
  ASSERT_TRUE(tmux.WaitFor("ASCII FORMAT:")) << tmux.Screen();
  tmux.Text("a");
  ASSERT_TRUE(tmux.WaitFor("NAME ORDER:")) << tmux.Screen();
  tmux.Text("n");
  ASSERT_TRUE(tmux.WaitFor("This screen permits you to limit listing to:")) << tmux.Screen();
  tmux.Text("a");
  ASSERT_TRUE(tmux.WaitFor("CONVERT TO WORDPERFECT FILE [Y]/N")) << tmux.Screen();
  tmux.Text("n");
  EXPECT_EQ(tmux.WaitForExit(), 0);

  std::string batch = ReadFile("MERGEIT.BAT");
  EXPECT_EQ(batch,
            "ECHO OFF>NUL\r\nCLS\r\nECHO RETURNING TO TABRACK SYSTEM\r\n"
            "IF EXIST POSTROLL.EXE REN POSTROLL.EXE POSTROLL.OVR\r\nWPSTART\r\n");
  std::string merged = ReadFile("MERGE/SECOND.MRG");
  EXPECT_EQ(std::count(merged.begin(), merged.end(), '\n'), 4);
  EXPECT_EQ(merged.substr(0, 18), "\" Robert Allen\",\"\"");
  std::vector<std::string> faults = toolcheck::CheckDirectory(dir_.string());
  EXPECT_TRUE(faults.empty()) << faults.front();
  EXPECT_TRUE(toolcheck::CheckList(dir_.string(), "SECOND").empty());
}

}  // namespace
