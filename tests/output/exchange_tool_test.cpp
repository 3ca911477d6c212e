// postroll-tool import and export, run as the program people script: into a
// fresh directory, with the order and scope as options, with a named list,
// and the refusals: bad arguments, a missing file, a line not in the format,
// an unknown list and a directory that POSTROLL holds.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "platform/directory_lock.h"
#include "store/catalog.h"
#include "tests/output/output_fixture.h"
#include "tools/postroll_tool/list_check.h"

namespace {

// The code is the program's exit code, or -1 when it could not be started or did not exit
// normally, for example when a signal ended it.
struct Outcome {
  int code;
  std::string output;  // standard output and error together
};

Outcome Tool(const std::string& arguments) {
  std::string command = std::string(POSTROLL_TOOL_BINARY) + " " + arguments + " 2>&1";
  Outcome outcome{-1, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return outcome;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) outcome.output.append(buffer, n);
  int status = ::pclose(pipe);
  outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

// Two lines that leave out their trailing fields: the first stops at the ZIP, field 12, and the
// second at the office number, field 14. The file order, Ann Lee then Bob Abel, is the reverse of
// both name and ZIP order, and Bob alone has an office area code. The order and scope cases rest
// on these differences.
const std::string kTwo =
    "\"Ann\",\"Lee\",\"\",\"\",\"\",\"\",\"\",\"\",\"Erie\",\"\",\"\",\"16501\"\r\n"
    "\"Bob\",\"Abel\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"15522\",\"814\","
    "\"623-0000\"\r\n\x1A";

class ExchangeToolTest : public output_tests::OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    store::CloseListFiles(session_->store.list);  // the tool works on the files alone
  }
  // Binary mode keeps the line ends and the 1Ah as given. An existing file is replaced, and empty
  // bytes still create a file, which the tests of lists left open use for their .OPN files.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // The check covers the whole data directory, and a failure shows the first fault found.
  void ExpectSoundDirectory() {
    std::vector<std::string> faults = toolcheck::CheckDirectory(dir_.string());
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
  }
  // A second list in the catalog, with no files yet.
  void AddToCatalog(const std::string& name) {
    // The entry is cleared before it is filled so that no field of an entry read earlier goes into
    // the new one. The catalog is closed at the end because the tool opens it from another
    // process.
    store::CatalogState& catalog = session_->store.catalog;
    store::OpenCatalog(catalog);
    store::ClearCatalogEntry(catalog.entry);
    catalog.entry.Description.Assign("SECOND LIST");
    catalog.entry.DosName.Assign(name);
    store::AddCatalogEntry(catalog);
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
  EXPECT_EQ(out.output, "2 records written to " + dir_.string() + "/ASCII/POSTROLL.ASC\n");
  std::string exported = ReadFile("ASCII/POSTROLL.ASC");
  EXPECT_EQ(exported.substr(0, 13), "\"Bob\",\"Abel\",");  // name order: Abel before Lee
  EXPECT_EQ(exported.back(), '\x1A');
  // One line end for each record and none after the 1Ah.
  EXPECT_EQ(std::count(exported.begin(), exported.end(), '\n'), 2);
  // The start date is today's, eight digits where the 19th field stands.
  size_t at = 0;
  // Each step moves past one separator, so 18 steps lead to the first character of field 19. Empty
  // fields work too: there the position is on the closing quote, which is where the next separator
  // begins.
  for (int i = 0; i < 18; ++i) at = exported.find("\",\"", at) + 3;
  // A separator exactly eight characters on shows the length of the value; the next check shows
  // that they are digits.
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
  // Ordering by office or home also selects: Ann has no office number and neither record has a
  // home number, so they are absent from those exports. Neither line of kTwo gives a mark, and
  // mark=n finds both because the import sets N.
  const Case cases[] = {
      {"--order zip", {"Bob", "Ann"}},
      {"--order office", {"Bob"}},
      {"--order home", {}},
      {"--scope zip=16501", {"Ann"}},
      {"--order name --scope office=814", {"Bob"}},
      {"--scope mark=n", {"Bob", "Ann"}},  // typed letters count as capitals
      {"--scope mark=X", {}},
      {"--scope all --order name", {"Bob", "Ann"}},
  };
  for (const Case& c : cases) {
    Outcome out = Tool("export " + c.options);
    EXPECT_EQ(out.code, 0) << c.options << ": " << out.output;
    std::string file = ReadFile("ASCII/POSTROLL.ASC");
    std::vector<std::string> names;
    // Takes the first quoted value of a line, then jumps to the line's end so that the other
    // fields are not collected. After the last line just the 1Ah is left, which has no quote, and
    // the search ends. An export without records gives an empty vector the same way.
    for (size_t at = 0; (at = file.find('"', at)) != std::string::npos;) {
      size_t end = file.find('"', at + 1);
      names.push_back(file.substr(at + 1, end - at - 1));
      at = file.find('\n', end);
      if (at == std::string::npos) break;
    }
    EXPECT_EQ(names, c.names) << c.options;
  }
}

TEST_F(ExchangeToolTest, ANamedListFromTheCatalog) {
  AddToCatalog("SECOND");
  Write("two.asc", kTwo);
  // The name is given in small letters and still finds SECOND. The list has a catalog entry but no
  // files, so the import has to create them.
  Outcome in = Tool("import two.asc --list second");
  EXPECT_EQ(in.code, 0) << in.output;
  EXPECT_EQ(in.output, "2 records added to SECOND\n");
  EXPECT_EQ(ReadFile("Postroll.def"), "POSTROLL");  // the current list stays
  Outcome out = Tool("export --list SECOND");
  EXPECT_EQ(out.code, 0) << out.output;
  EXPECT_TRUE(Exists("ASCII/SECOND.ASC"));
  ExpectSoundDirectory();

  Outcome unknown = Tool("export --list NOSUCH");
  // An unknown list is a failure of the command, code 1, and not an error in the arguments, which
  // would be code 2.
  EXPECT_EQ(unknown.code, 1);
  EXPECT_EQ(unknown.output, "postroll-tool export: no list 'NOSUCH' in the catalog\n");
}

TEST_F(ExchangeToolTest, ImportFailures) {
  Outcome missing = Tool("import nosuch.asc");
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.output.find("cannot open nosuch.asc"), std::string::npos) << missing.output;

  // The second line stops the import. Ann, read before it, stays in the list, and Bob on the third
  // line is never reached, so one record is reported along with the failure.
  Write("bad.asc", "\"Ann\",\"Lee\"\r\nnot a record\r\n\"Bob\"\r\n");
  Outcome bad = Tool("import bad.asc");
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(bad.output,
            "1 records added to POSTROLL\npostroll-tool import: bad.asc line 2: not in the ASCII "
            "format; the import stopped there\n");
  ExpectSoundDirectory();
}

TEST_F(ExchangeToolTest, UsageErrors) {
  const char* cases[] = {
      "import",
      "import a.asc b.asc",
      "import a.asc --order zip",
      "export --order mark",
      "export --order",
      "export --scope zip",
      "export --scope street=1",
      "export --scope mark=XY",
      "export --scope zip=1234567890123456",
      "export --list",
      "export extra",
  };
  for (const char* arguments : cases) {
    Outcome o = Tool(arguments);
    EXPECT_EQ(o.code, 2) << arguments << ": " << o.output;
    EXPECT_EQ(o.output.rfind("postroll-tool ", 0), 0u) << arguments << ": " << o.output;
  }
  EXPECT_FALSE(Exists("ASCII/POSTROLL.ASC"));
}

TEST_F(ExchangeToolTest, ADirectoryThatPostrollHoldsIsLeftAlone) {
  Write("two.asc", kTwo);
  std::string why;
  ASSERT_TRUE(platform::LockDataDirectory(dir_.string(), &why)) << why;
  for (const char* arguments : {"import two.asc", "export"}) {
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
  // The cases run one after another on the same files. Each starts from what the export before it
  // repaired, so a repair that lost a record would also show in the counts of the later cases. An
  // empty .OPN file is enough to mark a list or the catalog as left open.
  const Case cases[] = {
      {"missing index", [&] { std::filesystem::remove(dir_ / "POSTROLL/POSTROLL.ZIX"); }},
      {"list left open", [&] { Write("POSTROLL/POSTROLL.OPN", ""); }},
      {"catalog left open", [&] { Write("NAMEFILE.OPN", ""); }},
      {"catalog index missing", [&] { std::filesystem::remove(dir_ / "NAMEFILE.INX"); }},
  };
  for (const Case& c : cases) {
    c.damage();
    Outcome o = Tool("export");
    EXPECT_EQ(o.code, 0) << c.what << ": " << o.output;
    EXPECT_EQ(o.output, "2 records written to " + dir_.string() + "/ASCII/POSTROLL.ASC\n")
        << c.what;
    ExpectSoundDirectory();
    // The mark has to be gone after the run, or the next start would take the list as left open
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
    // Makes the header claim that slot 1, which holds a live record, is the one deleted slot.
    // Without a repair, the next record added could take that slot and overwrite the record.
    engine::RecordFile data;
    engine::OpenFile(data, "POSTROLL\\POSTROLL.DAT", store::kListRecordSize);
    data.FreeHead = 1;
    data.FreeCount = 1;
    // The changed header has to be written and the handle closed before the tool opens the file
    // from its own process.
    engine::FlushFile(data);
    dos::Close(data.Handle);
  }
  // An import is used because adding records is what draws on the deleted slots. The repair is
  // reported ahead of the summary and does not change the exit code.
  Outcome o = Tool("import two.asc");
  EXPECT_EQ(o.code, 0) << o.output;
  EXPECT_EQ(o.output,
            "postroll-tool import: the header of POSTROLL/POSTROLL.DAT named a live record as a "
            "deleted slot; its deleted-slot chain and indexes were rebuilt from the records\n"
            "2 records added to POSTROLL\n");
  ExpectSoundDirectory();
  // Two records from before and two just added: had slot 1 been reused, there would be three.
  EXPECT_EQ(Tool("export").output,
            "4 records written to " + dir_.string() + "/ASCII/POSTROLL.ASC\n");
}

// A list whose data file has gone is not started empty: POSTROLL would ask,
// the tool says so and changes nothing.
TEST_F(ExchangeToolTest, AListWhoseRecordsAreGoneIsLeftAlone) {
  Write("two.asc", kTwo);
  ASSERT_EQ(Tool("import two.asc").code, 0);
  // Removes the data file alone. The indexes that stay behind show that the list had records,
  // which sets this apart from a list that has no files yet.
  std::filesystem::remove(dir_ / "POSTROLL/POSTROLL.DAT");
  const std::string nax = ReadFile("POSTROLL/POSTROLL.NAX");
  for (const char* arguments : {"import two.asc", "export"}) {
    Outcome o = Tool(arguments);
    EXPECT_EQ(o.code, 1) << arguments;
    EXPECT_NE(o.output.find("the records of POSTROLL/POSTROLL are gone"), std::string::npos)
        << arguments << ": " << o.output;
  }
  EXPECT_FALSE(Exists("POSTROLL/POSTROLL.DAT"));
  // The indexes must be left as they were; rebuilding them from a new, empty data file would wipe
  // out what is left of the list.
  EXPECT_EQ(ReadFile("POSTROLL/POSTROLL.NAX"), nax);
  EXPECT_FALSE(Exists("ASCII/POSTROLL.ASC"));
}

// A list file the engine cannot take ends the command with the engine's exit
// code and one line on standard error; the log is written as POSTROLL writes it.
TEST_F(ExchangeToolTest, AFatalEngineErrorIsOneLineOnStandardError) {
  Write("two.asc", kTwo);
  // Nothing is imported first: the data file that the fixture leaves is enough, since the header
  // is checked when the file is opened.
  std::string dat = ReadFile("POSTROLL/POSTROLL.DAT");
  dat[12] = 40;  // the header's record size
  Write("POSTROLL/POSTROLL.DAT", dat);
  for (const char* arguments : {"import two.asc", "export"}) {
    // Removed before each command, so the log read below was written by that command and not by
    // the one before.
    std::filesystem::remove(dir_ / "VACCESS.ERR");
    Outcome o = Tool(arguments);
    // A code of its own, apart from 1 for a command that failed and 2 for wrong arguments. The
    // second command meets the same error because the first leaves the header as it found it.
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
