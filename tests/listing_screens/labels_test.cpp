// Mailing labels: the print stream on LPT1 byte for byte, the six-line
// label and its line rules, Esc between labels, and the printer check for
// every status it knows and one it does not.
#include "listing_screens/labels.h"

#include <gtest/gtest.h>

#include "tests/support/faulty_files.h"
#include "tests/support/output_fixture.h"

namespace {

using output_tests::Fields;

// A \x escape takes in every hex digit that follows. It works here because (, M and x are not hex
// digits; a digit or a letter from A to F straight after \x1B would be swallowed unless the
// literal is split.
const std::string kSetup = "\x1B(\x1BM\x1Bx1\x0F";

// Printing goes to a file named LPT1, so a test can compare the exact bytes. The printer check
// comes first, then the set-up bytes, then the labels, and the expected strings follow that order.
class LabelsTest : public output_tests::OutputTest {
 protected:
  // This returns everything since the file was last erased, so a test that prints twice sees both
  // runs one after the other.
  std::string Printed() const { return ReadFile("LPT1"); }
  void Print() {
    output::PrintLabels(*console_, session_->screen, session_->store, session_->record,
                        session_->listing, session_->printer);
  }
  // The screen at the printer check's prompt, where the script runs out.
  void PrintUntilPrompt() { EXPECT_THROW(Print(), con::ScriptExhausted); }
  // It belongs to the fixture, so each test has a fresh one; only the last test injects a fault.
  dos_test::FaultyFiles faults_;
};

// The records are added as Jones, Cole, Hart and come out as Cole, Hart, Jones, so labels follow
// the listing's name order and not the order of entry.
TEST_F(LabelsTest, ThreeFullLabelsAreEighteenLinesAfterTheSetUpBytes) {
  Add({.title = "Mr.",
       .first = "Joseph Q.",
       .last = "Jones",
       .position = "President",
       .organization = "X Widget Corp",
       .address1 = "Suite 007",
       .address2 = "11 1St. Ave.",
       .city = "Bedford",
       .state = "PA",
       .country = "USA",
       .zip = "15522"});
  Add({.title = "Dr.",
       .first = "Ann",
       .last = "Cole",
       .position = "Dean",
       .organization = "State College",
       .address1 = "1 Main St.",
       .address2 = "Room 4",
       .city = "Altoona",
       .state = "PA",
       .country = "USA",
       .zip = "16601"});
  Add({.title = "Ms.",
       .first = "Eve",
       .last = "Hart",
       .position = "Buyer",
       .organization = "Hart & Co",
       .address1 = "9 Elm",
       .address2 = "Apt 2",
       .city = "Erie",
       .state = "PA",
       .country = "USA",
       .zip = "16501"});
  Print();
  // Each full label has five lines of text behind a two-blank margin and one empty line, so three
  // labels make 18 lines.
  EXPECT_EQ(Printed(), kSetup +
                           "  Dr. Ann Cole\r\n  Dean State College\r\n  1 Main St. Room 4\r\n"
                           "  Altoona PA USA\r\n  16601\r\n\r\n"
                           "  Ms. Eve Hart\r\n  Buyer Hart & Co\r\n  9 Elm Apt 2\r\n"
                           "  Erie PA USA\r\n  16501\r\n\r\n"
                           "  Mr. Joseph Q. Jones\r\n  President X Widget Corp\r\n"
                           "  Suite 007 11 1St. Ave.\r\n  Bedford PA USA\r\n  15522\r\n\r\n");
  // The count is right-aligned in seven columns, 10 to 16, which puts the digit in column 16. That
  // is the cell checked for 0x70 below, and column 18 is the first letter of RECORDS.
  EXPECT_EQ(console_->TextAt(13, 1, 24), "PRINTED        3 RECORDS");
  EXPECT_EQ(console_->AttrAt(1, 13), 0x0A);
  EXPECT_EQ(console_->AttrAt(16, 13), 0x70);
  EXPECT_EQ(console_->AttrAt(18, 13), 0x0C);
  EXPECT_EQ(console_->TextAt(11, 1, 29), "PRESS \"Esc\" TO ABORT PRINTING");
}

// Every case prints a listing of one record on a new LPT1, so the expected text is that record's
// label and nothing else.
TEST_F(LabelsTest, LabelLinesOneRecordAtATime) {
  struct Case {
    Fields fields;
    std::string label;  // empty: no label at all
  };
  // The name line is always there, and empty parts keep their blanks: with no title or first name,
  // Deven follows four. The position and address lines vanish when both halves are empty, and the
  // blank between the halves goes with the first one, hence "Clerk " but "Acme". An empty city
  // line is still printed if there is a ZIP. Empty lines fill each label up to six. With neither
  // city nor ZIP there is no label.
  const Case cases[] = {
      {{.first = "Mary", .last = "Smith", .city = "Leeds"},
       "   Mary Smith\r\n  Leeds  \r\n\r\n\r\n\r\n\r\n"},
      {{.city = "London", .zip = "SW1A 1AA"}, "    \r\n  London  \r\n  SW1A 1AA\r\n\r\n\r\n\r\n"},
      {{.last = "Deven", .address2 = "419 S. Deven St.", .zip = "15522"},
       "    Deven\r\n  419 S. Deven St.\r\n    \r\n  15522\r\n\r\n\r\n"},
      {{.last = "Deven", .address1 = "Box 9", .zip = "15522"},
       "    Deven\r\n  Box 9 \r\n    \r\n  15522\r\n\r\n\r\n"},
      {{.last = "Lee", .position = "Clerk", .city = "Erie"},
       "    Lee\r\n  Clerk \r\n  Erie  \r\n\r\n\r\n\r\n"},
      {{.last = "Lee", .organization = "Acme", .city = "Erie"},
       "    Lee\r\n  Acme\r\n  Erie  \r\n\r\n\r\n\r\n"},
      // Longer than 48 characters after the margin: the first 50 are printed.
      {{.last = "Long",
        .position = std::string(30, 'p'),
        .organization = std::string(40, 'o'),
        .city = "Erie"},
       "    Long\r\n  " + std::string(30, 'p') + " " + std::string(17, 'o') + "\r\n  Erie  \r\n" +
           "\r\n\r\n\r\n"},
      // Exactly 50: printed whole; one more and the last (a blank) is cut.
      {{.last = "Exact", .city = std::string(25, 'c'), .state = std::string(21, 's')},
       "    Exact\r\n  " + std::string(25, 'c') + " " + std::string(21, 's') + " \r\n" +
           "\r\n\r\n\r\n\r\n"},
      {{.last = "Exact", .city = std::string(25, 'c'), .state = std::string(22, 's')},
       "    Exact\r\n  " + std::string(25, 'c') + " " + std::string(22, 's') + "\r\n" +
           "\r\n\r\n\r\n\r\n"},
      {{.last = "Nowhere", .address1 = "1 Road", .state = "PA", .country = "USA"}, ""},
      {{}, ""},
  };
  console_->RecordWrites(true);
  for (const Case& c : cases) {
    // The recording grows over all cases, so the search for the count starts where this case
    // began.
    size_t writes_before = console_->Writes().size();
    engine::DataRef ref = Add(c.fields);
    // Erasing, closing and opening again give each case an empty LPT1. Without this, labels of
    // earlier cases would be in the text compared.
    dos::Erase("LPT1");
    dos::ClosePrinter(session_->printer.device);
    output::OpenPrinterAtEntry(session_->printer);
    Print();
    EXPECT_EQ(Printed(), c.label.empty() ? kSetup : kSetup + c.label) << c.fields.last;
    bool counted = false;
    for (size_t i = writes_before; i < console_->Writes().size(); ++i) {
      // The count is compared as a whole write, seven characters wide. A record without a label
      // must not be counted.
      counted |= console_->Writes()[i].text == "      1";
    }
    EXPECT_EQ(counted, !c.label.empty()) << c.fields.last;
    // The record is removed again, so that the next case lists only its own.
    Unseed(ref);
  }
}

// A label once begun is finished: Esc is acted on between labels, so the fifth is complete and the
// sixth is never started.
TEST_F(LabelsTest, EscDuringTheFifthLabelEndsTheRunAfterIt) {
  for (char c = 'A'; c <= 'H'; ++c) Add({.last = std::string(1, c) + "ee", .city = "Erie"});
  paced_->held = 4;  // Esc arrives while the fifth label prints
  // Esc stops the run, x is ignored at the prompt that follows, and the space answers it. The
  // queue must be empty at the end.
  console_->PushText("\x1Bx ");
  console_->RecordWrites(true);
  Print();
  // The question mark stands at index 4, after the margin and the two blanks for the missing title
  // and first name; the loop puts each letter there.
  std::string one = "    ?ee\r\n  Erie  \r\n\r\n\r\n\r\n\r\n";
  std::string expected = kSetup;
  for (char c = 'A'; c <= 'E'; ++c) {
    one[4] = c;
    expected += one;
  }
  EXPECT_EQ(Printed(), expected);
  EXPECT_TRUE(console_->WasWritten("      5"));
  EXPECT_FALSE(console_->WasWritten("      6"));
  EXPECT_TRUE(console_->WasWritten("PRINTER WILL CONTINUE PRINTING UNTIL PRINTER MEMORY IS CLEAR"));
  EXPECT_TRUE(console_->WasWritten("SHUT OFF PRINTER TO STOP PRINTING AND CLEAR PRINTER MEMORY"));
  EXPECT_TRUE(console_->WasWritten("Press SPACE BAR to continue..."));
  EXPECT_EQ(console_->PendingInput(), 0u);
}

TEST_F(LabelsTest, OtherKeysBetweenLabelsAreDropped) {
  for (char c = 'A'; c <= 'C'; ++c) Add({.last = std::string(1, c) + "ee", .city = "Erie"});
  console_->PushText("abc");
  console_->PushExtended(con::scan::kF1);
  Print();
  std::string printed = Printed();
  // Three labels of six lines give 18, and the set-up bytes contain no line feed to upset the
  // count.
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 18);
  EXPECT_EQ(console_->PendingInput(), 0u);
}

TEST_F(LabelsTest, EveryPrinterStatus) {
  Add({.last = "Lee", .city = "Erie"});
  struct Case {
    uint8_t status;
    std::string line;
    std::string second;
  };
  const std::string connect = "TO PARALLEL PORT (LPT1)?  IF NOT, PRESS \"Esc\"";
  // Several status values share one message. A value the check does not know is reported by its
  // decimal number, 0xFF as #255, and only then is a second line written.
  const Case cases[] = {
      {0x08, "PRINTER IS OFF LINE", ""},
      {0x18, "PRINTER IS OFF LINE", ""},
      {0x04, "PRINTER IS OUT OF PAPER", ""},
      {0x28, "PRINTER IS OUT OF PAPER", ""},
      {0x38, "PRINTER IS OUT OF PAPER", ""},
      {0x88, "PRINTER IS TURNED OFF", ""},
      {0xC8, "PRINTER IS TURNED OFF", ""},
      {0x30, "PRINTER IS NOT CONNECTED", ""},
      {0x01, "UNKNOWN PRINTER ERROR #1 IS PRINTER CONNECTED ", connect},
      {0x00, "UNKNOWN PRINTER ERROR #0 IS PRINTER CONNECTED ", connect},
      {0xFF, "UNKNOWN PRINTER ERROR #255 IS PRINTER CONNECTED ", connect},
  };
  for (const Case& c : cases) {
    dos::SetFixedPrinterStatus({c.status});
    // The check waits for a key after a fault, and none is queued, so the call ends there with the
    // message still on the screen.
    PrintUntilPrompt();
    EXPECT_EQ(console_->TextAt(8, 1, 25), "PRINTER TEST RESULTS ARE:");
    EXPECT_EQ(console_->AttrAt(1, 8), 0x0C);
    // The result starts in column 27, after the 25 characters of the heading and one blank.
    EXPECT_EQ(console_->TextAt(8, 27, 26 + static_cast<int>(c.line.size())), c.line);
    EXPECT_EQ(console_->AttrAt(27, 8), 0x0F);
    if (!c.second.empty()) {
      EXPECT_EQ(console_->TextAt(9, 27, 26 + static_cast<int>(c.second.size())), c.second);
    }
    EXPECT_EQ(console_->TextAt(12, 10, 52), "CORRECT PRINTER FAULT THEN PRESS ANY KEY OR");
    EXPECT_EQ(console_->TextAt(14, 10, 38), "\"Esc\" TO ABORT LABEL PRINTING");
    // The braces turn the status into an int, since a uint8_t would be shown as a character in the
    // failure message.
    EXPECT_EQ(Printed(), "") << int{c.status};  // nothing sent, not even the set-up
  }
}

// The record carries mark X and the scope asks for Q, so nothing is listed and no label is
// printed.
TEST_F(LabelsTest, ReadyStatusesPrintAtOnce) {
  Add({.last = "Lee", .city = "Erie", .mark = "X"});
  session_->listing.scope = 'F';
  session_->listing.scope_value.Assign("Q");  // an empty listing keeps the check on screen
  for (uint8_t status : {uint8_t{0x90}, uint8_t{0x10}}) {
    dos::SetFixedPrinterStatus({status});
    Print();
    EXPECT_EQ(console_->TextAt(8, 1, 28), "PRINTER TEST RESULTS ARE: OK");
    // Row 12 holds the prompt after a fault, so blanks there show that the check passed without
    // asking.
    EXPECT_EQ(console_->TextAt(12, 10, 20), std::string(11, ' '));
  }
  EXPECT_EQ(Printed(), kSetup + kSetup);  // the set-up goes out on every run
}

TEST_F(LabelsTest, AKeyChecksAgainAndEscAtThePromptSendsNothing) {
  Add({.last = "Lee", .city = "Erie"});
  // An unknown status, then not connected: row 8 is written afresh, the
  // second line of the earlier message stays.
  dos::SetFixedPrinterStatus({0x01, 0x30});
  // One key makes the check read the next status in the list.
  console_->PushText("x");
  PrintUntilPrompt();
  EXPECT_EQ(console_->TextAt(8, 1, 50), "PRINTER TEST RESULTS ARE: PRINTER IS NOT CONNECTED");
  // The unknown-error text ran to column 72 and the new one ends at 50, so the rest of the row
  // must have been cleared.
  EXPECT_EQ(console_->TextAt(8, 51, 80), std::string(30, ' '));
  EXPECT_EQ(console_->TextAt(9, 27, 42), "TO PARALLEL PORT");

  // Two faults and then a ready status: x leads to the second check and F1 to the third. If F1
  // counted as two keys, its second half would be left over.
  dos::SetFixedPrinterStatus({0x30, 0x30, 0x90});
  console_->PushText("x");
  console_->PushExtended(con::scan::kF1);  // a whole extended key is one key
  Print();
  EXPECT_EQ(Printed(), kSetup + "    Lee\r\n  Erie  \r\n\r\n\r\n\r\n\r\n");

  dos::Erase("LPT1");
  dos::ClosePrinter(session_->printer.device);
  output::OpenPrinterAtEntry(session_->printer);
  dos::SetFixedPrinterStatus({0x30});
  console_->PushKey(0x1B);
  Print();
  // Esc ends the run before the set-up bytes go out, so the new file stays empty.
  EXPECT_EQ(Printed(), "");
  EXPECT_EQ(console_->PendingInput(), 0u);
}

TEST_F(LabelsTest, AFailingPrinterWriteEndsTheProgram) {
  Add({.last = "Lee", .city = "Erie"});
  // The statement runs in a child process, which takes the fault and the exit with it and leaves
  // the test program running. The exit code and the message on the error stream must both match;
  // the pattern is a regular expression, hence the escaped full stop.
  EXPECT_EXIT(
      {
        faults_.Inject(dos_test::FileOp::kWrite, dos::kDiskWriteError);
        Print();
      },
      ::testing::ExitedWithCode(dos::kDiskWriteError), "Runtime error 101 at LPT1\\.");
}

}  // namespace
