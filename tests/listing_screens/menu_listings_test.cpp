// The main menu's L, M, E and I: the choice screens in their order, R or
// Esc on any of them cancelling the rest of the command with nothing written
// or printed, and the redrawing when a command is done.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/output_fixture.h"

namespace {

class MenuListingsTest : public output_tests::OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    Add({.first = "Ann", .last = "Lee", .city = "Erie", .zip = "16501"});
  }
  // One menu command; afterwards every key has been taken.
  void Command(const std::string& keys) {
    console_->PushText(keys);
    EXPECT_TRUE(Pass()) << keys;
    EXPECT_EQ(console_->PendingInput(), 0u) << keys;
  }
  bool FormShown() const { return console_->TextAt(4, 1, 10) == "Last Name:"; }
  bool TitleShown() const { return console_->TextAt(1, 1, 7) == "Tabrack"; }
};

TEST_F(MenuListingsTest, CancellingAnyScreenSkipsTheRest) {
  std::ofstream(dir_ / "MERGEIT.BAT") << "kept";
  const char* cancelled[] = {
      "L\x1B", "lNr",    "LZ\x1B",   // labels: order, scope
      "M\x1B", "mAR",    "MWn\x1B",  // merge: format, order, scope
      "E\x1B", "eH\x1B",             // export: order, scope
  };
  for (const char* keys : cancelled) {
    Command(keys);
    EXPECT_TRUE(TitleShown()) << keys;
    EXPECT_TRUE(FormShown()) << keys;
  }
  EXPECT_EQ(ReadFile("LPT1"), "");
  EXPECT_FALSE(Exists("MERGE/POSTROLL.MRG"));
  EXPECT_EQ(ReadFile("MERGEIT.BAT"), "kept");
  EXPECT_FALSE(Exists("ASCII/POSTROLL.ASC"));
}

// Esc at a scope's value prompt cancels the listing like R: the last merge
// file and export stay as they were and the printer gets nothing.
TEST_F(MenuListingsTest, EscAtTheScopeValuePromptCancelsTheListing) {
  std::filesystem::create_directories(dir_ / "MERGE");
  std::filesystem::create_directories(dir_ / "ASCII");
  std::ofstream(dir_ / "MERGE/POSTROLL.MRG") << "old merge";
  std::ofstream(dir_ / "ASCII/POSTROLL.ASC") << "old export";
  std::ofstream(dir_ / "MERGEIT.BAT") << "kept";
  const char* cancelled[] = {
      "LNZ\x1B",  "LNO\x1B",  "LNH\x1B",    "LNF\x1B",  // labels, each scope
      "MWNZ\x1B", "MANO\x1B",                           // merge, both formats
      "ENH\x1B",  "ENF\x1B",  "ENZ165\x1B",             // export, a value half typed
  };
  for (const char* keys : cancelled) {
    Command(keys);
    EXPECT_TRUE(TitleShown()) << keys;
    EXPECT_TRUE(FormShown()) << keys;
    EXPECT_EQ(session_->listing.scope_value.Str(), "") << keys;
  }
  EXPECT_EQ(ReadFile("LPT1"), "");
  EXPECT_EQ(ReadFile("MERGE/POSTROLL.MRG"), "old merge");
  EXPECT_EQ(ReadFile("ASCII/POSTROLL.ASC"), "old export");
  EXPECT_EQ(ReadFile("MERGEIT.BAT"), "kept");
}

TEST_F(MenuListingsTest, LabelsRunOrderScopeAndPrintThenRedrawTitleAndForm) {
  Command("LZA");
  EXPECT_NE(ReadFile("LPT1").find("  Erie  \r\n  16501\r\n"), std::string::npos);
  EXPECT_EQ(session_->record.order, records::IndexOrder::kZip);  // the order stays chosen
  EXPECT_TRUE(TitleShown());
  EXPECT_TRUE(FormShown());
}

TEST_F(MenuListingsTest, MergeRunsFormatOrderAndScopeThenTheWriter) {
  Command("MWnz16501\r ");
  EXPECT_EQ(session_->listing.merge_format, output::MergeFormat::kWordPerfect);
  EXPECT_EQ(session_->listing.scope_value.Str(), "16501");
  EXPECT_EQ(ReadFile("MERGE/POSTROLL.MRG").substr(0, 10), "Ann Lee\x12\r\n");
  EXPECT_TRUE(FormShown());
  ExpectSound();
}

TEST_F(MenuListingsTest, ExportAndImportFromTheMenu) {
  Command("ENA ");
  EXPECT_TRUE(FormShown());
  std::string exported = ReadFile("ASCII/POSTROLL.ASC");
  EXPECT_EQ(exported.substr(0, 13), "\"Ann\",\"Lee\",\"");

  Command("IASCII/POSTROLL.ASC\r");  // a path as typed, relative to the data directory
  EXPECT_TRUE(FormShown());
  EXPECT_EQ(engine::LiveRecs(session_->store.list.data), 2);
  ExpectSound();
}

}  // namespace
