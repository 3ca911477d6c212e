// The options on archives in memory: member patterns, --list and --json,
// --test, --pipe, -d, -n and -o, with the lines and exit code of each.
#include <gtest/gtest.h>

#include "tests/pakout/run_pakout.h"

namespace pakout_test {
namespace {

using pakout::kExitAllExtracted;
using pakout::kExitCannotStart;
using pakout::kExitNotAll;

// Gives the program command lines with options and checks its output, its exit code and the files
// left behind. RunWith captures standard output and standard error apart, because in JSON and pipe
// runs the messages must stay out of the data. The MemoryFiles belong to the test and outlast a
// run, so they show what was written, and a second run on them meets whatever the first one left.
struct Outcome {
  int exit_code;
  std::string out;
  std::string errors;
};

Outcome RunWith(MemoryFiles& files, const std::vector<std::string>& args) {
  pakout::CapturedMessages out, errors;
  int code = pakout::RunPakOut(args, files, out, errors, nullptr);
  return {code, out.text(), errors.text()};
}

// Three members, one in a directory, and a directory entry.
Bytes Sample() {
  // NOTE.TXT stands at two depths, to tell a pattern for the bare name from one that reaches into
  // directories. SUB/DIR has no entry of its own, so its file must be extracted without one.
  return BuildZip({StoredMember("NOTE.TXT", "note"), StoredMember("SUB/", ""),
                   StoredMember("SUB/DIR/NOTE.TXT", "deep note"),
                   StoredMember("README", "read me")});
}

// A stored member whose CRC is not that of its bytes.
ZipMember Damaged(const std::string& name) {
  ZipMember m = StoredMember(name, "wrong");
  // Size and data agree and only the checksum is false, so the fault shows after the last byte is
  // decoded. The pipe test relies on that.
  m.crc = 0x12345678;
  return m;
}

TEST(PakoutOptions, PatternsChooseTheMembers) {
  struct Case {
    std::vector<std::string> patterns;
    std::vector<std::string> written;
    // Patterns without a match are reported in the order given; the members that others match are
    // extracted all the same.
    std::string errors;
    int exit_code;
  } cases[] = {
      {{"*.TXT"}, {"NOTE.TXT", "SUB/DIR/NOTE.TXT"}, "", kExitAllExtracted},
      {{"note.txt"}, {"NOTE.TXT"}, "", kExitAllExtracted},
      {{"SUB\\*"}, {"SUB/DIR/NOTE.TXT"}, "", kExitAllExtracted},
      {{"READ??"}, {"README"}, "", kExitAllExtracted},
      {{"[NR]*"}, {"NOTE.TXT", "README"}, "", kExitAllExtracted},
      {{"README", "NOPE", "*.DOC"},
       {"README"},
       "pakout: no member matches NOPE\r\npakout: no member matches *.DOC\r\n",
       kExitNotAll},
  };
  for (const Case& c : cases) {
    MemoryFiles files;
    files.Put("T.ZIP", Sample());
    std::vector<std::string> args = {"T.ZIP"};
    args.insert(args.end(), c.patterns.begin(), c.patterns.end());
    Outcome r = RunWith(files, args);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.patterns[0] << r.out;
    EXPECT_EQ(r.errors, c.errors) << c.patterns[0];
    std::vector<std::string> written;
    for (const auto& [name, file] : files.files()) {
      if (name != "T.ZIP") written.push_back(name);
    }
    EXPECT_EQ(written, c.written) << c.patterns[0];
  }
  // Only the chosen members have lines.
  MemoryFiles files;
  files.Put("T.ZIP", Sample());
  EXPECT_EQ(RunWith(files, {"T.ZIP", "README"}).out, " Extract: README ...  done.\r\n");
}

TEST(PakoutOptions, ListWritesATableAndNothingElse) {
  MemoryFiles files;
  ZipMember secret = StoredMember("SECRET", "0123456789");
  // Bit 0 of the flags marks an encrypted member, shown as * before the name.
  secret.flags = 1;
  ZipMember shrunk = CodedMember("PACKED.DAT", 1, 0, Bytes(50, 0), 200);
  shrunk.crc = 0xDEADBEEF;
  files.Put("T.ZIP", BuildZip({StoredMember("NOTE.TXT", "note"), StoredMember("SUB/", ""), secret,
                               shrunk, CodedMember("ODD", 93, 0, Bytes(3, 0), 0)}));
  Outcome r = RunWith(files, {"-l", "T.ZIP"});
  EXPECT_EQ(r.exit_code, kExitAllExtracted);
  EXPECT_EQ(r.errors, "");
  // The ratio is the share saved: 50 bytes for 200 give 75%. The totals are 4 + 10 + 200 = 214 and
  // 4 + 10 + 50 + 3 = 67, and 1 - 67/214 is 68.7%, shown as 69%. ODD has 3 packed bytes for a size
  // of 0 and must show 0%, without a division by zero.
  EXPECT_EQ(r.out,
            "      Size     Packed Ratio Method    Modified            CRC-32     Name\r\n"
            "---------- ---------- ----- --------- ------------------- -------- - ----\r\n"
            "         4          4    0% stored    1990-05-17 10:20:30 cfbdfa14   NOTE.TXT\r\n"
            "         0          0    0% stored    1990-05-17 10:20:30 00000000   SUB/\r\n"
            "        10         10    0% stored    1990-05-17 10:20:30 a684c7c6 * SECRET\r\n"
            "       200         50   75% shrunk    1990-05-17 10:20:30 deadbeef   PACKED.DAT\r\n"
            "         0          3    0% unknown   1990-05-17 10:20:30 00000000   ODD\r\n"
            "---------- ---------- -----                                          ----\r\n"
            "       214         67   69%                                          5 members\r\n");
  EXPECT_EQ(files.files().size(), 1u) << "nothing written";
  // With a pattern, only the members it matches.
  r = RunWith(files, {"--list", "T.ZIP", "*.TXT"});
  EXPECT_NE(r.out.find("NOTE.TXT"), std::string::npos);
  EXPECT_EQ(r.out.find("SECRET"), std::string::npos);
  EXPECT_NE(r.out.find("1 member\r\n"), std::string::npos) << r.out;
}

TEST(PakoutOptions, JsonListsEveryFieldForScripts) {
  MemoryFiles files;
  ZipMember secret = StoredMember("SECRET", "0123456789");
  secret.flags = 1;
  // DOS dates count years from 1980, so 13 is 1993; the month starts at bit 5 and the year at bit
  // 9.
  secret.dos_date = (13 << 9) | (4 << 5) | 1;    // 1 April 1993
  secret.dos_time = (12 << 11) | (30 << 5) | 0;  // 12:30:00
  // Byte 82h is an accented e in code page 437 and must come out as UTF-8, C3 A9. Quotes and
  // backslashes need escapes, or the JSON string would end early or change.
  files.Put("T.ZIP", BuildZip({StoredMember("CAF\x82 \"1\"\\.TXT", "note"),
                               StoredMember("SUB/", ""), secret}));
  Outcome r = RunWith(files, {"-l", "--json", "T.ZIP"});
  EXPECT_EQ(r.exit_code, kExitAllExtracted);
  EXPECT_EQ(r.errors, "");
  // An offset is that of the local header. The first name has 13 bytes, so SUB/ starts at 30 + 13
  // + 4 = 47 and SECRET at 47 + 30 + 4 = 81; a change to a name or text moves the offsets after
  // it.
  EXPECT_EQ(
      r.out,
      "{\r\n"
      "  \"archive\": \"T.ZIP\",\r\n"
      "  \"members\": [\r\n"
      "    {\"name\": \"CAF\xC3\xA9 \\\"1\\\"\\\\.TXT\", \"size\": 4, \"packed\": 4, "
      "\"method\": 0, \"method_name\": \"stored\", \"modified\": \"1990-05-17T10:20:30\", "
      "\"crc32\": \"cfbdfa14\", \"encrypted\": false, \"directory\": false, \"offset\": 0},\r\n"
      "    {\"name\": \"SUB/\", \"size\": 0, \"packed\": 0, \"method\": 0, \"method_name\": "
      "\"stored\", \"modified\": \"1990-05-17T10:20:30\", \"crc32\": \"00000000\", "
      "\"encrypted\": false, \"directory\": true, \"offset\": 47},\r\n"
      "    {\"name\": \"SECRET\", \"size\": 10, \"packed\": 10, \"method\": 0, "
      "\"method_name\": \"stored\", \"modified\": \"1993-04-01T12:30:00\", \"crc32\": "
      "\"a684c7c6\", \"encrypted\": true, \"directory\": false, \"offset\": 81}\r\n"
      "  ]\r\n"
      "}\r\n");
  // No member: an empty array. Messages go to standard error.
  files.Put("E.ZIP", BuildZip({StoredMember("A", "a")}, [] {
              ZipLayout l;
              l.listed_entries = 2;
              return l;
            }()));
  // One run brings out both messages: the end record counts 2 for one member, and NONE matches
  // nothing. Standard output must still be a complete JSON object.
  r = RunWith(files, {"-l", "--json", "E.ZIP", "NONE"});
  EXPECT_EQ(r.exit_code, kExitNotAll);
  EXPECT_EQ(r.out, "{\r\n  \"archive\": \"E.ZIP\",\r\n  \"members\": []\r\n}\r\n");
  EXPECT_EQ(r.errors,
            " The archive lists 2 members; 1 were found.\r\npakout: no member matches NONE\r\n");
}

TEST(PakoutOptions, TestDecodesEachMemberAndWritesNothing) {
  MemoryFiles files;
  // BAD and ODD stand before whole members to show that neither ends the run. Extraction would
  // refuse ../OUT, but a test writes nothing, so the name does no harm.
  files.Put("T.ZIP", BuildZip({StoredMember("GOOD", "fine"), Damaged("BAD"),
                               StoredMember("SUB/", ""), CodedMember("ODD", 93, 0, Bytes(3, 0), 0),
                               StoredMember("../OUT", "x"), StoredMember("LAST", "z")}));
  Outcome r = RunWith(files, {"-t", "T.ZIP"});
  EXPECT_EQ(r.exit_code, kExitNotAll);
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(r.out,
            " Testing: GOOD ...  ok.\r\n"
            " Testing: BAD ...  damaged: CRC check failed.\r\n"
            " Testing: SUB/ ...  ok.\r\n"
            " Skipped: ODD ... unknown compression method 93.\r\n"
            " Testing: ../OUT ...  ok.\r\n"
            " Testing: LAST ...  ok.\r\n");
  EXPECT_EQ(files.files().size(), 1u) << "nothing written";
  EXPECT_TRUE(files.directories().empty());
  // All whole: exit 0.
  r = RunWith(files, {"--test", "T.ZIP", "GOOD", "LAST"});
  EXPECT_EQ(r.exit_code, kExitAllExtracted);
  EXPECT_EQ(r.out, " Testing: GOOD ...  ok.\r\n Testing: LAST ...  ok.\r\n");
}

TEST(PakoutOptions, PipeSendsTheBytesAloneToStandardOutput) {
  MemoryFiles files;
  files.Put("T.ZIP", BuildZip({StoredMember("A", "alpha "), StoredMember("SUB/", ""),
                               Damaged("BAD"), StoredMember("SUB/B", std::string(9000, 'b'))}));
  Outcome r = RunWith(files, {"-p", "T.ZIP"});
  EXPECT_EQ(r.exit_code, kExitNotAll);
  // Bytes go out before the CRC is checked, so "wrong" has already been sent when the check fails.
  // Whoever reads the pipe must go by the exit code.
  EXPECT_EQ(r.out, "alpha wrong" + std::string(9000, 'b'));
  EXPECT_EQ(r.errors, " BAD ...  damaged: CRC check failed.\r\n");
  EXPECT_EQ(files.files().size(), 1u) << "nothing written";
  r = RunWith(files, {"--pipe", "T.ZIP", "sub/b"});
  EXPECT_EQ(r.exit_code, kExitAllExtracted);
  EXPECT_EQ(r.out, std::string(9000, 'b'));
  EXPECT_EQ(r.errors, "");
  // A member larger than the buffers on the way comes whole and in order.
  std::string large;
  // A period of 23 shares no factor with buffer sizes that are powers of two, so a buffer lost,
  // repeated or swapped would break the sequence of letters.
  for (int i = 0; i < 300000; ++i) large += static_cast<char>('a' + i % 23);
  files.Put("L.ZIP", BuildZip({StoredMember("ONE", large), StoredMember("TWO", "end")}));
  r = RunWith(files, {"-p", "L.ZIP"});
  EXPECT_EQ(r.exit_code, kExitAllExtracted);
  EXPECT_TRUE(r.out == large + "end") << r.out.size();
  // An archive that cannot be opened: the line on standard error.
  r = RunWith(files, {"-p", "NONE"});
  EXPECT_EQ(r.exit_code, kExitCannotStart);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.errors, "Can't open archive: NONE.ZIP (file not found)\r\n");
}

TEST(PakoutOptions, DirectoryTakesTheFilesWithEveryGuard) {
  MemoryFiles files;
  files.AddDirectory("HAVE");
  // This link lies beside NEW, not in it, so it must not affect LINK/C, which goes to
  // HAVE/OUT/NEW/LINK/C.
  files.AddLink("HAVE/OUT/LINK");
  // SUB/../../UP goes down one level and up two. A check for a leading .. alone would let it
  // through.
  files.Put("T.ZIP", BuildZip({StoredMember("A", "a"), StoredMember("SUB/B", "b"),
                               StoredMember("../ESCAPE", "x"), StoredMember("/ROOT", "x"),
                               StoredMember("LINK/C", "c"), StoredMember("SUB/../../UP", "x")}));
  Outcome r = RunWith(files, {"-d", "HAVE/OUT/NEW", "T.ZIP"});
  EXPECT_EQ(r.exit_code, kExitNotAll);
  EXPECT_EQ(r.out,
            " Extract: A ...  done.\r\n"
            " Extract: SUB/B ...  done.\r\n"
            " Skipped: ../ESCAPE ... the name points outside the current directory.\r\n"
            " Skipped: /ROOT ... the name points outside the current directory.\r\n"
            " Extract: LINK/C ...  done.\r\n"
            " Skipped: SUB/../../UP ... the name points outside the current directory.\r\n");
  std::vector<std::string> written;
  for (const auto& [name, file] : files.files()) written.push_back(name);
  // The names come sorted, not in the order of writing: LINK/C stands before SUB/B though it was
  // extracted later.
  EXPECT_EQ(written, (std::vector<std::string>{"HAVE/OUT/NEW/A", "HAVE/OUT/NEW/LINK/C",
                                               "HAVE/OUT/NEW/SUB/B", "T.ZIP"}));
  // A link below the directory is not written through.
  MemoryFiles linked;
  linked.AddDirectory("OUT");
  // Now the link is inside the target directory, and writing LINK/C would follow it to wherever it
  // points.
  linked.AddLink("OUT/LINK");
  linked.Put("T.ZIP", BuildZip({StoredMember("LINK/C", "c"), StoredMember("D", "d")}));
  r = RunWith(linked, {"--directory=OUT", "T.ZIP"});
  EXPECT_EQ(r.exit_code, kExitNotAll);
  EXPECT_EQ(r.out,
            " Skipped: LINK/C ... the name passes through a symbolic link.\r\n"
            " Extract: D ...  done.\r\n");
  EXPECT_TRUE(linked.Has("OUT/D"));
  // A directory that cannot be made.
  MemoryFiles blocked;
  // FILE is a regular file, so no directory can be made below it. The run must end before the
  // first member and not fall back to the current directory, hence the check that A is absent.
  blocked.Put("FILE", BytesOf("x"));
  blocked.Put("T.ZIP", BuildZip({StoredMember("A", "a")}));
  r = RunWith(blocked, {"-d", "FILE/SUB", "T.ZIP"});
  EXPECT_EQ(r.exit_code, kExitCannotStart);
  EXPECT_EQ(r.out, "Can't make the directory: FILE/SUB (access denied)\r\n");
  EXPECT_FALSE(blocked.Has("A"));
}

TEST(PakoutOptions, KeepExistingSkipsFilesThatExistAsDone) {
  struct Case {
    // The later of -n and -o wins; with neither, an existing file is overwritten as under -o.
    std::vector<std::string> options;
    std::string out;
    std::string kept;
  } cases[] = {
      {{"-n"}, "    Kept: OLD ...  the file exists.\r\n Extract: NEW ...  done.\r\n", "old"},
      {{"--keep-existing"},
       "    Kept: OLD ...  the file exists.\r\n Extract: NEW ...  done.\r\n",
       "old"},
      {{}, " Extract: OLD ...  done.\r\n Extract: NEW ...  done.\r\n", "fresh"},
      {{"-o"}, " Extract: OLD ...  done.\r\n Extract: NEW ...  done.\r\n", "fresh"},
      {{"-n", "-o"}, " Extract: OLD ...  done.\r\n Extract: NEW ...  done.\r\n", "fresh"},
      {{"-o", "-n"}, "    Kept: OLD ...  the file exists.\r\n Extract: NEW ...  done.\r\n", "old"},
  };
  for (const Case& c : cases) {
    MemoryFiles files;
    files.Put("OLD", BytesOf("old"));
    files.Put("T.ZIP", BuildZip({StoredMember("OLD", "fresh"), StoredMember("NEW", "new")}));
    std::vector<std::string> args = c.options;
    args.push_back("T.ZIP");
    Outcome r = RunWith(files, args);
    // A kept file counts as done, so success is expected in every case. The label is args[0]
    // because c.options may be empty, while args holds at least the archive name.
    EXPECT_EQ(r.exit_code, kExitAllExtracted) << args[0];
    EXPECT_EQ(r.out, c.out) << args[0];
    EXPECT_EQ(Text(files.Get("OLD").data), c.kept) << args[0];
    EXPECT_EQ(Text(files.Get("NEW").data), "new");
  }
  // Under -d, the files there count.
  MemoryFiles files;
  files.AddDirectory("OUT");
  files.Put("OUT/SUB/OLD", BytesOf("old"));
  files.AddDirectory("OUT/SUB");
  files.Put("T.ZIP", BuildZip({StoredMember("SUB/OLD", "fresh")}));
  // SUB/OLD exists only below OUT, so a check on the bare member name would miss it and overwrite
  // the file. The line still shows the name without OUT.
  Outcome r = RunWith(files, {"-n", "-d", "OUT", "T.ZIP"});
  EXPECT_EQ(r.exit_code, kExitAllExtracted);
  EXPECT_EQ(r.out, "    Kept: SUB/OLD ...  the file exists.\r\n");
  EXPECT_EQ(Text(files.Get("OUT/SUB/OLD").data), "old");
}

}  // namespace
}  // namespace pakout_test
