// POSTROLL in a real terminal (tmux) with a print spooler of the test's own:
// P at the main menu, a sheet found by a part of its name, the queue typed
// in; then L with its order and scope screens, LABELS/POSTROLL.PDF with the
// labels in their cells, and the same bytes at the queue's device.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "engine/engine_state.h"
#include "sheets/sheet_database.h"
#include "shell/session_state.h"
#include "store/list_files.h"
#include "tests/support/journey.h"
#include "tests/support/pdf_words.h"
#include "tests/support/test_spooler.h"
#include "tests/support/tmux_session.h"

namespace {

// Both tests seed list files through the fixture's own session, close them, and then run the real
// binary in tmux on the same directory. Each key goes in only after WaitFor has seen the screen
// that expects it, so a changed prompt text stops a test at that step. The first test takes its
// settings from the screens and judges the run by the files left behind and the bytes the spooler
// received. The second writes its settings file directly and watches the screen while the run is
// going.
class SheetLabelsJourneyTest : public journey::JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    // GTEST_SKIP returns from SetUp here, so nothing is seeded, and gtest then passes over the
    // test body too.
    if (!journey::TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    Start();
    Seed({{.last = "Allen", .first = "Robert", .zip = "16501", .city = "Erie"},
          {.last = "Baker", .first = "Tom", .zip = "15522", .city = "Bedford"},
          {.last = "Cole", .first = "Ann", .zip = "16601", .city = "Altoona"}});
    store::CloseListFiles(session_->store.list);
  }
};

TEST_F(SheetLabelsJourneyTest, ChooseASheetAndPrintOnIt) {
  spooler::TestSpooler spooler;
  std::string why;
  ASSERT_TRUE(spooler.Start(&why)) << why;
  // The variables stand in the command line, so they reach only the program in tmux and not this
  // process. HOME keeps personal CUPS settings out of the run.
  journey::TmuxSession tmux(dir_.string(), "HOME='" + dir_.string() + "' CUPS_SERVER=" +
                                               spooler.Server() + " " + POSTROLL_BINARY);
  ASSERT_TRUE(tmux.WaitFor("Total Number of Records:       3")) << tmux.Screen();

  tmux.Text("p");
  ASSERT_TRUE(tmux.WaitFor("This screen chooses where the L command prints")) << tmux.Screen();
  tmux.Text("s");
  ASSERT_TRUE(tmux.WaitFor("Sheet name or a part of it:")) << tmux.Screen();
  // Only one sheet matches, so it is taken at once and no numbered page needs an answer.
  tmux.Text("l7160");
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitFor("Avery L7160  64.0 x 38.1 mm, 21 on A4")) << tmux.Screen();
  tmux.Text("q");
  ASSERT_TRUE(tmux.WaitFor("Print queue (empty: the default):")) << tmux.Screen();
  tmux.Text(spooler::TestSpooler::kQueue);
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitFor("PRINT QUEUE labelq (LABELS\\POSTROLL.PDF)")) << tmux.Screen();
  tmux.Text("p");
  ASSERT_TRUE(tmux.WaitFor("First label on the first sheet:")) << tmux.Screen();
  tmux.Text("4");
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitFor("4 OF 21")) << tmux.Screen();
  tmux.Text("r");
  ASSERT_TRUE(tmux.WaitFor("Total Number of Records:       3")) << tmux.Screen();

  tmux.Text("l");
  ASSERT_TRUE(tmux.WaitFor("NAME ORDER:")) << tmux.Screen();
  tmux.Text("n");
  ASSERT_TRUE(tmux.WaitFor("This screen permits you to limit listing to:")) << tmux.Screen();
  tmux.Text("a");
  ASSERT_TRUE(tmux.WaitFor("SENT TO PRINT QUEUE labelq.")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("3 LABELS ON 1 SHEET IN ")) << tmux.Screen();
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.WaitFor("Total Number of Records:       3")) << tmux.Screen();

  std::string pdf = ReadFile("LABELS/POSTROLL.PDF");
  EXPECT_EQ(ReadFile("LPT1"), "");
  // Comparing inside EXPECT_TRUE keeps the PDF's raw bytes out of a failure message, which shows
  // the spooler's log instead.
  EXPECT_TRUE(spooler.WaitForOutput(pdf.size(), 20) == pdf) << spooler.Log();
  pdftest::PdfText text = pdftest::ReadPdf((dir_ / "LABELS/POSTROLL.PDF").string());
  ASSERT_TRUE(text.read);
  sheets::SheetDatabase db;
  ASSERT_TRUE(db.Load(sheets::SheetDatabase::DefaultDirectory()));
  const sheets::LabelSheet& sheet = *db.Find("Avery L7160");
  // From the fourth cell, in name order, each label's words in its cell.
  const std::pair<const char*, std::vector<std::string>> kLabels[] = {
      {"Allen", {"Robert", "Allen", "Erie", "16501"}},
      {"Baker", {"Tom", "Baker", "Bedford", "15522"}},
      {"Cole", {"Ann", "Cole", "Altoona", "16601"}}};
  // Cells count from 0 and the start position from 1: position 4 is cells[3], so Allen, Baker and
  // Cole fall in cells 3, 4 and 5.
  size_t cell = 3;
  for (const auto& [name, words] : kLabels) {
    for (const std::string& word : words) {
      std::vector<pdftest::Word> found = pdftest::WordsStartingWith(text, word);
      // The match is by prefix, so no seeded word may begin another word on the sheet; a seed
      // "Anna" would make "Ann" match twice.
      ASSERT_EQ(found.size(), 1u) << word;
      EXPECT_TRUE(pdftest::Inside(found[0], sheet.cells[cell])) << name << ": " << word;
    }
    ++cell;
  }
  EXPECT_NE(ReadFile("POSTROLL.CFG").find("labels.sheet=Avery L7160\n"), std::string::npos);
  EXPECT_NE(ReadFile("POSTROLL.CFG").find("labels.queue=labelq\n"), std::string::npos);

  tmux.Text("r");
  EXPECT_EQ(tmux.WaitForExit(), 0);
  ExpectSound();
}

// A sheet run on a large list is seen as it goes: the title panel and the
// running count stand whole on the screen at every look, never a screen
// caught half drawn.
TEST_F(SheetLabelsJourneyTest, ALargeSheetRunIsShownWhileItRuns) {
  constexpr int kRecords = 30000;
  std::vector<journey::SeedRecord> seeds;
  for (int i = 0; i < kRecords; ++i) {
    // The ZIP runs from 10000 to 18998 and starts over at i = 8999, so it keeps five digits.
    seeds.push_back({.last = "Name" + std::to_string(i),
                     .zip = std::to_string(10000 + i % 8999),
                     .city = "Erie"});
  }
  // SetUp has closed its list, so a fresh session is started before seeding again. The three
  // records from SetUp remain, which makes 30003 in all.
  session_ = std::make_unique<shell::SessionState>();
  engine::EngineStartUp();
  Start();
  Seed(seeds);
  store::CloseListFiles(session_->store.list);
  // The temporary stream closes at the end of this statement, so the settings are on disk before
  // the program starts.
  std::ofstream(dir_ / "POSTROLL.CFG")
      << "labels.printer=sheet\nlabels.sheet=Avery 5160\nlabels.send=file\n";

  journey::TmuxSession tmux(dir_.string(), POSTROLL_BINARY);
  ASSERT_TRUE(tmux.WaitFor("Total Number of Records:   30003")) << tmux.Screen();
  tmux.Text("l");
  ASSERT_TRUE(tmux.WaitFor("NAME ORDER:")) << tmux.Screen();
  tmux.Text("n");
  ASSERT_TRUE(tmux.WaitFor("This screen permits you to limit listing to:")) << tmux.Screen();
  tmux.Text("a");
  int seen_mid_run = 0, half_drawn = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string screen = tmux.Screen();
    if (screen.find("LABELS ON") != std::string::npos) break;  // the run has ended
    size_t at = screen.find("PRINTED ");
    if (at == std::string::npos) continue;
    if (screen.find("Tabrack PostRoll Ver.: 1.01") == std::string::npos) ++half_drawn;
    // The 8 is the length of "PRINTED "; strtol skips blanks before the number and stops at the
    // first character after it.
    long n = std::strtol(screen.c_str() + at + 8, nullptr, 10);
    // Zero, or a count of 30000 and above, is not taken as proof of a look during the run.
    if (n > 0 && n < kRecords) ++seen_mid_run;
  }
  // Without at least one such look, a half_drawn of 0 would prove nothing.
  EXPECT_GE(seen_mid_run, 1) << "the count never showed while the labels were set";
  EXPECT_EQ(half_drawn, 0) << "a look found the progress screen without its title panel";
  // The loop may also have ended at its deadline, so this wait decides whether the run finished.
  // At 30 labels a sheet, 30003 labels fill 1000 sheets and leave 3 for one more.
  ASSERT_TRUE(tmux.WaitFor("30003 LABELS ON 1001 SHEETS", std::chrono::seconds(60)))
      << tmux.Screen();
  tmux.Text(" ");
  ASSERT_TRUE(tmux.WaitFor("Total Number of Records:   30003")) << tmux.Screen();
  tmux.Text("r");
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

}  // namespace
