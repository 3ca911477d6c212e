// ASCII export: the line of a record byte for byte, at both extremes of its
// length, the 1Ah that ends every file, an export of nothing, and the screen.
#include "jobs/ascii_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "jobs/ascii_format.h"
#include "listing_screens/export_screen.h"
#include "tests/support/faulty_files.h"
#include "tests/support/output_fixture.h"

namespace {

using output_tests::Fields;
using output_tests::RecordOf;

// Every field filled to its capacity with a letter of its own.
Fields FullFields() {
  // Gives a run of n copies of one letter, so a field that is cut, swapped or misplaced shows up
  // in the line. The members stand in the order of Fields, title first, while the exported line
  // begins with the first name.
  auto fill = [](size_t n, char c) { return std::string(n, c); };
  return {fill(20, 't'), fill(25, 'f'),
          fill(25, 'l'), fill(30, 's'),
          fill(30, 'p'), fill(40, 'o'),
          fill(40, 'a'), fill(40, 'b'),
          fill(25, 'c'), fill(25, 'e'),
          fill(25, 'y'), fill(15, 'z'),
          fill(10, '1'), fill(8, '2'),
          fill(10, '3'), fill(8, '4'),
          fill(10, '5'), fill(8, '6'),
          "19910305",    "19920307",
          fill(60, 'r'), "X"};
}

// The 22 fields need 21 separators of three characters and two outer quotes, 65 characters in all;
// Joseph, Jones and the mark N add 6 + 5 + 1, which gives 77.
TEST(AsciiLineTest, JosephJonesIsSeventySevenCharacters) {
  records::AddressRecord r = RecordOf({.first = "Joseph", .last = "Jones", .started = ""});
  std::string line = output::AsciiLine(r);
  std::string twenty_separators;
  // One separator already stands between Joseph and Jones, so 20 remain between Jones and the
  // mark.
  for (int i = 0; i < 20; ++i) twenty_separators += "\",\"";
  EXPECT_EQ(line, "\"Joseph\",\"Jones" + twenty_separators + "N\"");
  EXPECT_EQ(line.size(), 77u);
}

// The capacities add up to 471 characters; with 63 for the separators and 2 for the outer quotes
// the line has 536.
TEST(AsciiLineTest, EveryFieldAtCapacityIs536Characters) {
  std::string line = output::AsciiLine(RecordOf(FullFields()));
  EXPECT_EQ(line.size(), output::kLongestAsciiLine);
  // 30 characters are the opening quote, 25 of f, the separator and the first l, so the last name
  // must follow the first name directly.
  EXPECT_EQ(line.substr(0, 30), "\"" + std::string(25, 'f') + "\",\"l");
  std::string tail = "19920307\",\"" + std::string(60, 'r') + "\",\"X\"";
  EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
}

TEST(AsciiLineTest, BlanksAndAccentsAreWrittenAsTheyStand) {
  records::AddressRecord r =
      RecordOf({.first = "  Ren\x82 ", .last = "O'Neil", .remarks = " a  b ", .mark = "N"});
  // Quote 1, first name 7, separator 3, last name 6 and separator 3 make the 20 characters
  // compared; 82h counts as a single byte.
  EXPECT_EQ(output::AsciiLine(r).substr(0, 20), "\"  Ren\x82 \",\"O'Neil\",\"");
  EXPECT_NE(output::AsciiLine(r).find("\" a  b \",\"N\""), std::string::npos);
}

class ExportTest : public output_tests::OutputTest {};

TEST_F(ExportTest, TheFileIsTheLinesInNameOrderThen1Ah) {
  Add({.first = "Joseph", .last = "Jones", .started = ""});
  Add(FullFields());
  Add({.first = "Ann", .last = "Allen", .zip = "15522"});
  // Two keys are queued: the x must be read and passed over, and the blank then ends the screen.
  console_->PushText("x ");
  output::ExportAscii(*console_, session_->screen, session_->store, session_->record,
                      session_->listing);
  // The records were added as Jones, the l's, Allen, so this order can't come from the order of
  // entry. The 1Ah follows the last CR LF with no line end of its own.
  std::string expected =
      output::AsciiLine(RecordOf({.first = "Ann", .last = "Allen", .zip = "15522"})) + "\r\n" +
      output::AsciiLine(RecordOf({.first = "Joseph", .last = "Jones", .started = ""})) + "\r\n" +
      output::AsciiLine(RecordOf(FullFields())) + "\r\n\x1A";
  EXPECT_EQ(ReadFile("ASCII/POSTROLL.ASC"), expected);

  std::string name = dir_.string() + "\\ASCII\\POSTROLL.ASC";
  // TextAt takes the row first, then the columns, while AttrAt takes column, then row. Columns 10
  // to 80 hold 71 characters, so a longer path is compared only up to there.
  EXPECT_EQ(console_->TextAt(5, 10, 80), ("Creating/Updating ASCII file: " + name).substr(0, 71));
  EXPECT_EQ(console_->AttrAt(40, 5), 0x70);
  EXPECT_EQ(console_->TextAt(13, 10, 80), "Finished - 3 Records written" + std::string(43, ' '));
  // "Finished - " fills columns 10 to 20, so the count 3 stands alone in column 21 with its own
  // colours and the text goes on from column 22.
  EXPECT_EQ(console_->AttrAt(10, 13), 0x0C);
  EXPECT_EQ(console_->AttrAt(21, 13), 0x70);
  EXPECT_EQ(console_->AttrAt(22, 13), 0x0C);
  EXPECT_EQ(console_->PendingInput(), 0u);  // the space bar ended it
  ExpectSound();
}

TEST_F(ExportTest, ProgressCountsEveryLine) {
  for (char c = 'a'; c <= 'c'; ++c) Add({.last = std::string(1, c)});
  // Recording must be on before the export, since the test asks for every count written and not
  // just for what the screen shows at the end.
  console_->RecordWrites(true);
  console_->PushText(" ");
  output::ExportAscii(*console_, session_->screen, session_->store, session_->record,
                      session_->listing);
  for (const char* n : {"      1", "      2", "      3"}) EXPECT_TRUE(console_->WasWritten(n));
  EXPECT_TRUE(console_->WasWritten("Exporting Record No.:"));
}

TEST_F(ExportTest, AnExportOfNothingIsTheSingleByte1Ah) {
  Add({.last = "Jones"});
  // The export follows the index of the current order, and a record without a ZIP/postcode isn't
  // reached through that one.
  session_->record.order = records::IndexOrder::kZip;  // Jones has no ZIP/postcode
  console_->PushText(" ");
  output::ExportAscii(*console_, session_->screen, session_->store, session_->record,
                      session_->listing);
  EXPECT_EQ(ReadFile("ASCII/POSTROLL.ASC"), "\x1A");
  EXPECT_EQ(console_->TextAt(13, 10, 37), "Finished - 0 Records written");
}

TEST_F(ExportTest, AnEarlierFileIsReplaced) {
  // Much longer than the new export, so any old bytes left in the file would show after the 1Ah.
  std::ofstream(dir_ / "ASCII" / "POSTROLL.ASC") << std::string(5000, 'x');
  Add({.last = "Jones"});
  console_->PushText(" ");
  output::ExportAscii(*console_, session_->screen, session_->store, session_->record,
                      session_->listing);
  EXPECT_EQ(ReadFile("ASCII/POSTROLL.ASC"),
            output::AsciiLine(RecordOf({.last = "Jones"})) + "\r\n\x1A");
}

// The export is a new file put in place when whole: a write that fails ends
// the program as before but keeps the earlier export, and a link at the
// export's name is replaced, never written through.
TEST_F(ExportTest, AFailedExportKeepsTheEarlierFileAndALinkIsNotFollowed) {
  const std::string earlier = std::string(5000, 'x');
  std::ofstream(dir_ / "ASCII" / "POSTROLL.ASC") << earlier;
  Add({.last = "Jones"});
  // EXPECT_EXIT runs the block in a child process: the injected fault and the exit stay there,
  // while changes to files on disk are seen by the checks below.
  EXPECT_EXIT(
      {
        dos_test::FaultyFiles faults;
        faults.Inject(dos_test::FileOp::kWrite, dos::kDiskWriteError);
        output::ExportAscii(*console_, session_->screen, session_->store, session_->record,
                            session_->listing);
      },
      ::testing::ExitedWithCode(101), "Runtime error 101 at ExportAscii\\.");
  EXPECT_EQ(ReadFile("ASCII/POSTROLL.ASC"), earlier);
  for (const auto& entry : std::filesystem::directory_iterator(dir_ / "ASCII")) {
    EXPECT_EQ(entry.path().filename(), "POSTROLL.ASC");  // no new file left behind
  }

  std::ofstream(dir_ / "victim") << "precious";
  // The name must be free first, as create_symlink fails on one that exists.
  std::filesystem::remove(dir_ / "ASCII" / "POSTROLL.ASC");
  std::filesystem::create_symlink(dir_ / "victim", dir_ / "ASCII" / "POSTROLL.ASC");
  console_->PushText(" ");
  output::ExportAscii(*console_, session_->screen, session_->store, session_->record,
                      session_->listing);
  EXPECT_EQ(ReadFile("victim"), "precious");
  EXPECT_FALSE(std::filesystem::is_symlink(dir_ / "ASCII" / "POSTROLL.ASC"));
  EXPECT_EQ(ReadFile("ASCII/POSTROLL.ASC"),
            output::AsciiLine(RecordOf({.last = "Jones"})) + "\r\n\x1A");
}

TEST_F(ExportTest, AMissingAsciiDirectoryEndsTheProgramWithTheListUnchanged) {
  Add({.last = "Jones"});
  std::filesystem::remove_all(dir_ / "ASCII");
  // Only the child process ends here; the test goes on and checks the list after the failed run.
  EXPECT_EXIT(output::ExportAscii(*console_, session_->screen, session_->store, session_->record,
                                  session_->listing),
              ::testing::ExitedWithCode(2), "Runtime error 2 at ExportAscii\\.");
  ExpectSound();
}

}  // namespace
