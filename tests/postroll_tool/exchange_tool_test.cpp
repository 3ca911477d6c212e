// postroll-tool import, export and reindex, run as the program people
// script: into a fresh directory, with the order and scope as options, with a
// named list, and the refusals: bad arguments, a missing file, a line not in
// the format, an unknown list and a directory that POSTROLL holds.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "jobs/list_check.h"
#include "platform/directory_lock.h"
#include "store/catalog.h"
#include "tests/exchange/utf16_text.h"
#include "tests/support/output_fixture.h"
#include "tests/support/tool_run.h"

namespace {

using tool_run::Outcome;
using tool_run::RunCommand;

// Arguments go into the command line as plain text behind the program's path, which the build
// supplies as a macro. A value with a blank therefore has to bring its own quotes, as the text
// scope "zum lowen" does further down.
Outcome Tool(const std::string& arguments) {
  return RunCommand(std::string(POSTROLL_TOOL_BINARY) + " " + arguments);
}

// Lines may stop short of the full record: Ann's ends at the ZIP, field 12, and Bob's at the
// office number, field 14. The tests lean on the differences: Ann comes first in the file but last
// by name and by ZIP, and Bob alone has an office number.
const std::string kTwo =
    "\"Ann\",\"Lee\",\"\",\"\",\"\",\"\",\"\",\"\",\"Erie\",\"\",\"\",\"16501\"\r\n"
    "\"Bob\",\"Abel\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"15522\",\"814\","
    "\"623-0000\"\r\n\x1A";

// Adds to OutputTest what a run of the separate program needs: input files, a soundness check and
// a second list. Files are written under dir_ and the commands name them by bare relative names,
// so both must mean the same directory.
class ExchangeToolTest : public output_tests::OutputTest {
 protected:
  // The base set-up has to come first, since session_ is used right after it. A test that needs
  // the catalog or the data file again opens it itself and closes it before the next run of the
  // program.
  void SetUp() override {
    OutputTest::SetUp();
    store::CloseListFiles(session_->store.list);  // the tool works on the files alone
  }
  // Binary mode matters: the inputs hold CR LF pairs, 0x1A and UTF-16 bytes that must reach the
  // disk unchanged. An existing file is replaced, and empty bytes make an empty file, which is how
  // the .OPN markers are made. The stream is a temporary, so the file is closed before the next
  // statement runs the program.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // Runs the checker inside the test process, not through the program, and shows the first fault
  // when there is one. It is an EXPECT, so a faulty directory does not end the test or the loop
  // over its cases.
  void ExpectSoundDirectory() {
    std::vector<std::string> faults = toolcheck::CheckDirectory(dir_.string());
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
  }
  // A second list in the catalog, with no files yet.
  void AddToCatalog(const std::string& name) {
    store::CatalogState& catalog = session_->store.catalog;
    store::OpenCatalog(catalog);
    // The entry is a buffer kept in the catalog state, so it is cleared before it is filled;
    // otherwise fields not set here could carry values of an entry handled earlier.
    store::ClearCatalogEntry(catalog.entry);
    catalog.entry.Description.Assign("SECOND LIST");
    catalog.entry.DosName.Assign(name);
    store::AddCatalogEntry(catalog);
    // The program opens the same catalog next, so it must be closed here. A catalog left open
    // counts as damage that the next run repairs, as RepairsAtOpenNeedNoScreen shows.
    store::CloseCatalog(catalog);
  }
};

TEST_F(ExchangeToolTest, ImportThenExportInNameOrder) {
  Write("two.asc", kTwo);
  Outcome in = Tool("import two.asc");
  EXPECT_EQ(in.code, 0) << in.output;
  EXPECT_EQ(in.output, "2 records added to POSTROLL\n");
  ExpectSoundDirectory();

  Outcome out = Tool("export");
  EXPECT_EQ(out.code, 0) << out.output;
  // Without --out the file goes to the ASCII directory under the list's name, and the summary
  // gives its whole path. With --out the summary repeats the name as it was typed.
  EXPECT_EQ(out.output, "2 records written to " + dir_.string() + "/ASCII/POSTROLL.ASC\n");
  std::string exported = ReadFile("ASCII/POSTROLL.ASC");
  // 13 characters cover "Bob","Abel", exactly: 5 and 6 with their quotes, and two commas.
  EXPECT_EQ(exported.substr(0, 13), "\"Bob\",\"Abel\",");  // name order: Abel before Lee
  EXPECT_EQ(exported.back(), '\x1A');
  // One line end for each record, so the list's own format has no header row; the closing 0x1A
  // stands after the last line end.
  EXPECT_EQ(std::count(exported.begin(), exported.end(), '\n'), 2);
  // The start date is today's, eight digits where the 19th field stands.
  size_t at = 0;
  // Each pass finds the next quote-comma-quote and steps over its three characters to the first
  // character of the following value. From field 1, 18 passes lead to field 19. Empty values work
  // too, because their closing quote starts the next match.
  for (int i = 0; i < 18; ++i) at = exported.find("\",\"", at) + 3;
  // A separator exactly eight characters on proves the length of the value; the next check proves
  // that it is all digits. The date itself is not compared, so the test does not depend on the day
  // it runs.
  EXPECT_EQ(exported.substr(at + 8, 3), "\",\"");
  EXPECT_EQ(exported.substr(at, 8).find_first_not_of("0123456789"), std::string::npos);
}

TEST_F(ExchangeToolTest, ExportWithOrderAndScope) {
  Write("two.asc", kTwo);
  ASSERT_EQ(Tool("import two.asc").code, 0);
  struct Case {
    std::string options;
    std::vector<std::string> names;  // first names in the file, in order
  };
  // By ZIP, 15522 comes before 16501. An order by telephone also chooses: a record without that
  // number is left out, so office gives Bob alone and home gives nobody, still with exit code 0.
  // Text 5 is found in both ZIPs. Both records come out for mark N although the input gave them no
  // mark.
  const Case cases[] = {
      {"--order zip", {"Bob", "Ann"}},
      {"--order office", {"Bob"}},
      {"--order home", {}},
      {"--scope zip=16501", {"Ann"}},
      {"--order name --scope office=814", {"Bob"}},
      {"--scope mark=n", {"Bob", "Ann"}},  // typed letters count as capitals
      {"--scope mark=X", {}},
      {"--scope all --order name", {"Bob", "Ann"}},
      {"--scope text=ABEL", {"Bob"}},  // any field, case aside
      {"--scope text=erie", {"Ann"}},
      {"--scope text=5", {"Bob", "Ann"}},
      {"--scope text=nobody", {}},
  };
  // The list stays the same through all cases, and each export replaces the file of the one
  // before, so the file read back belongs to the current options.
  for (const Case& c : cases) {
    Outcome out = Tool("export " + c.options);
    EXPECT_EQ(out.code, 0) << c.options << ": " << out.output;
    std::string file = ReadFile("ASCII/POSTROLL.ASC");
    std::vector<std::string> names;
    // Takes the first quoted value of each line: from the opening quote to the next quote, then on
    // to the line end. For "Bob", the quotes stand at 0 and 4 and the value is 3 characters from
    // 1. An empty export holds no quote, so the loop never starts. It relies on first names
    // without quotes inside.
    for (size_t at = 0; (at = file.find('"', at)) != std::string::npos;) {
      size_t end = file.find('"', at + 1);
      names.push_back(file.substr(at + 1, end - at - 1));
      at = file.find('\n', end);
      if (at == std::string::npos) break;
    }
    EXPECT_EQ(names, c.names) << c.options;
  }
}

// --scope text=V: accents aside, and the values of a record's second half
// (an e-mail, a whole value that its field could not hold) too.
TEST_F(ExchangeToolTest, ExportTheRecordsThatHoldAText) {
  // The bytes are UTF-8. The literal for the last name-and-company row is split before the d
  // because a hex escape takes every hex digit that follows: \xB3 and d in one literal would be
  // read as a single escape.
  Write("c.csv",
        "First Name,Last Name,E-mail Address,Company\r\n"
        "Hans,M\xC3\xBCller,hans@example.org,\r\n"
        "Anna,Zimmer,,\"Caf\xC3\xA9 'Zum L\xC3\xB6wen'\"\r\n"
        "Lukasz,Nowak,,\xC5\x81\xC3\xB3"
        "d\xC5\xBA Works\r\n"
        "Tom,Baker,tom@bakery.example,\r\n");
  ASSERT_EQ(Tool("import c.csv").code, 0);
  struct Case {
    std::string text;
    std::vector<std::string> names;  // first names, in name order
  };
  // The quotes round "zum lowen" are for the shell, so that the blank stays inside one argument.
  // The text example stands in two e-mail addresses, and Baker sorts before Müller, hence Tom,
  // Hans. The text bakery.example can match nothing but Tom's address, as his last name has no y.
  const Case cases[] = {
      {"muller", {"Hans"}},         {"\"zum lowen\"", {"Anna"}}, {"LODZ", {"Lukasz"}},
      {"example", {"Tom", "Hans"}}, {"bakery.example", {"Tom"}},
  };
  for (const Case& c : cases) {
    Outcome out = Tool("export --scope text=" + c.text);
    EXPECT_EQ(out.code, 0) << c.text << ": " << out.output;
    std::string file = ReadFile("ASCII/POSTROLL.ASC");
    std::vector<std::string> names;
    for (size_t at = 0; (at = file.find('"', at)) != std::string::npos;) {
      size_t end = file.find('"', at + 1);
      names.push_back(file.substr(at + 1, end - at - 1));
      at = file.find('\n', end);
      if (at == std::string::npos) break;
    }
    EXPECT_EQ(names, c.names) << c.text;
  }
}

TEST_F(ExchangeToolTest, ANamedListFromTheCatalog) {
  // The entry must exist before the import, since --list takes names from the catalog. The list's
  // files do not exist yet; the import makes them.
  AddToCatalog("SECOND");
  Write("two.asc", kTwo);
  // The name is typed in small letters on purpose: it must find the entry SECOND, and the summary
  // must show the catalog's spelling.
  Outcome in = Tool("import two.asc --list second");
  EXPECT_EQ(in.code, 0) << in.output;
  EXPECT_EQ(in.output, "2 records added to SECOND\n");
  EXPECT_EQ(ReadFile("Postroll.def"), "POSTROLL");  // the current list stays
  Outcome out = Tool("export --list SECOND");
  EXPECT_EQ(out.code, 0) << out.output;
  EXPECT_TRUE(Exists("ASCII/SECOND.ASC"));
  ExpectSoundDirectory();

  // An unknown list is exit code 1, a failure found while working; 2 is kept for arguments that
  // make no valid command, as in UsageErrors.
  Outcome unknown = Tool("export --list NOSUCH");
  EXPECT_EQ(unknown.code, 1);
  EXPECT_EQ(unknown.output, "postroll-tool export: no list 'NOSUCH' in the catalog\n");
}

TEST_F(ExchangeToolTest, ImportFailures) {
  Outcome missing = Tool("import nosuch.asc");
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.output.find("cannot open nosuch.asc"), std::string::npos) << missing.output;

  Write("bad.asc", "\"Ann\",\"Lee\"\r\nnot a record\r\n\"Bob\"\r\n");
  Outcome bad = Tool("import bad.asc");
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(bad.output,
            "1 record added to POSTROLL\npostroll-tool import: bad.asc line 2: not in the ASCII "
            "format; the import stopped there\n");
  ExpectSoundDirectory();
}

// A file that cannot be read twice (a pipe), in each format: every record
// comes in, duplicates skipped by searching.
TEST_F(ExchangeToolTest, ImportFromAPipe) {
  Write("two.asc", kTwo);
  Write("two.csv", "Last Name,First Name,ZIP/Postal Code\r\nLee,Ann,16501\r\nLee,Ann,16501\r\n");
  struct Case {
    const char* file;
    const char* options;
    const char* summary;
  };
  // The order matters, as the list is not emptied between cases: the first adds both people, and
  // the later ones then find them there. The CSV rows give no city while Ann's record has Erie,
  // and they still count as duplicates. Standard input has no extension, so the CSV case has to
  // name its format.
  const Case cases[] = {
      {"two.asc", "", "2 records added to POSTROLL\n"},
      {"two.asc", "--skip-duplicates", "0 records added to POSTROLL, 2 duplicates skipped\n"},
      {"two.csv", "--format csv --skip-duplicates",
       "0 records added to POSTROLL, 2 duplicates skipped\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.options);
    // Through cat the program gets a pipe it cannot rewind. The last argument, false, keeps
    // standard error out of the output, so the summary is compared without the line that points to
    // the log. The exit code of a pipeline is that of its last command, here the program.
    Outcome o = tool_run::RunCommand("cat " + (dir_ / c.file).string() + " | " +
                                         POSTROLL_TOOL_BINARY + " import /dev/stdin " + c.options,
                                     false);
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.output, c.summary);
  }
  ExpectSoundDirectory();
}

// The mends of the import: a line without its opening quote, empty lines at
// the end, the export of an empty list, values cut; the summary line and the
// log say what happened.
TEST_F(ExchangeToolTest, ImportSummaryAndLog) {
  struct Case {
    std::string name;
    std::string bytes;
    int code;
    std::string summary;
    std::string first_name;        // of the first record added, when any
    std::vector<std::string> log;  // the log's lines after its first
  };
  const std::string kSummary = " records added to POSTROLL";
  const std::string kOne = "1 record added to POSTROLL";
  // Last Name holds 25 characters. 26 L's lose one and 27 M's lose two, and each value counts
  // once, whatever its loss: 2 values cut. A lone 0x1A is a valid file with no records, so it
  // gives 0 added and exit code 0, not a format error.
  const Case cases[] = {
      {"no opening quote", "Smith\",\"John\",\"\",\"Acme\"\r\n", 0, kOne, "Smith", {kOne}},
      {"empty lines at the end", "\"Ann\"\r\n\r\n\r\n\x1A", 0, kOne, "Ann", {kOne}},
      {"the export of an empty list", "\x1A", 0, "0" + kSummary, "", {"0" + kSummary}},
      {"a value cut",
       "\"Ann\",\"" + std::string(26, 'L') + "\"\r\n\"Bob\",\"" + std::string(27, 'M') + "\"\r\n",
       0,
       "2" + kSummary + ", 2 values cut",
       "Ann",
       {"line 1: Last Name cut: \"" + std::string(26, 'L') + "\" kept as \"" +
            std::string(25, 'L') + "\"",
        "line 2: Last Name cut: \"" + std::string(27, 'M') + "\" kept as \"" +
            std::string(25, 'M') + "\"",
        "2" + kSummary + ", 2 values cut"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the whole directory of the list gives each case an empty one, which the import
    // creates again. Removing the data file alone would not do:
    // AListWhoseRecordsAreGoneIsLeftAlone shows that the program then refuses.
    std::filesystem::remove_all(dir_ / "POSTROLL");
    Write("in.asc", c.bytes);
    Outcome in = Tool("import in.asc");
    EXPECT_EQ(in.code, c.code) << in.output;
    // The last log line is the summary, so more than one line after the heading means that details
    // were logged. Just then does the program add its pointer to the log.
    std::string details =
        c.log.size() > 1 ? "postroll-tool import: the details are in ASCII/IMPORT.LOG\n" : "";
    EXPECT_EQ(in.output, c.summary + "\n" + details);
    std::string log = ReadFile("ASCII/IMPORT.LOG");
    std::vector<std::string> lines;
    // Splits at CR LF and steps 2 over it. Text after the last CR LF would not be collected, so a
    // missing final line end shows up as a missing line.
    for (size_t at = 0, end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2) {
      lines.push_back(log.substr(at, end - at));
    }
    // An ASSERT, because front() and begin() + 1 below need at least one line.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Import of in.asc into POSTROLL");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.log);
    if (!c.first_name.empty()) {
      ASSERT_EQ(Tool("export").code, 0);
      std::string exported = ReadFile("ASCII/POSTROLL.ASC");
      // The 2 is for the quotes: Smith is compared as 7 characters. In the case with cut values
      // Ann is first because the L's sort before the M's.
      EXPECT_EQ(exported.substr(0, c.first_name.size() + 2), "\"" + c.first_name + "\"");
    }
    ExpectSoundDirectory();
  }
}

// CSV and vCard from the command line: the format by extension or option,
// UTF-16, semicolons, tabs and iOS line ends, the summary's counts and the
// columns not used, exports read back by independent readers (Python's csv
// module and vobject), and the duplicates listing.
TEST_F(ExchangeToolTest, ImportFormatsAndTheirSummaries) {
  struct Case {
    std::string name;
    std::string file, bytes, options;
    int code;
    std::string output;
  };
  // One letter is counted as transliterated, not two: the Ł of Łukasz has no place in the list's
  // character set, while the ë of Zoë has one, the byte 0x89 used in
  // ExportsReadByIndependentReaders.
  const std::string kGoogle =
      "First Name,Last Name,E-mail 1 - Value,Phone 1 - Label,Phone 1 - Value\r\n"
      "\xC5\x81ukasz,Nowak,l@example.org,Work,+48 22 123 45 67\r\n"
      "Zo\xC3\xAB,Ng,z@example.org,Home,617-555-0100\r\n";
  const std::string kCard =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nEMAIL:a@example.org\r\nEND:VCARD\r\n";
  const std::string kIosCard =
      "BEGIN:VCARD\r\r\nVERSION:3.0\r\r\nN:Lee;Ann;;;\r\r\nEMAIL:a@example.org\r\r\n"
      "END:VCARD\r\r\n";
  const std::string kUnicodeText =
      "Last Name\tFirst Name\tCity\r\nL\xC3\xA9"
      "e\tAnn\tErie\r\nNg\tZo\xC3\xAB\t\"Erie, PA\"\r\n";
  const std::string kSemicolons =
      "Last Name;First Name;City\r\nLee;Ann;\"Erie; PA\"\r\nNg;Zoe;\r\n";
  using exchange_tests::Order;
  using exchange_tests::Utf16;
  // An option wins over the extension, as x.csv read with --format ascii shows; without an option
  // the extension counts in either case of letters. The pointer to the log appears when something
  // about a row was logged, so a plain import prints one line. The d.csv case must stay last,
  // because the log is read after the loop.
  const Case cases[] = {
      {"CSV by its extension", "g.csv", kGoogle, "", 0,
       "2 records added to POSTROLL, 1 letter transliterated\n"
       "postroll-tool import: the details are in ASCII/IMPORT.LOG\n"},
      {"vCard by its extension, in capitals", "c.VCF", kCard, "", 0,
       "1 record added to POSTROLL\n"},
      {"vCard by the option", "cards.txt", kCard, " --format vcard", 0,
       "1 record added to POSTROLL\n"},
      {"the list's own format by the option", "x.csv", "\"Ann\",\"Lee\"\r\n", " --format ascii", 0,
       "1 record added to POSTROLL\n"},
      {"a CSV file without a known column", "n.csv", "a,b\r\n1,2\r\n", "", 1,
       "0 records added to POSTROLL\n"
       "postroll-tool import: not used: a, b (see ASCII/IMPORT.LOG)\n"
       "postroll-tool import: n.csv line 1: no column of its header row is known\n"},
      {"a spreadsheet's Unicode text: UTF-16LE with its mark, tabs", "u.csv",
       Utf16(kUnicodeText, Order::kLittle, true), "", 0, "2 records added to POSTROLL\n"},
      {"UTF-16BE with its mark, semicolons", "b.csv", Utf16(kSemicolons, Order::kBig, true), "", 0,
       "2 records added to POSTROLL\n"},
      {"UTF-8, semicolons", "s.csv", kSemicolons, "", 0, "2 records added to POSTROLL\n"},
      {"an iPhone's vCard: CR CR LF", "i.vcf", kIosCard, "", 0, "1 record added to POSTROLL\n"},
      {"a vCard in UTF-16BE without a mark", "be.vcf", Utf16(kCard, Order::kBig, false), "", 0,
       "1 record added to POSTROLL\n"},
      {"a vCard in UTF-16LE with its mark", "le.vcf", Utf16(kIosCard, Order::kLittle, true), "", 0,
       "1 record added to POSTROLL\n"},
      {"duplicates skipped", "d.csv", "Last Name,First Name\r\nLee,Ann\r\nLee,Ann\r\n",
       " --skip-duplicates", 0,
       "1 record added to POSTROLL, 1 duplicate skipped\n"
       "postroll-tool import: the details are in ASCII/IMPORT.LOG\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counts hold for an empty list alone; in d.csv, for example, the duplicate has to be
    // found among the rows of the same import.
    std::filesystem::remove_all(dir_ / "POSTROLL");
    Write(c.file, c.bytes);
    Outcome in = Tool("import " + c.file + c.options);
    EXPECT_EQ(in.code, c.code);
    EXPECT_EQ(in.output, c.output);
    ExpectSoundDirectory();
  }
  // The log of the last one.
  EXPECT_EQ(ReadFile("ASCII/IMPORT.LOG"),
            "Import of d.csv into POSTROLL\r\nrow 3: skipped as a duplicate: Lee, Ann\r\n"
            "1 record added to POSTROLL, 1 duplicate skipped\r\n");
}

// A quote a CSV file never closes stops the import at the line it opened
// on: the rows before it are added, the summary, standard error and the log
// say where. A closed value, however long, is cut to its field.
TEST_F(ExchangeToolTest, ACsvQuoteNeverClosedStopsTheImport) {
  struct Case {
    std::string name;
    std::string bytes;
    int code;
    std::string output;
    std::vector<std::string> log;         // the log's lines after its first
    std::vector<std::string> last_names;  // of the list's records, in name order
  };
  // The value spans three lines of the file, which pushes the line numbers of later rows away from
  // their row numbers.
  const std::string kLong = "one\r\ntwo\r\n" + std::string(70, 'x');
  const std::string kShown = "one two " + std::string(70, 'x');  // line breaks as blanks
  // Remarks holds 60 characters. Each line break became one blank, so the shown value has 78
  // characters, and the part kept is "one two " with 52 x's.
  const std::string kKept = kShown.substr(0, 60);
  const Case cases[] = {
      {"the rows after it are not swallowed",
       "Last Name,City,Remarks\r\nKeep,Town,\"open quote\r\nLost,Village,gone\r\n"
       "Also,Lost,too\r\n",
       1,
       "0 records added to POSTROLL, stopped at line 2\n"
       "postroll-tool import: in.csv line 2: a quote opened here is never closed\n",
       {"line 2: a quote opened here is never closed; nothing from there on was imported",
        "0 records added to POSTROLL, stopped at line 2"},
       {}},
      {"lines counted with the header and the closed values' lines",
       "Last Name,City,Remarks\r\nAbel,Erie,\r\nCole,Erie,\"" + kLong +
           "\"\r\nDunn,Erie,\"a \"\"b\"\"\"\r\nEast,Erie,\"open\r\nLost,Town,gone",
       1,
       "3 records added to POSTROLL, 1 value cut, stopped at line 7\n"
       "postroll-tool import: the details are in ASCII/IMPORT.LOG\n"
       "postroll-tool import: in.csv line 7: a quote opened here is never closed\n",
       {"row 3: Remarks cut: \"" + kShown + "\" kept as \"" + kKept + "\"",
        "line 7: a quote opened here is never closed; nothing from there on was imported",
        "3 records added to POSTROLL, 1 value cut, stopped at line 7"},
       {"Abel", "Cole", "Dunn"}},
      {"a long value closed is cut and the import goes on",
       "Last Name,Remarks\r\nCole,\"" + kLong + "\"\r\nDunn,x\r\n",
       0,
       "2 records added to POSTROLL, 1 value cut\n"
       "postroll-tool import: the details are in ASCII/IMPORT.LOG\n",
       {"row 2: Remarks cut: \"" + kShown + "\" kept as \"" + kKept + "\"",
        "2 records added to POSTROLL, 1 value cut"},
       {"Cole", "Dunn"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_ / "POSTROLL");
    Write("in.csv", c.bytes);
    Outcome in = Tool("import in.csv");
    EXPECT_EQ(in.code, c.code);
    EXPECT_EQ(in.output, c.output);
    std::string log = ReadFile("ASCII/IMPORT.LOG");
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2) {
      lines.push_back(log.substr(at, end - at));
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.log);
    // The export must work after a stopped import too; it is how the test learns which rows really
    // reached the list.
    ASSERT_EQ(Tool("export").code, 0);
    std::string exported = ReadFile("ASCII/POSTROLL.ASC");
    std::vector<std::string> last_names;
    // Takes the second value of each line. The first quote-comma-quote lies between first and last
    // name, also when the first name is empty as here: "","Abel" matches at 1, and the name starts
    // at 4. Jumping to the line end then passes over the remarks, which may hold quotes of their
    // own.
    for (size_t at = 0; (at = exported.find("\",\"", at)) != std::string::npos;) {
      size_t end = exported.find('"', at + 3);
      last_names.push_back(exported.substr(at + 3, end - at - 3));
      at = exported.find('\n', end);
      if (at == std::string::npos) break;
    }
    EXPECT_EQ(last_names, c.last_names);
    ExpectSoundDirectory();
  }
}

// A CSV export puts an apostrophe before a value a spreadsheet would run
// (telephone-like numbers aside), --raw writes the values as they are, and
// our import reads the guarded file back as the same records. The e-mail
// and mobile columns come last (empty here).
TEST_F(ExchangeToolTest, CsvExportGuardsFormulas) {
  // The values cover both sides of the rule: formulas and a lone minus to be guarded, numbers that
  // start with a plus or minus to be left alone, and values that already begin with an apostrophe.
  // The start date is given, so it cannot differ between the two lists compared at the end.
  Write("in.asc",
        "\"@SUM(1+1)\",\"=cmd|' /C calc'!A0\",\"-\",\"'=x\",\"+33 1 23 45\",\"'Acme\","
        "\"+33 1 23 45 67 89;ext=12\",\"-2 rear\",\"Erie\",\"\",\"\",\"16501\",\"+44\","
        "\"-0101\",\"\",\"\",\"\",\"\",\"19910305\",\"\",\"+1 (814) 555-0101 x 12\",\"N\"\r\n\x1A");
  ASSERT_EQ(Tool("import in.asc").code, 0);
  struct Case {
    std::string options;
    std::string row;
  };
  // The CSV columns start with the last name, so the second input value comes first. '=x gets
  // another apostrophe, because reading the file back takes one away and must leave '=x. 'Acme
  // needs none, since what follows its apostrophe is no formula. -2 rear is guarded while -0101 is
  // not: the letters make it unlike a telephone number.
  const Case cases[] = {
      {"",
       "\"'=cmd|' /C calc'!A0\",\"'@SUM(1+1)\",\"'-\",\"''=x\",\"+33 1 23 45\",\"'Acme\","
       "\"+33 1 23 45 67 89;ext=12\",\"'-2 rear\",\"Erie\",\"\",\"\",\"16501\",\"+44\","
       "\"-0101\",\"\",\"\",\"\",\"\",\"19910305\",\"\",\"+1 (814) 555-0101 x "
       "12\",\"N\",\"\",\"\"\r\n"},
      {" --raw",
       "\"=cmd|' /C calc'!A0\",\"@SUM(1+1)\",\"-\",\"'=x\",\"+33 1 23 45\",\"'Acme\","
       "\"+33 1 23 45 67 89;ext=12\",\"-2 rear\",\"Erie\",\"\",\"\",\"16501\",\"+44\","
       "\"-0101\",\"\",\"\",\"\",\"\",\"19910305\",\"\",\"+1 (814) 555-0101 x "
       "12\",\"N\",\"\",\"\"\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    Outcome out = Tool("export --format csv --out out.csv" + c.options);
    EXPECT_EQ(out.code, 0) << out.output;
    std::string csv = ReadFile("out.csv");
    // Compares all that follows the header line, so an extra row or a stray byte at the end fails
    // as well.
    EXPECT_EQ(csv.substr(csv.find("\r\n") + 2), c.row);
  }

  ASSERT_EQ(Tool("export --format csv --out guarded.csv").code, 0);
  AddToCatalog("SECOND");
  Outcome in = Tool("import guarded.csv --list SECOND");
  EXPECT_EQ(in.code, 0) << in.output;
  EXPECT_EQ(in.output, "1 record added to SECOND\n");
  ASSERT_EQ(Tool("export --out first.asc").code, 0);
  ASSERT_EQ(Tool("export --list SECOND --out second.asc").code, 0);
  // Both lists are exported in their own format, which adds no guards; equal bytes mean that every
  // field came through the CSV file unchanged.
  EXPECT_EQ(ReadFile("second.asc"), ReadFile("first.asc"));
  ExpectSoundDirectory();
}

TEST_F(ExchangeToolTest, ExportsReadByIndependentReaders) {
  // The input is in the list's one-byte character set: 0x89 is ë and 0xE1 is ß, as the UTF-8
  // expected below confirms. The literal is split after \xE1 so that the e of the name is not
  // taken into the escape.
  Write("in.asc",
        "\"Zo\x89\",\"Ng\",\"Dr.\",\"Dear Zo\x89\",\"Head, Research\",\"Stra\xE1"
        "e & Co\",\"1 Main St\",\"Floor 3\",\"Erie\",\"PA\",\"USA\",\"16501\",\"814\","
        "\"623-0000\",\"\",\"\",\"\",\"555-0199\",\"19910305\",\"\",\"say; hi\",\"X\"\r\n\x1A");
  ASSERT_EQ(Tool("import in.asc").code, 0);
  Outcome csv = Tool("export --format csv --bom");
  EXPECT_EQ(csv.code, 0) << csv.output;
  EXPECT_EQ(csv.output, "1 record written to " + dir_.string() + "/ASCII/POSTROLL.CSV\n");
  std::string bytes = ReadFile("ASCII/POSTROLL.CSV");
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  Outcome vcf = Tool("export --format vcard --out cards.vcf");
  EXPECT_EQ(vcf.code, 0) << vcf.output;
  EXPECT_EQ(vcf.output, "1 record written to cards.vcf\n");

  // utf-8-sig drops the byte order mark; otherwise it would become part of the first column's
  // name. newline='' leaves the line ends to the readers. Empty CSV values are not printed, and a
  // card without one of the named properties ends the script with an error, which the exit code
  // shows.
  Write("read.py",
        "import csv, sys, vobject\n"
        "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
        "    for row in csv.DictReader(f):\n"
        "        print('|'.join(k + '=' + v for k, v in row.items() if v))\n"
        "with open(sys.argv[2], encoding='utf-8', newline='') as f:\n"
        "    for card in vobject.readComponents(f.read()):\n"
        "        n = card.n.value\n"
        "        print('N', n.family, n.given, n.prefix, sep='|')\n"
        "        print('FN', card.fn.value, sep='|')\n"
        "        print('ORG', *card.org.value, sep='|')\n"
        "        print('TITLE', card.title.value, sep='|')\n"
        "        a = card.adr.value\n"
        "        print('ADR', card.adr.params['TYPE'], a.street, a.city, a.region, a.code,"
        " a.country, sep='|')\n"
        "        for t in card.contents['tel']:\n"
        "            print('TEL', ','.join(t.params['TYPE']), t.value, sep='|')\n"
        "        print('NOTE', card.note.value, sep='|')\n"
        "        for k in ('x-postroll-salutation', 'x-postroll-mark', 'x-postroll-started'):\n"
        "            print(k.upper(), card.contents[k][0].value, sep='|')\n");
  Outcome read = RunCommand("/usr/bin/python3 read.py ASCII/POSTROLL.CSV cards.vcf");
  EXPECT_EQ(read.code, 0) << read.output;
  // The card joins what the list keeps apart: the two address lines become one street value with a
  // line break, and area code and number become (814) 623-0000. The fax has no area code and stays
  // as it is. The prefix Dr. is in N but not in FN.
  EXPECT_EQ(read.output,
            "Last Name=Ng|First Name=Zo\xC3\xAB|Title=Dr.|Salutation=Dear Zo\xC3\xAB|"
            "Position=Head, Research|Organization=Stra\xC3\x9F"
            "e & Co|Address 1=1 Main St|"
            "Address 2=Floor 3|City=Erie|State/Prov=PA|Country=USA|ZIP/Postal Code=16501|"
            "Office Area Code=814|Office Number=623-0000|Fax Number=555-0199|"
            "Record Started=19910305|Remarks=say; hi|File Mark=X\n"
            "N|Ng|Zo\xC3\xAB|Dr.\n"
            "FN|Zo\xC3\xAB Ng\n"
            "ORG|Stra\xC3\x9F"
            "e & Co\n"
            "TITLE|Head, Research\n"
            "ADR|['WORK']|1 Main St\nFloor 3|Erie|PA|16501|USA\n"
            "TEL|WORK,VOICE|(814) 623-0000\n"
            "TEL|WORK,FAX|555-0199\n"
            "NOTE|say; hi\n"
            "X-POSTROLL-SALUTATION|Dear Zo\xC3\xAB\n"
            "X-POSTROLL-MARK|X\n"
            "X-POSTROLL-STARTED|19910305\n");
}

TEST_F(ExchangeToolTest, TheDuplicatesListing) {
  // No --skip-duplicates here, so all seven rows go into the list, and the different start dates
  // tell them apart in the listing.
  Write("in.csv",
        "Last Name,First Name,Organization,ZIP/Postal Code,Record Started\r\n"
        "Lee,Ann,,16501,19910101\r\n"
        "Abel,Bob,,15522,19910102\r\n"
        "L\xC3\xA9"
        "e,Annie,,16501,19910103\r\n"    // Lée, A., 16501: loosely Ann Lee
        "Lee,Ann,,99999,19910104\r\n"    // the same name key as the first
        "Abel,Carl,,15522,19910105\r\n"  // another initial
        ",,Acme,,19910106\r\n"
        ",,ACME,,19910107\r\n");  // an organization's name key
  ASSERT_EQ(Tool("import in.csv").code, 0);
  Outcome d = Tool("duplicates");
  EXPECT_EQ(d.code, 0);
  // A blank line parts the groups. Annie and the Ann of 99999 agree in neither first name nor ZIP;
  // they share a group because each matches the Ann of 16501. Bob and Carl Abel share name and ZIP
  // but not the initial, so they are not listed. Finding duplicates is no failure: the exit code
  // is 0.
  EXPECT_EQ(d.output,
            "Acme; started 19910106\n"
            "ACME; started 19910107\n"
            "\n"
            "L\xC3\xA9"
            "e, Annie; 16501; started 19910103\n"
            "Lee, Ann; 16501; started 19910101\n"
            "Lee, Ann; 99999; started 19910104\n");
  EXPECT_EQ(Tool("duplicates --list NOSUCH").code, 1);
}

TEST_F(ExchangeToolTest, UsageErrors) {
  // The refusals cover options of another command, missing or unusable values, and options that do
  // not fit the format: --bom and --raw belong to a CSV export, so they fail without --format csv
  // as well as with another format.
  const char* cases[] = {
      "import",
      "import a.asc b.asc",
      "import a.asc --order zip",
      "export --order mark",
      "export --order",
      "export --scope zip",
      "export --scope street=1",
      "export --scope mark=XY",
      "export --scope text=",
      "export --scope text=   ",
      "export --scope zip=1234567890123456",
      "export --list",
      "export extra",
      "import a.csv --format xls",
      "import a.csv --format",
      "import a.csv --bom",
      "export --bom",
      "export --format vcard --bom",
      "export --raw",
      "export --format vcard --raw",
      "export --format ascii --raw",
      "import a.csv --raw",
      "export --out",
      "export --skip-duplicates",
      "duplicates extra",
      "duplicates --format csv",
  };
  for (const char* arguments : cases) {
    Outcome o = Tool(arguments);
    EXPECT_EQ(o.code, 2) << arguments << ": " << o.output;
    // rfind from position 0 can match at the very start alone, so this tests that the message
    // begins with the program's name.
    EXPECT_EQ(o.output.rfind("postroll-tool ", 0), 0u) << arguments << ": " << o.output;
  }
  // Many of the cases are exports; none may have written its file before the arguments were
  // refused.
  EXPECT_FALSE(Exists("ASCII/POSTROLL.ASC"));
}

// A count of one is said in the singular in every summary.
TEST_F(ExchangeToolTest, EverySummaryCountsOneInTheSingular) {
  Write("one.asc", "\"Ann\",\"Lee\"\r\n\x1A");
  struct Case {
    std::string command, output;
  };
  // The cases build on each other: the first adds the record that the export and the reindex
  // count, and that the last one finds as a duplicate.
  const Case cases[] = {
      {"import one.asc", "1 record added to POSTROLL\n"},
      {"export --out one.out", "1 record written to one.out\n"},
      {"reindex", "1 record indexed in POSTROLL\n"},
      {"import one.asc --skip-duplicates",
       "0 records added to POSTROLL, 1 duplicate skipped\npostroll-tool import: the details are in "
       "ASCII/IMPORT.LOG\n"},
  };
  for (const Case& c : cases) {
    Outcome out = Tool(c.command);
    EXPECT_EQ(out.code, 0) << c.command;
    EXPECT_EQ(out.output, c.output) << c.command;
  }
}

TEST_F(ExchangeToolTest, ReindexRebuildsTheIndexesOfTheCurrentOrANamedList) {
  Write("two.asc", kTwo);
  ASSERT_EQ(Tool("import two.asc").code, 0);
  const std::string nax = ReadFile("POSTROLL/POSTROLL.NAX");
  // One index is deleted and the other left in place, so the run must both make a missing file and
  // write an existing one again.
  std::filesystem::remove(dir_ / "POSTROLL/POSTROLL.HTX");
  Outcome o = Tool("reindex");
  EXPECT_EQ(o.code, 0) << o.output;
  EXPECT_EQ(o.output, "2 records indexed in POSTROLL\n");
  EXPECT_TRUE(Exists("POSTROLL/POSTROLL.HTX"));
  EXPECT_EQ(ReadFile("POSTROLL/POSTROLL.NAX"), nax);  // one leaf: the same page
  // No .SRT file may stay behind in the list's directory when the rebuild is done.
  EXPECT_FALSE(Exists("POSTROLL/POSTROLL.SRT"));
  ExpectSoundDirectory();

  AddToCatalog("SECOND");
  ASSERT_EQ(Tool("import two.asc --list SECOND").code, 0);
  Outcome named = Tool("reindex --list second");
  EXPECT_EQ(named.code, 0) << named.output;
  EXPECT_EQ(named.output, "2 records indexed in SECOND\n");
  ExpectSoundDirectory();

  EXPECT_EQ(Tool("reindex extra").code, 2);
  EXPECT_EQ(Tool("reindex --list NOSUCH").code, 1);
}

TEST_F(ExchangeToolTest, ADirectoryThatPostrollHoldsIsLeftAlone) {
  Write("two.asc", kTwo);
  std::string why;
  // The test process takes the lock itself and keeps it through the loop, so the program, a
  // separate process, meets a directory in use. The ASSERT matters: without the lock the commands
  // would succeed and the test would say nothing about refusal.
  ASSERT_TRUE(platform::LockDataDirectory(dir_.string(), &why)) << why;
  // Commands that add no records, export and duplicates, are refused as well, with 1 and not 2,
  // since the arguments are right.
  for (const char* arguments : {"import two.asc", "export", "duplicates", "reindex"}) {
    Outcome o = Tool(arguments);
    EXPECT_EQ(o.code, 1) << arguments << ": " << o.output;
  }
  EXPECT_FALSE(Exists("ASCII/POSTROLL.ASC"));
  EXPECT_EQ(engine::LiveRecs(session_->store.list.data), 0);
}

// What POSTROLL's start-up would rebuild on the screen, the tool rebuilds
// without one: a missing index, a list or catalog the last run left open.
TEST_F(ExchangeToolTest, RepairsAtOpenNeedNoScreen) {
  Write("two.asc", kTwo);
  ASSERT_EQ(Tool("import two.asc").code, 0);
  struct Case {
    const char* what;
    std::function<void()> damage;
  };
  // Each damage is done to the directory that the case before left repaired. The lambdas capture
  // by reference and run inside the loop below, while the test object is alive.
  const Case cases[] = {
      {"missing index", [&] { std::filesystem::remove(dir_ / "POSTROLL/POSTROLL.ZIX"); }},
      {"list left open", [&] { Write("POSTROLL/POSTROLL.OPN", ""); }},
      {"catalog left open", [&] { Write("NAMEFILE.OPN", ""); }},
      {"catalog index missing", [&] { std::filesystem::remove(dir_ / "NAMEFILE.INX"); }},
  };
  for (const Case& c : cases) {
    c.damage();
    // An export is used because it adds nothing: 2 records after every repair shows that none was
    // lost or doubled.
    Outcome o = Tool("export");
    EXPECT_EQ(o.code, 0) << c.what << ": " << o.output;
    EXPECT_EQ(o.output, "2 records written to " + dir_.string() + "/ASCII/POSTROLL.ASC\n")
        << c.what;
    ExpectSoundDirectory();
    // The markers must be gone after a normal end; one left behind would make the next run repair
    // again.
    EXPECT_FALSE(Exists("POSTROLL/POSTROLL.OPN")) << c.what;
    EXPECT_FALSE(Exists("NAMEFILE.OPN")) << c.what;
  }
}

// A header whose deleted-slot chain starts at a live record (a copy taken
// while a program ran) is repaired at open and reported; no record is lost.
TEST_F(ExchangeToolTest, AStaleHeaderIsRepairedAndReported) {
  Write("two.asc", kTwo);
  ASSERT_EQ(Tool("import two.asc").code, 0);
  {
    // The engine is used directly to write a header no normal run would leave. The block closes
    // the file before the program opens it.
    engine::RecordFile data;
    engine::OpenFile(data, "POSTROLL\\POSTROLL.DAT", store::kListRecordSize);
    // Both imported records are live, so slot 1 is not free. An import that believed this header
    // could put a new record over the first one.
    data.FreeHead = 1;
    data.FreeCount = 1;
    // The two fields were changed in memory; the flush brings them into the file.
    engine::FlushFile(data);
    dos::Close(data.Handle);
  }
  Outcome o = Tool("import two.asc");
  EXPECT_EQ(o.code, 0) << o.output;
  // The report comes before the summary, and the exit code stays 0: a repaired header does not
  // stop the import.
  EXPECT_EQ(o.output,
            "postroll-tool import: the header of POSTROLL/POSTROLL.DAT named a live record as a "
            "deleted slot; its deleted-slot chain and indexes were rebuilt from the records\n"
            "2 records added to POSTROLL\n");
  ExpectSoundDirectory();
  // 4 is the two records from before and the same two added again, as duplicates are not skipped
  // without the option. A record overwritten through the false chain would make it fewer.
  EXPECT_EQ(Tool("export").output,
            "4 records written to " + dir_.string() + "/ASCII/POSTROLL.ASC\n");
}

// A full disk stops an import inside its append, leaving part of a slot at
// the end of the data file. reindex cuts it, and so does the repair of a
// list left open that any command's open makes; the check then finds the
// list sound, with every whole record kept.
TEST_F(ExchangeToolTest, APartialSlotAtTheEndIsCutByReindexAndByTheRepair) {
  Write("two.asc", kTwo);
  ASSERT_EQ(Tool("import two.asc").code, 0);
  const std::string whole = ReadFile("POSTROLL/POSTROLL.DAT");
  struct Case {
    const char* arguments;
    bool left_open;
    const char* said;
  };
  // The two ways to the same cut: reindex needs no marker, while export reaches it through the
  // repair of a list left open, so its case writes the .OPN file first.
  const Case cases[] = {
      {"reindex", false, "2 records indexed in POSTROLL\n"},
      {"export", true, "2 records written to "},
  };
  for (const Case& c : cases) {
    // The 152 bytes stand for the part of a slot that still fitted on the disk. Each case starts
    // again from the saved whole file, so neither depends on the cut made by the other.
    Write("POSTROLL/POSTROLL.DAT", whole + std::string(152, '\x01'));
    if (c.left_open) Write("POSTROLL/POSTROLL.OPN", "");
    // Proves that the damage is there and that the check sees it; otherwise the clean result below
    // would show nothing.
    ASSERT_NE(Tool("check").output.find("a partial record at the end"), std::string::npos);
    Outcome o = Tool(c.arguments);
    EXPECT_EQ(o.code, 0) << c.arguments << ": " << o.output;
    // Compares the start alone, since the export's summary goes on with the path of its file.
    EXPECT_EQ(o.output.rfind(c.said, 0), 0u) << c.arguments << ": " << o.output;
    // Byte for byte the file from before the damage: the cut takes the partial slot and changes
    // neither the header nor a whole record.
    EXPECT_EQ(ReadFile("POSTROLL/POSTROLL.DAT"), whole) << c.arguments;
    Outcome check = Tool("check");
    EXPECT_EQ(check.code, 0) << c.arguments << ": " << check.output;
    EXPECT_EQ(check.output, ".: no fault found\n") << c.arguments;
  }
}

// A list whose data file has gone is not started empty: POSTROLL would ask,
// the tool says so and changes nothing.
TEST_F(ExchangeToolTest, AListWhoseRecordsAreGoneIsLeftAlone) {
  Write("two.asc", kTwo);
  ASSERT_EQ(Tool("import two.asc").code, 0);
  // The index files stay, and they are the sign that the list had records. With the whole
  // directory gone, an import starts a new list, as the loops of other tests do.
  std::filesystem::remove(dir_ / "POSTROLL/POSTROLL.DAT");
  const std::string nax = ReadFile("POSTROLL/POSTROLL.NAX");
  for (const char* arguments : {"import two.asc", "export"}) {
    Outcome o = Tool(arguments);
    EXPECT_EQ(o.code, 1) << arguments;
    EXPECT_NE(o.output.find("the records of POSTROLL/POSTROLL are gone"), std::string::npos)
        << arguments << ": " << o.output;
  }
  // Changing nothing has three parts here: no new empty data file, the index as it was, and no
  // export file that would look like an empty list.
  EXPECT_FALSE(Exists("POSTROLL/POSTROLL.DAT"));
  EXPECT_EQ(ReadFile("POSTROLL/POSTROLL.NAX"), nax);
  EXPECT_FALSE(Exists("ASCII/POSTROLL.ASC"));
}

// A list file the engine cannot take ends the command with the engine's exit
// code and one line on standard error; the log is written as POSTROLL writes it.
TEST_F(ExchangeToolTest, AFatalEngineErrorIsOneLineOnStandardError) {
  Write("two.asc", kTwo);
  // No import is needed: the fixture's set-up has already made the list's files, and the test
  // changes one byte of the header.
  std::string dat = ReadFile("POSTROLL/POSTROLL.DAT");
  dat[12] = 40;  // the header's record size
  Write("POSTROLL/POSTROLL.DAT", dat);
  for (const char* arguments : {"import two.asc", "export"}) {
    // Each command must write its own error log; one left from the first run would let the second
    // pass without writing any. On the first pass there may be no such file, which remove()
    // accepts.
    std::filesystem::remove(dir_ / "VACCESS.ERR");
    Outcome o = Tool(arguments);
    // 70 is apart from 1, a refused or failed command, and 2, wrong arguments, so a script can
    // tell damaged list files from both.
    EXPECT_EQ(o.code, 70) << arguments;
    EXPECT_EQ(o.output,
              "postroll-tool: stopped on an error in the list files: 1003: Data File created "
              "with different record size (POSTROLL\\POSTROLL.DAT, record 0); VACCESS.ERR has "
              "the details\n")
        << arguments;
    EXPECT_NE(ReadFile("VACCESS.ERR").find("Error 1003: Data File created"), std::string::npos);
  }
  EXPECT_FALSE(Exists("ASCII/POSTROLL.ASC"));
}

}  // namespace
