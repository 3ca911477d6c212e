// Archives made to trip the extraction up, on files in memory: bytes that
// decode cleanly but wrongly, names that would drive the terminal or are
// stored in code page 437, links in a member's path, and the directory work a
// member costs.
#include <gtest/gtest.h>

#include "tests/pakout/run_pakout.h"

namespace pakout_test {
namespace {

using pakout::kExitAllExtracted;
using pakout::kExitNotAll;

// A shrunk stream of 9-bit literal codes.
Bytes Shrunk(const std::string& text) {
  // The cast keeps a char above 7Fh from being sign-extended; as a code below 256 it stands for
  // the byte itself, so "AB" becomes the codes 65 and 66, 18 bits in all.
  BitWriter w;
  for (char c : text) w.Put(static_cast<uint8_t>(c), 9);
  return w.Finish();
}

TEST(PakoutHostileArchive, WrongBytesFailTheCrcCheckAndStay) {
  struct Case {
    const char* what;
    ZipMember member;
    std::string line;
    std::string kept;
  } cases[] = {
      {"a stored member with one byte flipped",
       [] {
         ZipMember m = StoredMember("A", "alpha");
         // The data stays "alpha" and only the CRC belongs to other bytes. The size agrees, so
         // nothing but the CRC check can notice.
         m.crc = Crc32(BytesOf("alphb"));
         return m;
       }(),
       " Extract: A ...  damaged: CRC check failed.\r\n", "alpha"},
      {"a shrunk member that decodes cleanly to other bytes",
       [] {
         // The stream decodes to exactly the two bytes announced, so neither the decoder nor the
         // size check has anything to report.
         ZipMember m = CodedMember("A", 1, 0, Shrunk("AC"), 2);
         m.crc = Crc32(BytesOf("AB"));
         return m;
       }(),
       "UnShrink: A ...  damaged: CRC check failed.\r\n", "AC"},
      {"the same with the right CRC",
       [] {
         // The counterpart with matching data and CRC: it shows that the failure above comes from
         // the CRC and not from the way the stream is built.
         ZipMember m = CodedMember("A", 1, 0, Shrunk("AB"), 2);
         m.crc = Crc32(BytesOf("AB"));
         return m;
       }(),
       "UnShrink: A ...  done.\r\n", "AB"},
  };
  for (const Case& c : cases) {
    MemoryFiles files;
    RunResult r = RunOnArchive(files, BuildZip({c.member, StoredMember("NEXT", "n")}));
    EXPECT_EQ(r.screen, c.line + " Extract: NEXT ...  done.\r\n") << c.what;
    // The expected exit code follows from the expected line: a damaged member means that not all
    // were extracted, even though NEXT was.
    const bool whole = c.line.find("done.") != std::string::npos;
    EXPECT_EQ(r.exit_code, whole ? kExitAllExtracted : kExitNotAll) << c.what;
    EXPECT_EQ(Text(files.Get("A").data), c.kept) << c.what << ": the file is kept";
    // A damaged file gets its date as well as keeping its bytes.
    EXPECT_TRUE(files.Get("A").dated) << c.what;
  }
}

TEST(PakoutHostileArchive, NamesAsFilesAndOnTheScreen) {
  // Bit 11 of a ZIP member's flags marks its name as UTF-8; without it the name is read as code
  // page 437.
  constexpr uint16_t kUtf8 = 0x0800;
  // The name has three forms: the bytes in the archive, the name of the file made, and the text on
  // the screen. Only the last has its control bytes replaced: in A 1Bh [2J 07h Z the two control
  // bytes become ? and the [2J between them stays. The two bytes C2h 9Bh are one character and
  // give one ?, while FFh and the lone C3h are invalid on their own and give one each.
  struct Case {
    const char* what;
    std::string stored;
    uint16_t flags;
    std::string file;
    std::string shown;
  } cases[] = {
      {"CP437 letters become UTF-8", "CAF\x82 \x9A.TXT", 0, "CAF\xC3\xA9 \xC3\x9C.TXT",
       "CAF\xC3\xA9 \xC3\x9C.TXT"},
      {"CP437 box and signs", "\xC9\xCD\xBB\xF8", 0, "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\xC2\xB0",
       "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\xC2\xB0"},
      {"CP437 control bytes show as ?", "A\x1B[2J\x07Z", 0, "A\x1B[2J\x07Z", "A?[2J?Z"},
      {"a UTF-8 name is kept", "caf\xC3\xA9", kUtf8, "caf\xC3\xA9", "caf\xC3\xA9"},
      {"UTF-8 C1 control (CSI) shows as ?",
       "x\xC2\x9B"
       "2Jy",
       kUtf8,
       "x\xC2\x9B"
       "2Jy",
       "x?2Jy"},
      {"bytes that are not UTF-8 show as ?", "x\xFF\xC3y", kUtf8, "x\xFF\xC3y", "x??y"},
  };
  for (const Case& c : cases) {
    MemoryFiles files;
    ZipMember m = StoredMember(c.stored, "data");
    m.flags = c.flags;
    RunResult r = RunOnArchive(files, BuildZip({m}));
    EXPECT_EQ(r.screen, " Extract: " + c.shown + " ...  done.\r\n") << c.what;
    EXPECT_TRUE(files.Has(c.file)) << c.what;
  }
}

TEST(PakoutHostileArchive, EveryLineThatShowsANameShowsControlBytesAsQuestionMarks) {
  // Terminal sequences to clear the screen and to set the window title. They hold three control
  // bytes, ESC twice and BEL once, hence three question marks in the shown form.
  const std::string evil = "\x1B[2J\x1B]0;owned\x07x";
  const std::string shown = "?[2J?]0;owned?x";
  struct Case {
    const char* what;
    std::vector<ZipMember> members;
    std::string screen;
  } cases[] = {
      {"the DOS error line and the create line",
       {StoredMember(evil + "/x", "x")},
       " DOS error [access denied] on file [" + shown + "] \r\nCan't create output: " + shown +
           "/x\r\n"},
      {"a refusal",
       {StoredMember("../" + evil, "x")},
       " Skipped: ../" + shown + " ... the name points outside the current directory.\r\n"},
      {"a directory entry",
       {StoredMember("d" + evil + "/", "")},
       "Creating: d" + shown + "/ ...  done.\r\n"},
  };
  for (const Case& c : cases) {
    MemoryFiles files;
    // Stands where the first case needs a directory of the same name, which brings out the DOS
    // error line. The other two cases use names that do not meet it.
    files.Put(evil, BytesOf("a file in the way"));
    RunResult r = RunOnArchive(files, BuildZip(c.members));
    EXPECT_EQ(r.screen, c.screen) << c.what;
    EXPECT_EQ(r.screen.find('\x1B'), std::string::npos) << c.what;
  }
  // The archive's own name.
  MemoryFiles files;
  pakout::CapturedMessages screen;
  // The literal is split because a hex escape takes every hex digit that follows: written in one
  // piece, the c would become part of the escape. The d further down is split off for the same
  // reason.
  files.Put(
      "\x1B"
      "c.ZIP",
      BytesOf("no archive"));
  EXPECT_EQ(pakout::RunPakOut({"\x1B"
                               "c.ZIP"},
                              files, screen),
            kExitNotAll);
  EXPECT_EQ(screen.text(), " Not a ZIP archive: ?c.ZIP\r\n");
  // The text is compared whole, so the line of the first run has to go.
  screen.clear();
  EXPECT_EQ(pakout::RunPakOut({"\x1B"
                               "d"},
                              files, screen),
            pakout::kExitCannotStart);
  EXPECT_EQ(screen.text(), "Can't open archive: ?d.ZIP (file not found)\r\n");
}

TEST(PakoutHostileArchive, ANameThroughALinkIsSkipped) {
  const char* const kLink = " ... the name passes through a symbolic link.\r\n";
  struct Case {
    // The link is met as the parent, as the directory entry itself, in the middle of a path, and
    // behind backslashes.
    std::string name;
  } cases[] = {{"evil/x"}, {"evil/"}, {"SUB/evil/deeper/x"}, {"SUB\\evil\\x"}};
  for (const Case& c : cases) {
    MemoryFiles files;
    files.AddDirectory("SUB");
    files.AddLink("evil");
    files.AddLink("SUB/evil");
    RunResult r =
        RunOnArchive(files, BuildZip({StoredMember(c.name, "x"), StoredMember("OK", "y")}));
    EXPECT_EQ(r.screen, " Skipped: " + c.name + kLink + " Extract: OK ...  done.\r\n") << c.name;
    EXPECT_EQ(r.exit_code, kExitNotAll) << c.name;
    // Neither a file behind the link nor a temporary one may remain.
    EXPECT_EQ(files.files().size(), 2u) << "only the archive and OK: " << c.name;
  }
}

// The directory names of a member (its parts before the last separator, all
// of them for a directory entry).
int DirectoryParts(const std::string& name) {
  // Counts each slash that ends a name part. A leading slash and the second of a pair end none:
  // "a/b/1" gives 2, and "/a//b/" gives 2 as well. Backslashes are not counted, so the names below
  // use forward slashes only.
  int parts = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '/' && i > 0 && name[i - 1] != '/') ++parts;
  }
  return parts;
}

TEST(PakoutHostileArchive, DirectoryWorkIsAtMostOneOpenPerNamePart) {
  std::string deep;
  // 20 members share these 2,040 directories. Opening the path anew for each would take 40,800
  // opens; staying in the directory between members takes 2,040.
  for (int i = 0; i < 2040; ++i) deep += "d/";
  std::vector<ZipMember> deep_members, nested;
  for (int i = 0; i < 20; ++i)
    deep_members.push_back(StoredMember(deep + "f" + std::to_string(i), "x"));
  std::string path;
  // The path grows inside the argument, so the entries are n/, n/n/ and so on. Walking each from
  // the top would cost 1 + 2 + ... + 300 = 45,150 opens, against one for each entry here.
  for (int i = 0; i < 300; ++i) nested.push_back(StoredMember(path += "n/", ""));
  struct Case {
    const char* what;
    std::vector<ZipMember> members;
    // Moving up counts as an open too. From a/b/c to a/b/x costs one up to a/b and one down to x,
    // hence 3 + 2. From a/b/c to x, starting again at the top costs one, where climbing would cost
    // three before the step down.
    int opens;  // directories opened in all
  } cases[] = {
      {"members of one directory", {StoredMember("a/b/1", "1"), StoredMember("a/b/2", "2")}, 2},
      {"up one and down", {StoredMember("a/b/c/1", "1"), StoredMember("a/b/x/2", "2")}, 3 + 2},
      {"elsewhere: from the top",
       {StoredMember("a/b/c/1", "1"), StoredMember("x/2", "2"), StoredMember("a/3", "3")},
       3 + 1 + 1},
      {"20 members 2,040 directories deep", deep_members, 2040},
      {"300 directory entries, each in the one before", nested, 300},
  };
  for (const Case& c : cases) {
    MemoryFiles files;
    files.keep_data = false;
    RunResult r = RunOnArchive(files, BuildZip(c.members));
    EXPECT_EQ(r.exit_code, kExitAllExtracted) << c.what;
    int parts = 0;
    for (const ZipMember& m : c.members) parts += DirectoryParts(m.name);
    // The general bound, which the exact count on the next line could hide if its expected number
    // were changed.
    EXPECT_LE(files.directory_opens, parts) << c.what;
    EXPECT_EQ(files.directory_opens, c.opens) << c.what;
  }
}

TEST(PakoutHostileArchive, EachMemberIsRenamedOverItsNameAtTheEnd) {
  // Many members of one name: each is a new file taking the name; the last
  // one is what stays, and no other file is left behind.
  MemoryFiles files;
  std::vector<ZipMember> members;
  for (int i = 0; i < 50; ++i) members.push_back(StoredMember("SAME", "v" + std::to_string(i)));
  RunResult r = RunOnArchive(files, BuildZip(members));
  EXPECT_EQ(r.exit_code, kExitAllExtracted);
  EXPECT_EQ(Text(files.Get("SAME").data), "v49");
  // One rename for each member, including the first, whose name was still free.
  EXPECT_EQ(files.renames, 50);
  EXPECT_EQ(files.files().size(), 2u) << "the archive and SAME";
}

TEST(PakoutHostileArchive, AMemberCalledLikeTheTemporaryFileIsExtracted) {
  MemoryFiles files;
  // The first member leaves a real file under a name of the temporary kind. The second must
  // neither fail because that name is taken nor lose its data, but replace the file like any
  // other.
  RunResult r = RunOnArchive(files, BuildZip({StoredMember(".pakout-0.tmp", "first"),
                                              StoredMember(".pakout-0.tmp", "second")}));
  EXPECT_EQ(r.exit_code, kExitAllExtracted) << r.screen;
  EXPECT_EQ(Text(files.Get(".pakout-0.tmp").data), "second");
  // The archive and the one extracted file.
  EXPECT_EQ(files.files().size(), 2u);
}

}  // namespace
}  // namespace pakout_test
