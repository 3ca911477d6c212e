// The command line: the options, the usage text, --help and --version, the
// member patterns, the ".ZIP" rule, opening the archive with its three
// attempts, and the exit codes of a run that cannot start.
#include "pakout/command_line.h"

#include <gtest/gtest.h>

#include "pakout/member_pattern.h"
#include "tests/pakout/run_pakout.h"

namespace pakout_test {
namespace {

using pakout::kExitAllExtracted;
using pakout::kExitCannotStart;

// An archive with no members. A run that opens it prints nothing and ends with kExitAllExtracted,
// so whatever a test finds on the screen comes from the command line or from opening the file.
const Bytes kEmptyArchive = BuildZip({});

// Three ways of naming no archive: no arguments at all, only the mark that ends the options, and
// only options. A.ZIP is put in place all the same, so a run that went looking for an archive
// would have one to find.
TEST(PakoutCommandLine, NoArchiveShowsUsageAndOpensNothing) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"--"},
        std::vector<std::string>{"-n", "-o"}}) {
    MemoryFiles files;
    files.Put("A.ZIP", kEmptyArchive);
    pakout::CapturedMessages screen;
    EXPECT_EQ(pakout::RunPakOut(args, files, screen), kExitCannotStart);
    const std::string& text = screen.text();
    EXPECT_EQ(text.substr(0, 2), "\r\n") << "an empty line comes first";
    EXPECT_NE(text.find("\r\n\r\nUsage:  PakOut [OPTIONS] FILE[.zip] [MEMBER...]\r\n"),
              std::string::npos)
        << text;
    // Measures from "Usage:" to the end of the text: the distance must be exactly one usage line
    // with its line end, so anything printed after it fails here.
    EXPECT_EQ(text.size() - text.find("Usage:"),
              std::string("Usage:  PakOut [OPTIONS] FILE[.zip] [MEMBER...]\r\n").size())
        << "the usage line is the last";
    // The counter goes up for failed attempts too, so zero means that no open was even tried.
    EXPECT_EQ(files.opens, 0);
  }
}

TEST(PakoutCommandLine, ZipIsAddedOnlyWhenTheLastNamePartHasNoFullStop) {
  struct Case {
    const char* argument;
    // The name ArchiveName returns, which is the first one tried. The lower-case ".zip" is a later
    // step of the run and never appears here.
    const char* opened;
  } cases[] = {
      {"DATA", "DATA.ZIP"},
      {"DATA.ARC", "DATA.ARC"},
      {"data.zip", "data.zip"},
      {"OLD.DIR/DATA", "OLD.DIR/DATA.ZIP"},  // a full stop in a directory part does not count
      {"OLD.DIR\\DATA", "OLD.DIR\\DATA.ZIP"},
      {"../DATA", "../DATA.ZIP"},
      {"/x/v1.2/DATA", "/x/v1.2/DATA.ZIP"},
      {"./DATA", "./DATA.ZIP"},
      {"/x/v1.2/DATA.ARC", "/x/v1.2/DATA.ARC"},
      {"SUB/DATA", "SUB/DATA.ZIP"},
      {"SUB/.DATA", "SUB/.DATA"},
  };
  for (const Case& c : cases) EXPECT_EQ(pakout::ArchiveName(c.argument), c.opened) << c.argument;

  // The same rule through a whole run: the argument "DATA" must reach the file DATA.ZIP and
  // extract its member.
  MemoryFiles files;
  files.Put("DATA.ZIP", BuildZip({StoredMember("A.TXT", "alpha")}));
  pakout::CapturedMessages screen;
  EXPECT_EQ(pakout::RunPakOut({"DATA"}, files, screen), kExitAllExtracted);
  EXPECT_EQ(screen.text(), " Extract: A.TXT ...  done.\r\n");
  // In a directory whose name has a full stop, both extensions are tried.
  for (const char* present : {"V1.2/DATA.ZIP", "V1.2/DATA.zip"}) {
    // Only one spelling exists in each round. With V1.2/DATA.zip the run has to fail on
    // V1.2/DATA.ZIP first and then go on to the second name.
    MemoryFiles in_dir;
    in_dir.AddDirectory("V1.2");
    in_dir.Put(present, BuildZip({StoredMember("A.TXT", "alpha")}));
    pakout::CapturedMessages s;
    EXPECT_EQ(pakout::RunPakOut({"V1.2/DATA"}, in_dir, s), kExitAllExtracted) << present;
    EXPECT_EQ(s.text(), " Extract: A.TXT ...  done.\r\n") << present;
  }
}

TEST(PakoutCommandLine, MissingArchiveSaysSo) {
  MemoryFiles files;
  pakout::CapturedMessages screen;
  EXPECT_EQ(pakout::RunPakOut({"NOPE"}, files, screen), kExitCannotStart);
  // The message gives the upper-case name, although NOPE.zip was the last one tried.
  EXPECT_EQ(screen.text(), "Can't open archive: NOPE.ZIP (file not found)\r\n");
  EXPECT_EQ(files.opens, 6) << "three attempts of NOPE.ZIP, then three of NOPE.zip";
}

// The member's name tells which file was opened, as it shows up in the "Extract:" line. With both
// files present UPPER must appear, so the lower-case name is a fallback and not an equal choice.
TEST(PakoutCommandLine, NameZipIsTriedAfterNameZIP) {
  struct Case {
    std::vector<std::string> present;
    std::string line;
  } cases[] = {
      {{"DATA.zip"}, " Extract: LOWER ...  done.\r\n"},
      {{"DATA.ZIP", "DATA.zip"}, " Extract: UPPER ...  done.\r\n"},
  };
  for (const Case& c : cases) {
    MemoryFiles files;
    for (const std::string& name : c.present) {
      files.Put(name, BuildZip({StoredMember(name == "DATA.zip" ? "LOWER" : "UPPER", "x")}));
    }
    pakout::CapturedMessages screen;
    EXPECT_EQ(pakout::RunPakOut({"DATA"}, files, screen), kExitAllExtracted);
    EXPECT_EQ(screen.text(), c.line);
  }
  // An argument with a full stop is opened as it is.
  MemoryFiles files;
  // Only the lower-case file exists and the argument is "DATA.ZIP". The run must fail: the second
  // spelling belongs to names that had their extension added, and MemoryFiles tells upper from
  // lower case.
  files.Put("DATA.zip", BuildZip({StoredMember("LOWER", "x")}));
  pakout::CapturedMessages screen;
  EXPECT_EQ(pakout::RunPakOut({"DATA.ZIP"}, files, screen), pakout::kExitCannotStart);
}

TEST(PakoutCommandLine, OpenIsTriedThreeTimes) {
  struct Case {
    // How many opens fail, counted from the first, before one succeeds.
    int failures;
    int exit_code;
  } cases[] = {{0, kExitAllExtracted}, {2, kExitAllExtracted}, {3, kExitCannotStart}};
  for (const Case& c : cases) {
    MemoryFiles files;
    files.failing_opens = c.failures;
    files.Put("T.ZIP", kEmptyArchive);
    pakout::CapturedMessages screen;
    EXPECT_EQ(pakout::RunPakOut({"T.ZIP"}, files, screen), c.exit_code) << c.failures;
    // One attempt more than the failures, but at most three: 0 failures give 1 open, 2 give 3, and
    // 3 give 3. The limit is three and not six because "T.ZIP" has its extension already, so no
    // second name is tried.
    EXPECT_EQ(files.opens, std::min(c.failures + 1, 3));
    if (c.exit_code == kExitCannotStart) {
      // The file exists but can't be opened, so the reason differs from the "file not found" of a
      // missing archive.
      EXPECT_EQ(screen.text(), "Can't open archive: T.ZIP (access denied)\r\n");
    } else {
      EXPECT_EQ(screen.text(), "");
    }
  }
}

}  // namespace
}  // namespace pakout_test

namespace pakout_test {
namespace {

using pakout::Action;
using pakout::ParseCommandLine;
using Outcome = pakout::ParsedCommandLine::Outcome;

// ParseCommandLine alone, without files. Options may stand before or after the archive, and the
// first argument that is no option is the archive, the rest being members. Repeating one action is
// allowed (-l -l), two different ones are not. Whether --json fits depends on the whole line: "A
// --json -l" is good, so it can't be refused at the point where it is met.
TEST(PakoutCommandLine, OptionsAndMembers) {
  struct Case {
    std::vector<std::string> args;
    Outcome outcome;
    std::string error;  // for a usage error
    // From here on the fields have defaults, so a row may stop early. Rows are filled by position:
    // a new field belongs at the end, or the values of the longer rows move to the wrong fields.
    Action action = Action::kExtract;
    std::string archive = "";
    std::vector<std::string> members = {};
    // The last of -n and -o wins, also within one group: "-on" keeps existing files, "-n -o" does
    // not.
    bool keep_existing = false;
    // Empty stands for no -d. The value may be joined on (-dOUT, --directory=OUT) or be the next
    // argument, also after a group such as -nd.
    std::string directory = "";
    bool json = false;
  } cases[] = {
      {{"A"}, Outcome::kRun, "", Action::kExtract, "A"},
      {{"A", "X", "*.TXT"}, Outcome::kRun, "", Action::kExtract, "A", {"X", "*.TXT"}},
      {{"-l", "A"}, Outcome::kRun, "", Action::kList, "A"},
      {{"--list", "--json", "A"}, Outcome::kRun, "", Action::kList, "A", {}, false, "", true},
      {{"A", "--json", "-l"}, Outcome::kRun, "", Action::kList, "A", {}, false, "", true},
      {{"-t", "A", "M"}, Outcome::kRun, "", Action::kTest, "A", {"M"}},
      {{"--test", "A"}, Outcome::kRun, "", Action::kTest, "A"},
      {{"-p", "A"}, Outcome::kRun, "", Action::kPipe, "A"},
      {{"--pipe", "A"}, Outcome::kRun, "", Action::kPipe, "A"},
      {{"-l", "-l", "A"}, Outcome::kRun, "", Action::kList, "A"},
      {{"-d", "OUT", "A"}, Outcome::kRun, "", Action::kExtract, "A", {}, false, "OUT"},
      {{"-dOUT", "A"}, Outcome::kRun, "", Action::kExtract, "A", {}, false, "OUT"},
      {{"--directory", "OUT", "A"}, Outcome::kRun, "", Action::kExtract, "A", {}, false, "OUT"},
      {{"--directory=OUT", "A"}, Outcome::kRun, "", Action::kExtract, "A", {}, false, "OUT"},
      {{"A", "-d", "OUT"}, Outcome::kRun, "", Action::kExtract, "A", {}, false, "OUT"},
      {{"-nd", "OUT", "A"}, Outcome::kRun, "", Action::kExtract, "A", {}, true, "OUT"},
      {{"-n", "A"}, Outcome::kRun, "", Action::kExtract, "A", {}, true},
      {{"--keep-existing", "A"}, Outcome::kRun, "", Action::kExtract, "A", {}, true},
      {{"-n", "-o", "A"}, Outcome::kRun, "", Action::kExtract, "A", {}, false},
      {{"-o", "-n", "A"}, Outcome::kRun, "", Action::kExtract, "A", {}, true},
      {{"--keep-existing", "--overwrite", "A"}, Outcome::kRun, "", Action::kExtract, "A"},
      {{"-on", "A"}, Outcome::kRun, "", Action::kExtract, "A", {}, true},
      // "--" ends the options: what follows is an archive and members.
      {{"--", "-l"}, Outcome::kRun, "", Action::kExtract, "-l"},
      {{"-t", "--", "A", "-n", "--x"}, Outcome::kRun, "", Action::kTest, "A", {"-n", "--x"}},
      {{"-"}, Outcome::kRun, "", Action::kExtract, "-"},
      {{"--help"}, Outcome::kHelp, ""},
      {{"A", "--help"}, Outcome::kHelp, ""},
      {{"--version"}, Outcome::kVersion, ""},
      {{}, Outcome::kUsageError, ""},
      {{"--foo", "A"}, Outcome::kUsageError, "pakout: unknown option --foo"},
      {{"--foo=1", "A"}, Outcome::kUsageError, "pakout: unknown option --foo"},
      {{"-x", "A"}, Outcome::kUsageError, "pakout: unknown option -x"},
      {{"-lx", "A"}, Outcome::kUsageError, "pakout: unknown option -x"},
      {{"--list=yes", "A"}, Outcome::kUsageError, "pakout: option --list takes no value"},
      {{"-l", "-t", "A"}, Outcome::kUsageError, "pakout: -l, -t and -p exclude one another"},
      {{"-t", "-p", "A"}, Outcome::kUsageError, "pakout: -l, -t and -p exclude one another"},
      {{"-lp", "A"}, Outcome::kUsageError, "pakout: -l, -t and -p exclude one another"},
      {{"--list", "--pipe", "A"},
       Outcome::kUsageError,
       "pakout: -l, -t and -p exclude one another"},
      {{"--json", "A"}, Outcome::kUsageError, "pakout: --json goes with --list only"},
      {{"-t", "--json", "A"}, Outcome::kUsageError, "pakout: --json goes with --list only"},
      {{"-d"}, Outcome::kUsageError, "pakout: option -d needs an argument"},
      {{"A", "--directory"}, Outcome::kUsageError, "pakout: option --directory needs an argument"},
      {{"-l", "-d", "OUT", "A"}, Outcome::kUsageError, "pakout: -d does not go with -l"},
  };
  for (const Case& c : cases) {
    // The arguments joined by spaces, to name the row in a failure message.
    std::string what;
    for (const std::string& a : c.args) what += a + " ";
    const pakout::ParsedCommandLine p = ParseCommandLine(c.args);
    EXPECT_EQ(p.outcome, c.outcome) << what;
    EXPECT_EQ(p.error, c.error) << what;
    // Help, version and usage errors are checked for outcome and error text only; their options
    // are not compared. For a run the error text has been checked above and must be empty.
    if (c.outcome != Outcome::kRun) continue;
    EXPECT_EQ(p.options.action, c.action) << what;
    EXPECT_EQ(p.options.archive, c.archive) << what;
    EXPECT_EQ(p.options.members, c.members) << what;
    EXPECT_EQ(p.options.keep_existing, c.keep_existing) << what;
    EXPECT_EQ(p.options.directory.value_or(""), c.directory) << what;
    EXPECT_EQ(p.options.json, c.json) << what;
  }
}

// Messages are captured in two places here: the error line must go to errors alone, the usage and
// version texts to out. The last row puts an escape character into an option's name; it must come
// out as "?", so that the echoed name can't send a control sequence to the terminal.
TEST(PakoutCommandLine, HelpVersionAndUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string errors;
    bool usage;  // on standard output
  } cases[] = {
      {{"--help"}, pakout::kExitAllExtracted, "", true},
      {{"--version"}, pakout::kExitAllExtracted, "", false},
      {{"--foo", "T.ZIP"}, kExitCannotStart, "pakout: unknown option --foo\r\n", true},
      {{"-l", "-p", "T.ZIP"},
       kExitCannotStart,
       "pakout: -l, -t and -p exclude one another\r\n",
       true},
      {{"--\x1B[2J", "T.ZIP"}, kExitCannotStart, "pakout: unknown option --?[2J\r\n", true},
  };
  for (const Case& c : cases) {
    MemoryFiles files;
    // The archive named in the error rows exists, so zero opens shows that the command line is
    // judged before any file is touched.
    files.Put("T.ZIP", kEmptyArchive);
    pakout::CapturedMessages out, errors;
    EXPECT_EQ(pakout::RunPakOut(c.args, files, out, errors), c.exit_code) << c.args[0];
    EXPECT_EQ(errors.text(), c.errors) << c.args[0];
    if (c.usage) {
      // A line of the option table. Help and a faulty option show this table along with the usage
      // line.
      EXPECT_NE(out.text().find("  -l, --list "), std::string::npos) << c.args[0];
      EXPECT_NE(out.text().find("Usage:  PakOut [OPTIONS] FILE[.zip] [MEMBER...]\r\n"),
                std::string::npos);
    } else {
      EXPECT_EQ(out.text(), "PAKOUT 1.01\r\n");
    }
    EXPECT_EQ(files.opens, 0) << c.args[0];
  }
}

TEST(PakoutCommandLine, MemberPatterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"NOTE.TXT", "NOTE.TXT", true},
      {"note.txt", "NOTE.TXT", true},
      {"NOTE.TXT", "SUB/DIR/NOTE.TXT", false},
      {"*.TXT", "SUB/DIR/NOTE.TXT", true},
      {"*.txt", "sub/dir/note.TXT", true},
      {"SUB/*", "SUB/DIR/NOTE.TXT", true},
      {"SUB\\DIR\\NOTE.TXT", "SUB/DIR/NOTE.TXT", true},
      {"SUB/DIR/NOTE.TXT", "SUB\\DIR\\NOTE.TXT", true},
      {"*/NOTE.TXT", "NOTE.TXT", false},
      {"*", "", true},
      {"*", "ANY/THING", true},
      {"?", "A", true},
      {"?", "AB", false},
      {"?", "\xC3\xA9", true},  // one character of two bytes
      {"CAF?", "CAF\xC3\xA9", true},
      {"A?C", "A/C", true},
      {"[AB]*", "BETA", true},
      {"[AB]*", "beta", true},
      {"[a-c]X", "BX", true},
      {"[A-C]X", "bx", true},
      {"[!A-C]X", "DX", true},
      {"[!A-C]X", "BX", false},
      {"[^A]", "A", false},
      {"[]]", "]", true},
      {"[*]", "*", true},
      {"[*]", "A", false},
      {"[AB", "[AB", true},  // no closing bracket: an ordinary "["
      {"*A*B*C", "XAYBZC", true},
      {"*A*B*C", "XAYBZ", false},
      {"**.DOC", "READ.ME.DOC", true},
      {"*.DOC", "READ.DOC.TXT", false},
      {"", "", true},
      {"", "A", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pakout::MatchesPattern(c.pattern, c.name), c.matches)
        << c.pattern << " against " << c.name;
  }
}

}  // namespace
}  // namespace pakout_test
