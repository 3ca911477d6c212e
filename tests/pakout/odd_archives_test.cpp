// Archives that once gave surprises: member counts in a ZIP64 end record or
// an end record of 0FFFFh, sizes no file can have, a FIFO given as the
// archive, and names with a part longer than a file system takes.
#include <gtest/gtest.h>

#include "tests/pakout/run_pakout.h"

namespace pakout_test {
namespace {

using pakout::kExitAllExtracted;
using pakout::kExitCannotStart;
using pakout::kExitNotAll;

// Runs the program on archives built in memory whose counts, sizes or names contradict their
// content or go past a limit, and compares the screen text and exit code exactly. RunOn throws its
// files away after the run, so it serves the tests that need only those two results. The other
// tests hold their own MemoryFiles, to see what was written or to pass other arguments. Files are
// made anew for each case, so no output of one case meets the next.
RunResult RunOn(const Bytes& archive) {
  MemoryFiles files;
  return RunOnArchive(files, archive);
}

TEST(PakoutOddArchives, MemberCountsOfEveryEndRecordAreChecked) {
  struct Case {
    const char* what;
    ZipLayout layout;
    std::string last_line;  // after the one member's line
    int exit_code;
  } cases[] = {
      {"a ZIP64 end record that agrees",
       [] {
         ZipLayout l;
         l.zip64_end = true;
         return l;
       }(),
       "", kExitAllExtracted},
      {"a ZIP64 end record that lists two",
       [] {
         ZipLayout l;
         l.zip64_end = true;
         l.zip64_entries = 2;
         return l;
       }(),
       " The archive lists 2 members; 1 were found.\r\n", kExitNotAll},
      {"a ZIP64 end record of 2^32 + 1",
       [] {
         ZipLayout l;
         l.zip64_end = true;
         // The low 32 bits of this count are 1, the number of members really there, so a count cut
         // to 32 bits would seem to agree and the line would be lost.
         l.zip64_entries = (int64_t{1} << 32) + 1;
         return l;
       }(),
       " The archive lists 4294967297 members; 1 were found.\r\n", kExitNotAll},
      {"a ZIP64 end record that agrees, an end record that does not",
       [] {
         ZipLayout l;
         l.zip64_end = true;
         // Only the older end record is false here: agreement with the ZIP64 record must not end
         // the check.
         l.listed_entries = 2;
         return l;
       }(),
       " The archive lists 2 members; 1 were found.\r\n", kExitNotAll},
      {"an end record that lists two",
       [] {
         ZipLayout l;
         l.listed_entries = 2;
         return l;
       }(),
       " The archive lists 2 members; 1 were found.\r\n", kExitNotAll},
      {"an end record of 0FFFFh without a ZIP64 record",
       [] {
         ZipLayout l;
         // In this field 0FFFFh normally says that the true count is in a ZIP64 record. Without
         // one it is taken as a plain 65535.
         l.listed_entries = 0xFFFF;
         return l;
       }(),
       " The archive lists 65535 members; 1 were found.\r\n", kExitNotAll},
  };
  for (const Case& c : cases) {
    RunResult r = RunOn(BuildZip({StoredMember("A", "alpha")}, c.layout));
    EXPECT_EQ(r.screen, " Extract: A ...  done.\r\n" + c.last_line) << c.what;
    EXPECT_EQ(r.exit_code, c.exit_code) << c.what;
  }
}

TEST(PakoutOddArchives, ADirectoryOfTwoWhoseSecondLocalHeaderIsMissing) {
  for (bool zip64 : {true, false}) {
    ZipLayout layout;
    layout.zip64_end = zip64;
    Bytes zip = BuildZip({StoredMember("A", "alpha"), StoredMember("B", "beta")}, layout);
    // B's local header and data: 30 + 1 + 4 bytes after A's 30 + 1 + 5.
    zip.erase(zip.begin() + 36, zip.begin() + 36 + 35);
    // The central directory still lists B, so a count taken from it would be 2 and agree with the
    // end record. The expected 1 counts only members whose local header was reached.
    RunResult r = RunOn(zip);
    EXPECT_EQ(r.screen, " Extract: A ...  done.\r\n The archive lists 2 members; 1 were found.\r\n")
        << zip64;
    EXPECT_EQ(r.exit_code, kExitNotAll) << zip64;
  }
}

// A ZIP64 extra field with both sizes, the header's fields all ones.
ZipMember WithZip64Sizes(const std::string& name, const std::string& text, uint64_t size,
                         uint64_t packed) {
  ZipMember m = StoredMember(name, text);
  // All ones in a 32-bit size field sends the reader to the ZIP64 extra field; with another value
  // here the false sizes would not be used.
  m.uncompressed_size = 0xFFFFFFFF;
  m.size_given = true;
  m.compressed_size = 0xFFFFFFFF;
  m.crc = Crc32(BytesOf(text));
  // Tag 1 and length 16, low byte first: two sizes of 8 bytes follow. The uncompressed size must
  // come first, so the order in the loop matters.
  m.extra = {1, 0, 16, 0};
  for (uint64_t v : {size, packed}) {
    for (int i = 0; i < 8; ++i) m.extra.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  return m;
}

TEST(PakoutOddArchives, AbsurdSizesAreDamageOfTheirMemberAndTheWalkGoesOn) {
  const std::string text(120, 't');
  struct Case {
    const char* what;
    // 2^63 is the first value a signed 64-bit size cannot hold, and the member is refused before
    // anything is written. 2^62 still fits, so that member is extracted and fails only when its
    // data ends after 120 bytes.
    uint64_t size;
    uint64_t packed;
    std::string line;
  } cases[] = {
      {"size 2^63", uint64_t{1} << 63, 120,
       " Skipped: a ... damaged: its size (9223372036854775808 bytes) is more than any file "
       "holds.\r\n"},
      {"size 2^64 - 1", UINT64_MAX, 120,
       " Skipped: a ... damaged: its size (18446744073709551615 bytes) is more than any file "
       "holds.\r\n"},
      {"size 2^62", uint64_t{1} << 62, 120,
       " Extract: a ...  damaged: 120 bytes written, 4611686018427387904 expected.\r\n"},
      {"compressed size 2^62", 120, uint64_t{1} << 62,
       " Skipped: a ... damaged: its compressed size (4611686018427387904 bytes) runs past the "
       "end of the archive.\r\n"},
      {"compressed size 2^64 - 1", 120, UINT64_MAX,
       " Skipped: a ... damaged: its compressed size (18446744073709551615 bytes) runs past the "
       "end of the archive.\r\n"},
  };
  for (const Case& c : cases) {
    // A compressed size past the end of the archive cannot be used to step over the member, yet b
    // must still be found. With a as the last member, the search has to end without a further
    // line.
    for (bool last : {false, true}) {
      // The member is followed by another, or is the last one.
      std::vector<ZipMember> members = {WithZip64Sizes("a", text, c.size, c.packed)};
      if (!last) members.push_back(StoredMember("b", "beta"));
      MemoryFiles files;
      RunResult r = RunOnArchive(files, BuildZip(members));
      EXPECT_EQ(r.screen, c.line + (last ? "" : " Extract: b ...  done.\r\n"))
          << c.what << (last ? ", last" : "");
      EXPECT_EQ(r.exit_code, kExitNotAll) << c.what;
      if (!last) {
        EXPECT_EQ(Text(files.Get("b").data), "beta") << c.what;
      }
    }
  }
  // Listed, the sizes are what the archive says, unsigned.
  MemoryFiles files;
  files.Put("T.ZIP", BuildZip({WithZip64Sizes("a", text, UINT64_MAX, uint64_t{1} << 62),
                               StoredMember("b", "beta")}));
  pakout::CapturedMessages out, errors;
  // Printed as a signed number, the size would read -1. The exit code is not that of success,
  // though both members are listed.
  EXPECT_EQ(pakout::RunPakOut({"-l", "--json", "T.ZIP"}, files, out, errors), kExitNotAll);
  EXPECT_NE(out.text().find("\"size\": 18446744073709551615, \"packed\": 4611686018427387904"),
            std::string::npos)
      << out.text();
  EXPECT_NE(out.text().find("\"name\": \"b\""), std::string::npos) << out.text();
}

TEST(PakoutOddArchives, AFifoOrDeviceIsRefusedAsTheArchive) {
  MemoryFiles files;
  files.AddSpecial("PIPE.ZIP");
  pakout::CapturedMessages screen;
  // The argument has no extension, and the program looks for PIPE.ZIP. A FIFO has to be refused
  // before it is read, since reading one can wait without end.
  EXPECT_EQ(pakout::RunPakOut({"PIPE"}, files, screen), kExitCannotStart);
  EXPECT_EQ(screen.text(), "Can't open archive: PIPE.ZIP (not a regular file)\r\n");
}

TEST(PakoutOddArchives, ANamePartOverTwoHundredFiftyFiveBytesIsSkipped) {
  const std::string long_part(256, 'x');
  // The limit holds for each part between slashes, not for the whole name: "SUB/" + 255 + "/F" is
  // 261 bytes long and is extracted, while a single part of 256 is skipped.
  const std::string longest(255, 'y');
  struct Case {
    std::string name;
    bool extracted;
  } cases[] = {
      {long_part, false}, {"SUB/" + long_part + "/F", false}, {long_part + "/", false},
      {longest, true},    {"SUB/" + longest + "/F", true},
  };
  for (const Case& c : cases) {
    MemoryFiles files;
    RunResult r =
        RunOnArchive(files, BuildZip({StoredMember(c.name, "z"), StoredMember("NEXT", "n")}));
    const std::string line =
        c.extracted
            ? (c.name.back() == '/' ? "Creating: " + c.name + " ...  done.\r\n"
                                    : " Extract: " + c.name + " ...  done.\r\n")
            : " Skipped: " + c.name + " ... a part of the name is longer than 255 bytes.\r\n";
    EXPECT_EQ(r.screen, line + " Extract: NEXT ...  done.\r\n") << c.name.size();
    EXPECT_EQ(r.exit_code, c.extracted ? kExitAllExtracted : kExitNotAll) << c.name.size();
    EXPECT_EQ(files.Has(c.name), c.extracted);
    EXPECT_TRUE(files.Has("NEXT"));
  }
  // Tested, the name does not matter.
  MemoryFiles files;
  files.Put("T.ZIP", BuildZip({StoredMember(long_part, "z")}));
  pakout::CapturedMessages screen;
  EXPECT_EQ(pakout::RunPakOut({"-t", "T.ZIP"}, files, screen), kExitAllExtracted);
  EXPECT_EQ(screen.text(), " Testing: " + long_part + " ...  ok.\r\n");
}

}  // namespace
}  // namespace pakout_test
