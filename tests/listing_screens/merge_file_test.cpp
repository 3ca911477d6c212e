// Merge files in both layouts byte for byte, the whole merge run on the
// screen, and its end: MERGEIT.BAT in the conversion form inside a
// word-processor directory, the return form when the conversion is
// declined, and the manual message with no batch left elsewhere.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "jobs/merge_writer.h"
#include "listing_screens/merge_batch.h"
#include "listing_screens/merge_screen.h"
#include "platform/dos_files.h"
#include "platform/process_exit.h"
#include "tests/support/output_fixture.h"

namespace {

using output_tests::Fields;
using output_tests::RecordOf;

// The second address lines, country, home, fax and remarks stay unset, so this one record shows
// both filled and empty positions in each layout. The run tests below add it to a real list and
// compare the file on disk with the two constants that follow.
const Fields kJones = {.title = "Mr.",
                       .first = "Joseph Q.",
                       .last = "Jones",
                       .salutation = "Joe",
                       .position = "President",
                       .organization = "X Widget Corp",
                       .city = "Bedford",
                       .state = "PA",
                       .zip = "15522",
                       .office_area = "814",
                       .office_number = "623-0000"};

// Eleven quoted fields, always present even when empty: name, position with organization, two
// address lines, city with state and country, zip, office, home, fax, remarks, salutation.
// "Bedford PA " ends in a blank because the separator before the country is written although the
// country is empty.
const std::string kJonesDelimited =
    "\"Mr. Joseph Q. Jones\",\"President, X Widget Corp\",\"\",\"\",\"Bedford PA \",\"15522\","
    "\"(814) 623-0000\",\"\",\"\",\"\",\"Joe\"\r\n";
// The same eleven values, one to a line, each ended by \x12 and CR LF; the last has \x05 between
// them, which ends the record. Phones lose their parentheses here. When editing, remember that a
// hex escape swallows every hex digit after it, so text starting with 0-9 or A-F cannot directly
// follow \x12 in the same literal.
const std::string kJonesWordPerfect =
    "Mr. Joseph Q. Jones\x12\r\nPresident, X Widget Corp\x12\r\n\x12\r\n\x12\r\n"
    "Bedford PA \x12\r\n15522\x12\r\n814 623-0000\x12\r\n\x12\r\n\x12\r\n\x12\r\n"
    "Joe\x12\x05\r\n";

TEST(MergeLayoutTest, JosephQJonesInBothLayouts) {
  records::AddressRecord jones = RecordOf(kJones);
  EXPECT_EQ(output::DelimitedRecordText(jones), kJonesDelimited);
  EXPECT_EQ(output::WordPerfectRecordText(jones), kJonesWordPerfect);
}

// The combined fields, one record at a time: (delimited fields, WordPerfect
// lines), each without its quotes or its field end.
TEST(MergeLayoutTest, CombinedFieldsKeepTheirSeparators) {
  // Both vectors need all eleven entries in field order. The loop below builds its expected text
  // from however many there are, so a short row fails the comparison instead of being filled up
  // with empties.
  struct Case {
    Fields fields;
    std::vector<std::string> delimited;     // the eleven fields
    std::vector<std::string> word_perfect;  // the eleven lines
  };
  // The layouts differ in what they do with missing parts. Delimited names keep both separators: a
  // last name alone gives "  Jones", and a missing area code gives "(   ) 623-0000". WordPerfect
  // names drop leading blanks, giving "Jones", but keep inner and trailing ones, as in "Dr.  Who"
  // and "Cher "; a missing area code leaves just the number. A name or phone with no parts at all
  // is empty in both.
  const Case cases[] = {
      // Office number without area code; home without fax; fax without home.
      {{.office_number = "623-0000", .home_area = "412", .home_number = "555-1212"},
       {"", "", "", "", "", "", "(   ) 623-0000", "(412) 555-1212", "", "", ""},
       {"", "", "", "", "", "", "623-0000", "412 555-1212", "", "", ""}},
      {{.fax_area = "814", .fax_number = "623-9999"},
       {"", "", "", "", "", "", "", "", "(814) 623-9999", "", ""},
       {"", "", "", "", "", "", "", "", "814 623-9999", "", ""}},
      {{.office_area = "814"},
       {"", "", "", "", "", "", "(814) ", "", "", "", ""},
       {"", "", "", "", "", "", "814 ", "", "", "", ""}},
      // Names: no title; a title but no first name; a first name alone.
      {{.first = "Mary", .last = "Smith"},
       {" Mary Smith", "", "", "", "", "", "", "", "", "", ""},
       {"Mary Smith", "", "", "", "", "", "", "", "", "", ""}},
      {{.title = "Dr.", .last = "Who"},
       {"Dr.  Who", "", "", "", "", "", "", "", "", "", ""},
       {"Dr.  Who", "", "", "", "", "", "", "", "", "", ""}},
      {{.first = "Cher"},
       {" Cher ", "", "", "", "", "", "", "", "", "", ""},
       {"Cher ", "", "", "", "", "", "", "", "", "", ""}},
      {{.last = "Jones"},
       {"  Jones", "", "", "", "", "", "", "", "", "", ""},
       {"Jones", "", "", "", "", "", "", "", "", "", ""}},
      // Position without organization; country alone; blanks are text.
      {{.position = "Clerk", .country = "Canada", .remarks = " "},
       {"", "Clerk, ", "", "", "  Canada", "", "", "", "", " ", ""},
       {"", "Clerk, ", "", "", "  Canada", "", "", "", "", " ", ""}},
      {{.salutation = "Sir", .address1 = "Suite 7", .address2 = "1 Main"},
       {"", "", "Suite 7", "1 Main", "", "", "", "", "", "", "Sir"},
       {"", "", "Suite 7", "1 Main", "", "", "", "", "", "", "Sir"}},
  };
  for (const Case& c : cases) {
    std::string delimited;
    for (size_t i = 0; i < c.delimited.size(); ++i) {
      // The comma goes before each field but the first, so none trails at the end of the record.
      delimited += (i ? ",\"" : "\"") + c.delimited[i] + "\"";
    }
    delimited += "\r\n";
    std::string word_perfect;
    for (size_t i = 0; i < c.word_perfect.size(); ++i) {
      // Only the last line takes \x05; with eleven lines that is the one at i = 10, the
      // salutation.
      word_perfect +=
          c.word_perfect[i] + (i + 1 < c.word_perfect.size() ? "\x12\r\n" : "\x12\x05\r\n");
    }
    records::AddressRecord record = RecordOf(c.fields);
    EXPECT_EQ(output::DelimitedRecordText(record), delimited);
    EXPECT_EQ(output::WordPerfectRecordText(record), word_perfect);
  }
}

TEST(MergeBatchTest, WordPerfectDirectoryTest) {
  // The name must come first in the path, directly after the leading slash, and in capitals.
  // Directories below it pass too, but the same name deeper down, as in "/OFFICE/WP51", does not.
  const std::pair<std::string, bool> cases[] = {
      {"/WP51", true},  {"/WP50/LETTERS", true}, {"/WP51/MERGE", true},
      {"/WP5", false},  {"/OFFICE/WP51", false}, {"/", false},
      {"", false},      {"/wp51", false},        {"/home/WP51", false},
      {"/WP52", false}, {"WP51", false},
  };
  for (const auto& [dir, passes] : cases) {
    EXPECT_EQ(output::InWordPerfectDirectory(dir), passes) << dir;
  }
}

TEST(MergeBatchTest, OnlyPlainNamesGoOnABatchLine) {
  EXPECT_TRUE(output::SafeOnBatchLine("/WP51\\MERGE\\SMITHCO.MRG"));
  EXPECT_TRUE(output::SafeOnBatchLine("/WP50/LETTERS/a-b_c.d\\MERGE\\X.MRG"));
  // Each of these would change what the batch line means: a blank splits the argument, the signs &
  // | < > ^ % and the quote are special to the command interpreter, and CR LF would start a second
  // command. Letters outside ASCII and an empty path are refused as well.
  for (std::string bad : {"/WP51/a b\\MERGE\\X.MRG", "/WP51/a&del\\MERGE\\X.MRG",
                          "/WP51/%PATH%\\MERGE\\X.MRG", "/WP51/a|b", "/WP51/a>b", "/WP51/a<b",
                          "/WP51/a^b", "/WP51/a\"b", "/WP51/a\r\nDEL *.*", "/WP51/\xE9t\xE9", ""}) {
    EXPECT_FALSE(output::SafeOnBatchLine(bad)) << bad;
  }
}

class MergeRunTest : public output_tests::OutputTest {
 protected:
  std::string MergeFile() const { return ReadFile("MERGE/POSTROLL.MRG"); }
};

TEST_F(MergeRunTest, DelimitedRunOutsideAWordPerfectDirectory) {
  Add(kJones);
  Add({.first = "Ann", .last = "Cole", .city = "Erie"});
  // An old batch is planted so that its absence at the end proves the run deletes it.
  std::ofstream(dir_ / "MERGEIT.BAT") << "old";
  session_->listing.merge_format = output::MergeFormat::kAsciiDelimited;
  console_->RecordWrites(true);
  console_->PushText("y");   // convert: outside a word-processor directory, the manual message
  // The x is there to show that other keys are taken and ignored at the prompt. The check for no
  // pending input at the end proves both keys were read.
  console_->PushText("x ");  // the space bar
  output::WriteMergeFile(*console_, session_->screen, session_->store, session_->record,
                         session_->listing);

  // Jones was added first but Cole comes first in the file, since the run follows the name order
  // and not the order of entry.
  EXPECT_EQ(MergeFile(),
            "\" Ann Cole\",\"\",\"\",\"\",\"Erie  \",\"\",\"\",\"\",\"\",\"\",\"\"\r\n" +
                kJonesDelimited);
  EXPECT_FALSE(Exists("MERGEIT.BAT"));  // deleted at the start, none written since
  std::string name = dir_.string() + "\\MERGE\\POSTROLL.MRG";
  // TextAt takes the row and then the first and last column, while AttrAt takes the column before
  // the row. Columns 10 to 80 hold 71 characters, so a long path is cut there. The label is 30
  // characters long, which puts the start of the name, with its own attribute, at column 40.
  EXPECT_EQ(console_->TextAt(5, 10, 80), ("Creating/Updating MERGE file: " + name).substr(0, 71));
  EXPECT_EQ(console_->AttrAt(10, 5), 0x0C);
  EXPECT_EQ(console_->AttrAt(40, 5), 0x70);
  EXPECT_EQ(console_->TextAt(6, 10, 24), "in ASCII format");
  EXPECT_EQ(console_->TextAt(13, 10, 57), "Writing Merge Finished -       2 Records written");
  // The count is right-aligned in seven columns. "Writing Merge Finished - " takes 25 columns from
  // column 10, so the number's field starts at 35, and its attribute covers the padding too.
  EXPECT_EQ(console_->AttrAt(35, 13), 0x70);
  // The manual message stayed above the prompt until the space bar.
  EXPECT_TRUE(console_->WasWritten(
      "IF YOU ARE USING WORDPERFECT 5.0/5.1 SEE MANUAL BEFORE USING MERGE FILE"));
  EXPECT_EQ(console_->TextAt(21, 1, 80), std::string(80, ' '));  // cleared afterwards
  EXPECT_EQ(console_->PendingInput(), 0u);
}

TEST_F(MergeRunTest, TheManualMessageStaysAboveTheSpaceBarPrompt) {
  Add(kJones);
  session_->listing.merge_format = output::MergeFormat::kWordPerfect;
  console_->RecordWrites(true);
  // No key is queued, so the first wait for one throws and leaves the screen as it was at that
  // moment. This layout goes straight to the message without the conversion question; otherwise
  // the throw would come at the question.
  EXPECT_THROW(output::WriteMergeFile(*console_, session_->screen, session_->store,
                                      session_->record, session_->listing),
               con::ScriptExhausted);
  EXPECT_EQ(console_->TextAt(20, 4, 74),
            "IF YOU ARE USING WORDPERFECT 5.0/5.1 SEE MANUAL BEFORE USING MERGE FILE");
  EXPECT_EQ(console_->AttrAt(4, 20), 0x70);
  EXPECT_EQ(console_->TextAt(21, 25, 54), "Press SPACE BAR to continue...");
  EXPECT_EQ(console_->AttrAt(25, 21), 0xF4);
  // The file can already be read in full while the prompt waits, so it was written out before the
  // message appeared.
  EXPECT_EQ(MergeFile(), kJonesWordPerfect);
  EXPECT_TRUE(console_->WasWritten("WordPerfect Format"));
}

TEST_F(MergeRunTest, AnEmptyListingGivesAnEmptyFileAndTheQuestionAsUsual) {
  Add(kJones);
  session_->listing.scope = 'Z';
  // The only record has zip 15522, so this scope selects nothing.
  session_->listing.scope_value.Assign("99999");
  EXPECT_THROW(output::WriteMergeFile(*console_, session_->screen, session_->store,
                                      session_->record, session_->listing),
               con::ScriptExhausted);
  EXPECT_TRUE(Exists("MERGE/POSTROLL.MRG"));
  EXPECT_EQ(MergeFile(), "");
  // With no record written, the words "Writing Merge" never appear and their 14 columns stay
  // blank.
  EXPECT_EQ(console_->TextAt(13, 10, 57), "              Finished -       0 Records written");
  EXPECT_EQ(console_->TextAt(21, 23, 55), "CONVERT TO WORDPERFECT FILE [Y]/N");
  EXPECT_EQ(console_->AttrAt(23, 21), 0x70);
}

TEST_F(MergeRunTest, ASecondRunReplacesTheFile) {
  engine::DataRef jones = Add(kJones);
  Add({.last = "Cole", .city = "Erie"});
  session_->listing.merge_format = output::MergeFormat::kWordPerfect;
  // One space bar per run is enough, because the WordPerfect layout asks no conversion question.
  console_->PushText(" ");
  output::WriteMergeFile(*console_, session_->screen, session_->store, session_->record,
                         session_->listing);
  // With Jones gone from the list, any trace of him in the file after the second run would mean it
  // had been appended to or only partly overwritten.
  Unseed(jones);
  console_->PushText(" ");
  output::WriteMergeFile(*console_, session_->screen, session_->store, session_->record,
                         session_->listing);
  EXPECT_EQ(MergeFile(),
            "Cole\x12\r\n\x12\r\n\x12\r\n\x12\r\nErie  \x12\r\n\x12\r\n\x12\r\n"
            "\x12\r\n\x12\r\n\x12\r\n\x12\x05\r\n");
}

TEST_F(MergeRunTest, DecliningTheConversionWritesTheReturnFormAndEnds) {
  Add(kJones);
  console_->PushText("n");
  // The run ends the program, so it happens in a child process. Files the child writes are visible
  // here afterwards, but its changes to the console and session are not. The merge format is left
  // at its default, the delimited one, which is what brings up the question.
  EXPECT_EXIT(output::WriteMergeFile(*console_, session_->screen, session_->store, session_->record,
                                     session_->listing),
              ::testing::ExitedWithCode(0), "");
  std::string batch = ReadFile("MERGEIT.BAT");
  EXPECT_EQ(batch,
            "ECHO OFF>NUL\r\nCLS\r\nECHO RETURNING TO TABRACK SYSTEM\r\n"
            "IF EXIST POSTROLL.EXE REN POSTROLL.EXE POSTROLL.OVR\r\nWPSTART\r\n");
  // The lines are 14, 5, 34, 53 and 9 bytes with their CR LF, which makes 115: nothing follows the
  // last line, not even an end-of-file byte.
  EXPECT_EQ(batch.size(), 115u);
  EXPECT_EQ(MergeFile(), kJonesDelimited);
  ExpectSound();
}

TEST_F(MergeRunTest, ConversionFormInAWordPerfectDirectory) {
  // The directory and the merge file's path are given directly, so the test does not depend on
  // where it runs. The batch itself still goes to the test's own directory, and the named merge
  // file is never created.
  output::MergeRun run{"/WP51", "/WP51\\MERGE\\SMITHCO.MRG"};
  EXPECT_EXIT(output::ConvertMergeFile(*console_, session_->screen, session_->store.list, run),
              ::testing::ExitedWithCode(0), "");
  // The conversion form is the return form with two lines put in after CLS. The /M follows the
  // file name without a blank.
  EXPECT_EQ(ReadFile("MERGEIT.BAT"),
            "ECHO OFF>NUL\r\nCLS\r\nECHO CONVERTING MERGE FILE TO WORDPERFECT - WAIT ONE\r\n"
            "WP /WP51\\MERGE\\SMITHCO.MRG/M SAVEQUIT\r\nECHO RETURNING TO TABRACK SYSTEM\r\n"
            "IF EXIST POSTROLL.EXE REN POSTROLL.EXE POSTROLL.OVR\r\nWPSTART\r\n");
}

TEST_F(MergeRunTest, ConversionShowsItsMessageWaitsASecondAndClearsTheScreen) {
  output::MergeRun run{"/WP50/LETTERS", "/WP50/LETTERS\\MERGE\\SMITHCO.MRG"};
  console_->RecordWrites(true);
  // What the screen went through, told by an exit handler of the child that
  // ends (registered there, so that no later test meets it).
  auto report = [this] {
    bool said = console_->WasWritten("Converting Merge File to WP50 or WP51 Format");
    std::fprintf(stderr, "said=%d waited=%lld cleared=%d\n", said,
                 static_cast<long long>(console_->NowMs()),
                 console_->TextAt(20, 1, 80) == std::string(80, ' '));
  };
  EXPECT_EXIT(
      {
        platform::AtProgramExit(report);
        output::ConvertMergeFile(*console_, session_->screen, session_->store.list, run);
      },
      ::testing::ExitedWithCode(0), "said=1 waited=1000 cleared=1");
  EXPECT_NE(ReadFile("MERGEIT.BAT").find("WP /WP50/LETTERS\\MERGE\\SMITHCO.MRG/M SAVEQUIT\r\n"),
            std::string::npos);
}

TEST_F(MergeRunTest, AWordPerfectDirectoryWithAnUnsafeNameGetsTheManualMessage) {
  // This directory passes the WordPerfect test by its first name, but the & keeps the path off a
  // batch line. The call therefore returns to its caller instead of ending the program, and needs
  // no child process.
  output::MergeRun run{"/WP51/a&b", "/WP51/a&b\\MERGE\\SMITHCO.MRG"};
  console_->RecordWrites(true);
  console_->PushText(" ");
  output::ConvertMergeFile(*console_, session_->screen, session_->store.list, run);
  EXPECT_FALSE(Exists("MERGEIT.BAT"));
  EXPECT_TRUE(console_->WasWritten(
      "IF YOU ARE USING WORDPERFECT 5.0/5.1 SEE MANUAL BEFORE USING MERGE FILE"));
}

// Both batch ends close the list before the program ends, with a record
// added since the last flush: no open marker stays behind, and the next start
// finds the record and nothing to repair.
TEST_F(MergeRunTest, BothBatchEndsCloseTheListFirst) {
  struct Case {
    const char* end;
    // The lambdas read console_ and session_ through the fixture when they are called, so the
    // second case works on the objects the loop has put in place after the first.
    std::function<void()> run;
    const char* batch_line;  // one line of the batch it leaves
  };
  const Case cases[] = {
      {"conversion declined",
       [&] {
         console_->PushText("n");
         output::WriteMergeFile(*console_, session_->screen, session_->store, session_->record,
                                session_->listing);
       },
       "ECHO RETURNING TO TABRACK SYSTEM\r\n"},
      {"conversion",
       [&] {
         output::MergeRun run{"/WP51", "/WP51\\MERGE\\POSTROLL.MRG"};
         output::ConvertMergeFile(*console_, session_->screen, session_->store.list, run);
       },
       "WP /WP51\\MERGE\\POSTROLL.MRG/M SAVEQUIT\r\n"},
  };
  int32_t records = 0;
  for (const Case& c : cases) {
    // Leaving out the flush keeps the record pending and the open marker on disk, which the next
    // assertion confirms. Without that the later checks would prove nothing. The number in the
    // name keeps the records distinct: Cole0, then Cole1.
    Add(RecordOf({.last = "Cole" + std::to_string(records)}), /*flush=*/false);
    ++records;
    ASSERT_TRUE(Exists("POSTROLL/POSTROLL.OPN")) << c.end;
    EXPECT_EXIT(c.run(), ::testing::ExitedWithCode(0), "") << c.end;
    EXPECT_FALSE(Exists("POSTROLL/POSTROLL.OPN")) << c.end;
    EXPECT_NE(ReadFile("MERGEIT.BAT").find(c.batch_line), std::string::npos) << c.end;

    // The next start, in a program of its own; this one's handles just go.
    store::ListFileSet& list = session_->store.list;
    // The child has closed the list on disk, but this process still holds the state from before.
    // Closing the bare handles, and not the list through CloseListFiles, keeps that older state
    // from being written over the child's work.
    for (engine::RecordFile* f : {&list.data, &list.name.File, &list.zip.File, &list.mark.File,
                                  &list.office.File, &list.home.File}) {
      dos::Close(f->Handle);
    }
    dos::ClosePrinter(session_->printer.device);
    session_ = std::make_unique<shell::SessionState>();
    engine::EngineStartUp();
    console_ = std::make_unique<con::VirtualConsole>();
    // Recording has to be on before Start, since a repair message would be written while the list
    // is being opened.
    console_->RecordWrites(true);
    Start();
    output::OpenPrinterAtEntry(session_->printer);
    EXPECT_FALSE(
        console_->WasWritten("THE LIST WAS NOT CLOSED - IT HAS BEEN REPAIRED FROM ITS DATA FILE"))
        << c.end;
    // The list carries over from one case to the next, so the count is 1 after the first and 2
    // after the second.
    EXPECT_EQ(engine::LiveRecs(session_->store.list.data), records) << c.end;
    ExpectSound();
  }
}

TEST_F(MergeRunTest, AMissingMergeDirectoryEndsTheProgram) {
  Add(kJones);
  // The directory goes only after the record is in, so the failure comes from creating the merge
  // file and not from the list. The exit code and the message on stderr both carry the error
  // number 2.
  std::filesystem::remove_all(dir_ / "MERGE");
  EXPECT_EXIT(output::WriteMergeFile(*console_, session_->screen, session_->store, session_->record,
                                     session_->listing),
              ::testing::ExitedWithCode(2), "Runtime error 2 at WriteMergeFile\\.");
  // Checked in the parent: the failed run must leave the list's own files intact.
  ExpectSound();
}

}  // namespace
