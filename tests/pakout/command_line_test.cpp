// The command line: the usage text, the ".ZIP" rule, opening the archive with
// its three attempts, and the exit codes of a run that cannot start.
#include <gtest/gtest.h>

#include "tests/pakout/run_pakout.h"

namespace pakout_test {
namespace {

using pakout::kExitAllExtracted;
using pakout::kExitCannotStart;

// Calls RunPakOut in-process on archives held in memory, and judges a run by its exit code, its
// captured screen text and the number of opens that MemoryFiles counted. Each run gets its own
// MemoryFiles and CapturedMessages, so counts and text from one case do not leak into the next.
// The empty archive opens normally but has no members to report, which leaves just the opening
// itself to be seen in the results.
const Bytes kEmptyArchive = BuildZip({});

TEST(PakoutCommandLine, WrongArgumentCountShowsUsageAndOpensNothing) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"A.ZIP", "B.ZIP"}}) {
    MemoryFiles files;
    // A.ZIP is present, so the zero opens checked below come from the argument count and not from
    // a missing file.
    files.Put("A.ZIP", kEmptyArchive);
    pakout::CapturedMessages screen;
    EXPECT_EQ(pakout::RunPakOut(args, files, screen), kExitCannotStart);
    const std::string& text = screen.text();
    EXPECT_EQ(text.substr(0, 2), "\r\n") << "an empty line comes first";
    EXPECT_NE(text.find("\r\n\r\nUsage:  PakOut [--password-file FILE] FILE[.zip]\r\n"),
              std::string::npos)
        << text;
    // The distance from "Usage:" to the end of the text equals the length of the usage line, so
    // nothing can follow it.
    EXPECT_EQ(text.size() - text.find("Usage:"),
              std::string("Usage:  PakOut [--password-file FILE] FILE[.zip]\r\n").size())
        << "the usage line is the last";
    EXPECT_EQ(files.opens, 0);
  }
}

TEST(PakoutCommandLine, ZipIsAddedOnlyWhenNoFullStopAppears) {
  struct Case {
    const char* argument;
    const char* opened;
  } cases[] = {
      {"DATA", "DATA.ZIP"},
      {"DATA.ARC", "DATA.ARC"},
      {"data.zip", "data.zip"},
      {"OLD.DIR/DATA", "OLD.DIR/DATA"},  // the full stop is in a directory part
      {"OLD.DIR\\DATA", "OLD.DIR\\DATA"},
      {"SUB/DATA", "SUB/DATA.ZIP"},
  };
  for (const Case& c : cases) EXPECT_EQ(pakout::ArchiveName(c.argument), c.opened) << c.argument;

  // The table above tests ArchiveName alone. Here only DATA.ZIP exists, so extracting A.TXT shows
  // that a whole run applies the same rule to its argument.
  MemoryFiles files;
  files.Put("DATA.ZIP", BuildZip({StoredMember("A.TXT", "alpha")}));
  pakout::CapturedMessages screen;
  EXPECT_EQ(pakout::RunPakOut({"DATA"}, files, screen), kExitAllExtracted);
  EXPECT_EQ(screen.text(), " Extract: A.TXT ...  done.\r\n");
}

TEST(PakoutCommandLine, MissingArchiveSaysSo) {
  MemoryFiles files;
  pakout::CapturedMessages screen;
  EXPECT_EQ(pakout::RunPakOut({"NOPE"}, files, screen), kExitCannotStart);
  // The message keeps the first spelling, NOPE.ZIP, although NOPE.zip was the last one tried.
  EXPECT_EQ(screen.text(), "Can't open archive: NOPE.ZIP (file not found)\r\n");
  EXPECT_EQ(files.opens, 6) << "three attempts of NOPE.ZIP, then three of NOPE.zip";
}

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
      // The member's name tells which archive was opened: LOWER comes from DATA.zip and UPPER from
      // DATA.ZIP. With both present, UPPER must win.
      files.Put(name, BuildZip({StoredMember(name == "DATA.zip" ? "LOWER" : "UPPER", "x")}));
    }
    pakout::CapturedMessages screen;
    EXPECT_EQ(pakout::RunPakOut({"DATA"}, files, screen), kExitAllExtracted);
    EXPECT_EQ(screen.text(), c.line);
  }
  // An argument with a full stop is opened as it is.
  MemoryFiles files;
  files.Put("DATA.zip", BuildZip({StoredMember("LOWER", "x")}));
  pakout::CapturedMessages screen;
  // Typed in full, DATA.ZIP gets no second spelling, so the run cannot start even though DATA.zip
  // is there.
  EXPECT_EQ(pakout::RunPakOut({"DATA.ZIP"}, files, screen), pakout::kExitCannotStart);
}

TEST(PakoutCommandLine, OpenIsTriedThreeTimes) {
  struct Case {
    int failures;
    int exit_code;
  } cases[] = {{0, kExitAllExtracted}, {2, kExitAllExtracted}, {3, kExitCannotStart}};
  for (const Case& c : cases) {
    MemoryFiles files;
    // The first c.failures opens are refused, although T.ZIP exists.
    files.failing_opens = c.failures;
    files.Put("T.ZIP", kEmptyArchive);
    pakout::CapturedMessages screen;
    EXPECT_EQ(pakout::RunPakOut({"T.ZIP"}, files, screen), c.exit_code) << c.failures;
    // The attempts stop at the first success or after the third: 0 failures give 1 open, 2 give 3,
    // and 3 also give 3. The argument has a full stop, so no three further attempts follow under
    // another spelling.
    EXPECT_EQ(files.opens, std::min(c.failures + 1, 3));
    if (c.exit_code == kExitCannotStart) {
      EXPECT_EQ(screen.text(), "Can't open archive: T.ZIP (access denied)\r\n");
    } else {
      // Earlier refused attempts leave no trace on the screen once a later one succeeds.
      EXPECT_EQ(screen.text(), "");
    }
  }
}

}  // namespace
}  // namespace pakout_test
