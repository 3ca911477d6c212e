// The archive walk and the extraction of members: labels and "  done.", the
// records read past, refusals, directories, damaged and truncated archives,
// the end record's count, the method numbers known, the CRC check, names as
// files and on the screen, the directory work per member, and the exit code
// that tells whether every member was extracted.
#include <gtest/gtest.h>

#include <set>

#include "pakout/methods.h"
#include "tests/pakout/run_pakout.h"

namespace pakout_test {
namespace {

using pakout::kExitAllExtracted;
using pakout::kExitNotAll;

TEST(PakoutWalk, StoredMembersWithProgressMarksAndDates) {
  std::string big(20000, 'x');
  // The 26-letter pattern does not divide a block evenly (8,193 = 315 * 26 + 3), so the second
  // block starts with 'd', not 'a'. A block that was repeated or swapped would therefore show up
  // when the contents are compared.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  MemoryFiles files;
  ZipMember first = StoredMember("BIG.DAT", big);
  // A DOS date holds the years since 1980 from bit 9, the month from bit 5 and the day in the low
  // five bits, so 9 stands for 1989. The time below counts seconds in steps of two: 29 there means
  // 23:59:58.
  first.dos_date = (9 << 9) | (12 << 5) | 31;  // 31 December 1989
  first.dos_time = (23 << 11) | (59 << 5) | 29;
  RunResult r = RunOnArchive(files, BuildZip({first, StoredMember("EMPTY", "")}));
  EXPECT_EQ(r.exit_code, kExitAllExtracted);
  // Two full blocks of 8,193 bytes: two progress marks after " ...".
  EXPECT_EQ(r.screen, " Extract: BIG.DAT .....  done.\r\n Extract: EMPTY ...  done.\r\n");
  EXPECT_EQ(Text(files.Get("BIG.DAT").data), big);
  EXPECT_EQ(files.Get("EMPTY").size, 0u);
  EXPECT_TRUE(files.Get("BIG.DAT").dated);
  EXPECT_EQ(files.Get("BIG.DAT").dos_date, first.dos_date);
  EXPECT_EQ(files.Get("BIG.DAT").dos_time, first.dos_time);
}

// Each case pairs an archive with the whole screen text and exit code it must give. The expected
// exit code is kExitNotAll even where every member present was written, as long as the archive
// itself looks incomplete.
TEST(PakoutWalk, RecordsAroundTheMembers) {
  struct Case {
    const char* what;
    Bytes archive;
    std::string screen;
    int exit_code;
  } cases[] = {
      {"not an archive", BytesOf("this is no zip archive at all"), " Not a ZIP archive: T.ZIP\r\n",
       kExitNotAll},
      {"empty file", {}, " Not a ZIP archive: T.ZIP\r\n", kExitNotAll},
      {"three bytes", BytesOf("PK\x03"), " Not a ZIP archive: T.ZIP\r\n", kExitNotAll},
      {"no central directory",
       BuildZip({StoredMember("A", "1"), StoredMember("B", "2")}, WithoutDirectory()),
       " Extract: A ...  done.\r\n Extract: B ...  done.\r\n"
       " The archive ends before its end record: members may be missing.\r\n",
       kExitNotAll},
      {"end record with a comment, then padding",
       [] {
         // The comment and the 29 padding bytes mean that the end record is not the last thing in
         // the file. Neither may disturb the walk or lower the exit code.
         ZipLayout layout;
         layout.comment = "made by hand";
         Bytes b = BuildZip({StoredMember("A", "1")}, layout);
         b.insert(b.end(), 29, 0x1A);
         return b;
       }(),
       " Extract: A ...  done.\r\n", kExitAllExtracted},
      {"garbage after a member",
       [] {
         // With no directory the file ends right after A's data, so JUNK sits exactly where the
         // next record's signature is due. Four wrong bytes there give the invalid header line,
         // whereas having no bytes there gives the line about the missing end record.
         Bytes b = BuildZip({StoredMember("A", "1")}, WithoutDirectory());
         b.insert(b.end(), {'J', 'U', 'N', 'K'});
         return b;
       }(),
       " Extract: A ...  done.\r\nInvalid Zipfile Header\r\n", kExitNotAll},
      {"archive cut inside a local header",
       [] {
         // B takes 32 bytes: a 30-byte header, one byte of name and one of data. Cutting 20 leaves
         // 12, so its signature is whole but its header is not, and no line for B may appear.
         Bytes b = BuildZip({StoredMember("A", "1"), StoredMember("B", "2")}, WithoutDirectory());
         b.resize(b.size() - 20);
         return b;
       }(),
       " Extract: A ...  done.\r\n"
       " The archive ends before its end record: members may be missing.\r\n",
       kExitNotAll},
      {"archive cut inside the central directory",
       [] {
         // Thirty bytes take away the 22-byte end record and the last 8 bytes of the central
         // directory, so the walk runs out of data after it has already passed the last member.
         Bytes b = BuildZip({StoredMember("A", "1")});
         b.resize(b.size() - 30);
         return b;
       }(),
       " Extract: A ...  done.\r\n"
       " The archive ends before its end record: members may be missing.\r\n",
       kExitNotAll},
  };
  for (const Case& c : cases) {
    // A fresh set of files for each case keeps the output of one archive from hiding a failure in
    // the next.
    MemoryFiles files;
    RunResult r = RunOnArchive(files, c.archive);
    EXPECT_EQ(r.screen, c.screen) << c.what;
    EXPECT_EQ(r.exit_code, c.exit_code) << c.what;
  }
}

TEST(PakoutWalk, SelfExtractingArchiveIsWalkedFromItsFirstMember) {
  Bytes program(3000, 0x90);
  program[0] = 'M';
  program[1] = 'Z';
  // The same archive is built with offsets_from_archive off and on, behind 3,000 bytes of program.
  // Both forms must lead to the first member and print nothing about the bytes in front.
  for (bool from_archive : {false, true}) {
    MemoryFiles files;
    ZipLayout layout;
    layout.prefix = program;
    layout.offsets_from_archive = from_archive;
    RunResult r = RunOnArchive(
        files, BuildZip({StoredMember("A", "first"), StoredMember("B", "second")}, layout));
    EXPECT_EQ(r.screen, " Extract: A ...  done.\r\n Extract: B ...  done.\r\n") << from_archive;
    EXPECT_EQ(r.exit_code, kExitAllExtracted);
    EXPECT_EQ(Text(files.Get("B").data), "second");
  }
  // Without an end record nothing leads to the members.
  MemoryFiles files;
  // Member A is intact 3,000 bytes into this file, yet the expected answer is a refusal: the walk
  // is not meant to search forward for a local header.
  ZipLayout bare = WithoutDirectory();
  bare.prefix = program;
  RunResult r = RunOnArchive(files, BuildZip({StoredMember("A", "first")}, bare));
  EXPECT_EQ(r.screen, " Not a ZIP archive: T.ZIP\r\n");
  EXPECT_EQ(r.exit_code, kExitNotAll);
}

TEST(PakoutWalk, TheEndRecordSaysWhetherMembersAreMissing) {
  const Bytes two = BuildZip({StoredMember("A", "1"), StoredMember("B", "2")});
  const size_t second = 30 + 1 + 1;  // where B's local header starts
  // Returns the first `size` bytes of the two-member archive. The cuts of 1 to 3 bytes past B's
  // start leave part of a signature, which must count as an early end and not as an invalid
  // header.
  auto cut = [&](size_t size) { return Bytes(two.begin(), two.begin() + static_cast<long>(size)); };
  const std::string a = " Extract: A ...  done.\r\n";
  const std::string ends = " The archive ends before its end record: members may be missing.\r\n";
  struct Case {
    const char* what;
    Bytes archive;
    std::string screen;
    int exit_code;
  } cases[] = {
      {"cut at the second member's header", cut(second), a + ends, kExitNotAll},
      {"cut 1 byte into it", cut(second + 1), a + ends, kExitNotAll},
      {"cut 2 bytes into it", cut(second + 2), a + ends, kExitNotAll},
      {"cut 3 bytes into it", cut(second + 3), a + ends, kExitNotAll},
      {"only a central directory",
       [&] {
         Bytes b = two;
         // Both members take 32 bytes, so the directory starts at 2 * second = 64, and dropping
         // the last 22 bytes removes the end record. What remains starts with a directory record:
         // it is still taken for an archive, but no member is listed on the screen.
         Bytes directory(b.begin() + static_cast<long>(2 * second), b.end() - 22);
         return directory;
       }(),
       ends, kExitNotAll},
      {"an empty archive: an end record counting 0 entries", BuildZip({}), "", kExitAllExtracted},
      {"the end record lists more than were found",
       [] {
         ZipLayout layout;
         // Overrides the count in the end record while the archive really holds two members. Both
         // are extracted in full, and the mismatch alone turns the exit code into kExitNotAll.
         layout.listed_entries = 3;
         return BuildZip({StoredMember("A", "1"), StoredMember("B", "2")}, layout);
       }(),
       a + " Extract: B ...  done.\r\n The archive lists 3 members; 2 were found.\r\n",
       kExitNotAll},
      {"and fewer",
       [] {
         ZipLayout layout;
         // A count of 0 is compared like any other number and not read as "unknown": one member
         // found against none listed is reported too.
         layout.listed_entries = 0;
         return BuildZip({StoredMember("A", "1")}, layout);
       }(),
       a + " The archive lists 0 members; 1 were found.\r\n", kExitNotAll},
  };
  for (const Case& c : cases) {
    MemoryFiles files;
    RunResult r = RunOnArchive(files, c.archive);
    EXPECT_EQ(r.screen, c.screen) << c.what;
    EXPECT_EQ(r.exit_code, c.exit_code) << c.what;
  }
}

// The two coded members hold 16 bytes of data each but declare an output size of 100. To reach
// NEXT the walk has to move on by the size of the data, not by the declared output size.
TEST(PakoutWalk, AMemberOfAnUnknownMethodCreatesNothingAndTheWalkGoesOn) {
  MemoryFiles files;
  // An existing file under the member's name shows when the method is checked: if the output were
  // created first, these notes would already be gone.
  files.Put("notes.txt", BytesOf("notes\n"));
  RunResult r = RunOnArchive(
      files, BuildZip({CodedMember("notes.txt", 97, 0, BytesOf("compressed bytes"), 100),
                       CodedMember("NEW/DEFLATED", 99, 0, BytesOf("compressed bytes"), 100),
                       StoredMember("NEXT", "still here")}));
  EXPECT_EQ(r.screen,
            " Skipped: notes.txt ... unknown compression method 97.\r\n"
            " Skipped: NEW/DEFLATED ... unknown compression method 99.\r\n"
            " Extract: NEXT ...  done.\r\n");
  EXPECT_EQ(r.exit_code, kExitNotAll);
  EXPECT_EQ(Text(files.Get("notes.txt").data), "notes\n") << "not truncated";
  EXPECT_FALSE(files.Has("NEW/DEFLATED"));
  EXPECT_FALSE(files.directories().count("NEW")) << "nor its directory made";
  EXPECT_EQ(Text(files.Get("NEXT").data), "still here");
}

// Every number is looked up, so that no other number reaches a decoder.
TEST(PakoutWalk, OnlyTheKnownMethodNumbersHaveADecoder) {
  // The gaps matter as much as the entries: 7, 10, 11 and 13 lie between known numbers and must
  // give a null pointer. A method added to the program has to be added here as well, and to the
  // set below if its SelfEnding() is true.
  const std::set<uint32_t> known = {0, 1, 2, 3, 4, 5, 6, 8, 9, 12, 14};
  const std::set<uint32_t> self_ending = {8, 9, 12, 14};
  // The counter is wider than the 16-bit method number on purpose. A uint16_t would wrap from
  // 0xFFFF to 0, and the loop would not end.
  for (uint32_t n = 0; n <= 0xFFFF; ++n) {
    const pakout::Method* method = pakout::FindMethod(static_cast<uint16_t>(n));
    // An ASSERT stops at the first wrong number, where an EXPECT could print thousands of
    // failures.
    ASSERT_EQ(method != nullptr, known.count(n) == 1) << n;
    if (method == nullptr) continue;
    EXPECT_EQ(method->number, n);
    EXPECT_EQ(method->SelfEnding(), self_ending.count(n) == 1) << n;
  }
}

// Each refused member is followed by AFTER, which must still be extracted. The name is judged as a
// path: "a/../../b" goes down one level and up two, so it ends above the start, and "a/..", which
// ends at the current directory itself, is refused too. Backslashes and a drive letter count as
// path syntax, and the line shows the name as the archive spells it.
TEST(PakoutWalk, RefusedMembersAreSkippedWithALine) {
  const char* const kOutside = " ... the name points outside the current directory.\r\n";
  struct Case {
    ZipMember member;
    std::string line;
  } cases[] = {
      {StoredMember("../x", "evil"), " Skipped: ../x" + std::string(kOutside)},
      {StoredMember("/etc/x", "evil"), " Skipped: /etc/x" + std::string(kOutside)},
      {StoredMember("a/../../b", "evil"), " Skipped: a/../../b" + std::string(kOutside)},
      {StoredMember("..\\x", "evil"), " Skipped: ..\\x" + std::string(kOutside)},
      {StoredMember("\\x", "evil"), " Skipped: \\x" + std::string(kOutside)},
      {StoredMember("C:\\x", "evil"), " Skipped: C:\\x" + std::string(kOutside)},
      {StoredMember("..", "evil"), " Skipped: .." + std::string(kOutside)},
      {StoredMember("a/..", "evil"), " Skipped: a/.." + std::string(kOutside)},
      {StoredMember("", "no name"), " Skipped: (no name) ... the member has no name.\r\n"},
      {StoredMember(" \t", "no name"), " Skipped: (no name) ... the member has no name.\r\n"},
      {[] {
         ZipMember m = StoredMember("SECRET", "ciphertext");
         // Bit 0 marks the member as encrypted. The flag alone decides here, since the data is
         // plain text and no password is given.
         m.flags = 0x1;
         return m;
       }(),
       " Skipped: SECRET ... encrypted; a password is needed.\r\n"},
  };
  for (const Case& c : cases) {
    MemoryFiles files;
    RunResult r = RunOnArchive(files, BuildZip({c.member, StoredMember("AFTER", "fine")}));
    EXPECT_EQ(r.screen, c.line + " Extract: AFTER ...  done.\r\n") << c.member.name;
    EXPECT_EQ(r.exit_code, kExitNotAll);
    EXPECT_EQ(files.files().size(), 2u) << "only the archive and AFTER: " << c.member.name;
    EXPECT_EQ(Text(files.Get("AFTER").data), "fine");
  }
}

TEST(PakoutWalk, LargeSkippedMembersArePassedOver) {
  // Larger than the read-ahead, so the skip moves the archive itself.
  ZipMember secret = StoredMember("SECRET", std::string(300000, 's'));
  secret.flags = 0x1;
  for (int i = 0; i < 2; ++i) {
    MemoryFiles files;
    std::vector<ZipMember> members = {StoredMember("A", "a"), secret, StoredMember("B", "b")};
    // The second round puts 70,000 bytes in front, so that the skipped member starts at another
    // place relative to what has been read ahead.
    if (i == 1) members.insert(members.begin(), StoredMember("PAD", std::string(70000, 'p')));
    RunResult r = RunOnArchive(files, BuildZip(members));
    // The two lines are searched for as one string: B's line must follow directly, which shows
    // that the skip landed exactly on B's header. The lines before it are left out because PAD's
    // progress marks differ between the rounds.
    EXPECT_NE(r.screen.find(" Skipped: SECRET ... encrypted; a password is needed.\r\n"
                            " Extract: B ...  done.\r\n"),
              std::string::npos)
        << r.screen;
    EXPECT_EQ(Text(files.Get("B").data), "b");
  }
}

TEST(PakoutWalk, NamesThatStayInside) {
  struct Case {
    std::string name;
    // The path the file must have in the end. Two dots matter only as a whole path component, so
    // "..x" and "a.." are ordinary names. Trailing blanks and control bytes are dropped. The NUL
    // case passes its length, 9, because a plain literal would already end at the NUL before
    // reaching the program.
    const char* stored_as;
  } cases[] = {
      {"..x", "..x"},
      {"a..", "a.."},
      {"SUB/..b", "SUB/..b"},
      {"SUB\\F.TXT", "SUB/F.TXT"},  // "\" separates directories, as on DOS
      {"TRAIL.TXT  \x01", "TRAIL.TXT"},
      {std::string("NUL\0AFTER", 9), "NUL"},  // a DOS name ends at its first NUL
  };
  for (const Case& c : cases) {
    MemoryFiles files;
    files.AddDirectory("SUB");
    RunResult r = RunOnArchive(files, BuildZip({StoredMember(c.name, "data")}));
    EXPECT_EQ(r.exit_code, kExitAllExtracted) << c.name << "\n" << r.screen;
    EXPECT_TRUE(files.Has(c.stored_as)) << c.name;
  }
}

TEST(PakoutWalk, FlagBitsOtherThanTheLowThreeAreIgnored) {
  MemoryFiles files;
  ZipMember m = StoredMember("A", "alpha");
  // Sets bits 13 and 15 and leaves bits 0 to 2 clear, so the member must come out as if its flags
  // were 0.
  m.flags = 0xA000;
  RunResult r = RunOnArchive(files, BuildZip({m}));
  EXPECT_EQ(r.screen, " Extract: A ...  done.\r\n");
  EXPECT_EQ(r.exit_code, kExitAllExtracted);
}

// A trailing slash or backslash makes an entry a directory. X/Y/ comes without an entry for X, and
// D/ comes twice, so both a missing parent and a directory that already exists must count as
// success.
TEST(PakoutWalk, DirectoryEntriesMakeDirectories) {
  MemoryFiles files;
  RunResult r = RunOnArchive(files, BuildZip({StoredMember("D/", ""), StoredMember("D/E\\", ""),
                                              StoredMember("D/E/F.TXT", "inside"),
                                              StoredMember("X/Y/", ""), StoredMember("D/", "")}));
  EXPECT_EQ(r.screen,
            "Creating: D/ ...  done.\r\nCreating: D/E\\ ...  done.\r\n"
            " Extract: D/E/F.TXT ...  done.\r\nCreating: X/Y/ ...  done.\r\n"
            "Creating: D/ ...  done.\r\n");
  EXPECT_EQ(r.exit_code, kExitAllExtracted);
  // The directory is recorded as "D/E" although the entry was spelled "D/E\": the separator is
  // converted and the trailing one dropped, while the screen keeps the original spelling.
  EXPECT_TRUE(files.directories().count("D/E"));
  EXPECT_TRUE(files.directories().count("X/Y"));
  EXPECT_EQ(Text(files.Get("D/E/F.TXT").data), "inside");
}

TEST(PakoutWalk, MissingDirectoriesAreMade) {
  MemoryFiles files;
  RunResult r = RunOnArchive(
      files, BuildZip({StoredMember("NODIR/X", "1"), StoredMember("A\\B//C.TXT", "2")}));
  EXPECT_EQ(r.screen, " Extract: NODIR/X ...  done.\r\n Extract: A\\B//C.TXT ...  done.\r\n");
  EXPECT_EQ(r.exit_code, kExitAllExtracted);
  EXPECT_EQ(Text(files.Get("NODIR/X").data), "1");
  // In the output name the backslash becomes a slash but the doubled slash stays, so the file is
  // looked up as "A/B//C.TXT". The directory made for it is plain "A/B".
  EXPECT_EQ(Text(files.Get("A/B//C.TXT").data), "2");
  EXPECT_TRUE(files.directories().count("A/B"));
}

// Unlike a refused member, this failure ends the walk: A, written before it, stays, and B is not
// reached. The DOS error line names F, the directory that could not be made, and the line after it
// names the member.
TEST(PakoutWalk, DirectoryThatCannotBeMadeStopsTheProgram) {
  MemoryFiles files;
  files.Put("F", BytesOf("a file in the way"));
  RunResult r = RunOnArchive(
      files, BuildZip({StoredMember("A", "1"), StoredMember("F/X", "2"), StoredMember("B", "3")}));
  EXPECT_EQ(r.screen,
            " Extract: A ...  done.\r\n"
            " DOS error [access denied] on file [F] \r\n"
            "Can't create output: F/X\r\n");
  EXPECT_EQ(r.exit_code, kExitNotAll);
  EXPECT_TRUE(files.Has("A"));
  EXPECT_FALSE(files.Has("B"));
}

TEST(PakoutWalk, ExistingFileIsReplaced) {
  MemoryFiles files;
  // The old content is longer than the new on purpose: writing three bytes over it without
  // emptying the file first would leave the old tail behind.
  files.Put("A", BytesOf("an older and longer content"));
  RunResult r = RunOnArchive(files, BuildZip({StoredMember("A", "new")}));
  EXPECT_EQ(r.exit_code, kExitAllExtracted);
  EXPECT_EQ(Text(files.Get("A").data), "new");
}

TEST(PakoutWalk, ShortOrDamagedMembersAreReported) {
  struct Case {
    const char* what;
    Bytes archive;
    std::string screen;
    // Bytes left in the output file. A damaged member keeps what was written before the fault; its
    // file is not removed.
    size_t written;
  } cases[] = {
      {"archive ends inside the data",
       [] {
         Bytes b = BuildZip({StoredMember("A", std::string(100, 'a'))}, WithoutDirectory());
         // The archive is 30 + 1 + 100 = 131 bytes long. Cutting 60 leaves 71, and 31 of those are
         // header and name, so 40 bytes of data can still be written.
         b.resize(b.size() - 60);
         return b;
       }(),
       " Extract: A ...  damaged: the archive ends inside this member.\r\n"
       " The archive ends before its end record: members may be missing.\r\n",
       40},
      {"stored sizes differ", BuildZip({CodedMember("A", 0, 0, BytesOf("0123456789"), 12)}),
       " Extract: A ...  damaged: 10 bytes written, 12 expected.\r\n", 10},
      {"shrunk data with a code size of 14",
       [] {
         BitWriter w;
         w.Put('A', 9);
         // Sends the widening escape 256,1 five times, each at the size then in force: 9, 10, 11,
         // 12 and 13 bits. The fifth asks for 14 bits, which is the damage, so the B after it must
         // not reach the output and one byte is written.
         for (int i = 0; i < 5; ++i) {
           w.Put(256, 9 + (i > 0 ? i : 0));
           w.Put(1, 9 + (i > 0 ? i : 0));
         }
         w.Put('B', 13);
         return BuildZip({CodedMember("A", 1, 0, w.Finish(), 2)});
       }(),
       "UnShrink: A ...  damaged data: stopped after 1 bytes.\r\n", 1},
  };
  for (const Case& c : cases) {
    MemoryFiles files;
    RunResult r = RunOnArchive(files, c.archive);
    EXPECT_EQ(r.screen, c.screen) << c.what;
    EXPECT_EQ(r.exit_code, kExitNotAll) << c.what;
    EXPECT_EQ(files.Get("A").size, c.written) << c.what;
  }
}

TEST(PakoutWalk, TheWalkGoesOnAfterTheMembersData) {
  // A reduced member that reaches its size long before its data ends: the
  // next header lies after all of its data, not after the last block read.
  BitWriter w;
  // 256 empty follower sets of 6 bits each fill 192 bytes. With no followers the next 8 bits are a
  // literal, so Z ends at byte 193 and the remaining bytes up to 5,000 are filler that the decoder
  // has no need for.
  for (int b = 0; b < 256; ++b) w.Put(0, 6);  // no followers
  w.Put('Z', 8);
  Bytes data = w.Finish();
  data.resize(5000, 0x55);
  MemoryFiles files;
  ZipMember reduced = CodedMember("R", 2, 0, data, 1);
  // The CRC is taken over the extracted output, the single byte Z, and not over the 5,000 bytes
  // stored.
  reduced.crc = Crc32(BytesOf("Z"));
  RunResult r = RunOnArchive(files, BuildZip({reduced, StoredMember("NEXT", "n")}));
  EXPECT_EQ(r.screen, "  Expand: R ...  done.\r\n Extract: NEXT ...  done.\r\n");
  EXPECT_EQ(Text(files.Get("R").data), "Z");
}

TEST(PakoutWalk, FileErrorsGiveTheDosErrorLine) {
  std::string big(100000, 'b');
  {
    // A read of the archive fails inside the member: the current name is the
    // member's output, as the last create gave it.
    MemoryFiles files;
    files.failing_read_file = "T.ZIP";
    // Far enough in for the member's header and first blocks to be read, and short of the 100,000
    // bytes of data, so the failure comes in the middle of the member.
    files.read_fails_after = 70000;
    RunResult r = RunOnArchive(files, BuildZip({StoredMember("BIG", big)}));
    // The screen is searched instead of compared whole, because the number of progress marks
    // before the error depends on how far the copy got.
    EXPECT_NE(r.screen.find(" DOS error [100] on file [BIG] \r\n"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find("  read error: member incomplete.\r\n"), std::string::npos);
    EXPECT_EQ(r.exit_code, pakout::kExitCannotStart) << "the archive cannot be read";
  }
  {
    MemoryFiles files;
    // The write fails inside BIG as well, after 30,000 of its 100,000 bytes. A failed write counts
    // as a member not extracted, so the exit code is kExitNotAll and not the one for an unreadable
    // archive.
    files.write_fails_after = 30000;
    RunResult r = RunOnArchive(files, BuildZip({StoredMember("BIG", big), StoredMember("S", "s")}));
    EXPECT_NE(r.screen.find(" DOS error [101] on file [BIG] \r\n"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find("  write error: member incomplete.\r\n"), std::string::npos);
    EXPECT_EQ(r.exit_code, kExitNotAll);
  }
}

}  // namespace
}  // namespace pakout_test
