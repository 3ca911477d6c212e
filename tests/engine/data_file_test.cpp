// Data files: the header slot, record-size limits, slot numbering, the
// deleted-slot chain and its order, the lagging disk header, and the fatal
// errors of reads past the end and of a closed file.
#include "engine_fixture.h"

namespace engine_test {
namespace {

using engine::DataRef;
using engine::RecordFile;

// Drives record files through the engine's calls and checks both the counters in memory and the
// bytes and log lines left on disk. Each test has its own file block and an empty directory, so
// the name T.DAT can be reused. An expected fatal stop runs in a child process: files it writes
// stay visible to the test, while its changes to the block and to pending faults are lost. What a
// check of the raw header finds depends on whether a flush or close came before it.
class DataFileTest : public EngineTest {
 protected:
  // A 20-byte record whose first four bytes (the status) are zero.
  static std::vector<uint8_t> Record(char fill) {
    std::vector<uint8_t> rec(20, static_cast<uint8_t>(fill));
    // A deleted slot keeps its chain link in these same four bytes, so a live record has to hold
    // zero here.
    std::fill(rec.begin(), rec.begin() + 4, 0);
    return rec;
  }
  // The int32 at a byte offset of a file.
  static int32_t Le32At(const std::string& name, size_t offset) {
    auto bytes = FileBytes(name);
    // A file too short for the four bytes gives INT32_MIN, a value no test expects, so the check
    // fails instead of reading past the vector.
    return bytes.size() >= offset + 4 ? engine::GetLe32(&bytes[offset]) : INT32_MIN;
  }
  RecordFile file_;
};

class MakeFileSizeTest : public DataFileTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(MakeFileSizeTest, WritesOneHeaderSlot) {
  const uint16_t size = GetParam();
  engine::MakeFile(file_, "T.DAT", size);
  ASSERT_TRUE(engine::EngineOk());
  EXPECT_EQ(engine::RecSlots(file_), 1);
  EXPECT_EQ(engine::LiveRecs(file_), 0);
  engine::CloseFile(file_);
  // The header has the chain head at offset 0 (-1 when nothing is deleted), the deleted count at 4
  // and the slot size at 12. The rest is zero: size 54 puts 36 00 in hex at bytes 12 and 13.
  std::vector<uint8_t> expected(size, 0);
  engine::PutLe32(&expected[0], -1);
  engine::PutLe16(&expected[12], size);
  EXPECT_EQ(FileBytes("T.DAT"), expected);
}
// 14 and 497 are the two ends of the accepted range, since 13 and 498 are fatal below. At 14 the
// slot just holds the header, whose size field takes bytes 12 and 13.
INSTANTIATE_TEST_SUITE_P(Limits, MakeFileSizeTest, ::testing::Values(14, 54, 497));

struct SizeCase {
  uint16_t size;
  uint16_t code;
  const char* text;
};
void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << "record size " << c.size;
}
class RecordSizeLimitTest : public DataFileTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(RecordSizeLimitTest, MakeFileStopsAndLeavesAnEmptyFile) {
  const SizeCase c = GetParam();
  // The size is checked after the file is created and before its header is written, which is why a
  // file of 0 bytes stays behind.
  EXPECT_ENGINE_FATAL(engine::MakeFile(file_, "T.DAT", c.size));
  EXPECT_EQ(LogErrorLine(), "Error " + std::to_string(c.code) + ": " + c.text);
  EXPECT_TRUE(std::filesystem::exists("T.DAT"));
  EXPECT_EQ(std::filesystem::file_size("T.DAT"), 0u);
}

TEST_P(RecordSizeLimitTest, OpenFileStops) {
  const SizeCase c = GetParam();
  engine::MakeFile(file_, "T.DAT", 100);
  engine::CloseFile(file_);
  // The file was made with 100, so all these sizes differ from its header too. Getting the limit's
  // code and not 1003 shows that the limits are checked before the sizes are compared.
  EXPECT_ENGINE_FATAL(engine::OpenFile(file_, "T.DAT", c.size));
  EXPECT_EQ(LogErrorLine(), "Error " + std::to_string(c.code) + ": " + c.text);
}
INSTANTIATE_TEST_SUITE_P(Limits, RecordSizeLimitTest,
                         ::testing::Values(SizeCase{498, 1000,
                                                    "Record size is greater than MaxDataRecSize"},
                                           SizeCase{13, 1001, "Record size is too small"},
                                           SizeCase{0, 1001, "Record size is too small"}));

TEST_F(DataFileTest, OpenFileOfAMissingFileOnlyClearsEngineOk) {
  engine::OpenFile(file_, "MISSING.DAT", 54);
  EXPECT_FALSE(engine::EngineOk());
  EXPECT_EQ(file_.Handle, dos::kNoHandle);
  EXPECT_FALSE(std::filesystem::exists("VACCESS.ERR"));
  EXPECT_TRUE(shown_.empty());  // no fatal stop reached the handler
  // A failed create is not an error either.
  engine::MakeFile(file_, "NODIR\\T.DAT", 54);
  EXPECT_FALSE(engine::EngineOk());
}

TEST_F(DataFileTest, TooLongANameIsRefusedNotCut) {
  const std::string name(300, 'A');
  engine::MakeFile(file_, name, 54);
  EXPECT_FALSE(engine::EngineOk());
  // A name cut to 255 characters would have left a file under that shorter name.
  EXPECT_FALSE(std::filesystem::exists(name.substr(0, 255)));
}

TEST_F(DataFileTest, OpenFileWithAnotherRecordSizeStops) {
  engine::MakeFile(file_, "T.DAT", 20);
  DataRef ref;
  // Three records bring the file to 4 * 20 = 80 bytes. A header read of 54 bytes then succeeds and
  // the open gets as far as comparing sizes; with the header slot alone it would end in error 100,
  // as for H.DAT below.
  for (int i = 0; i < 3; ++i) engine::AddRec(file_, ref, Record('a').data());
  engine::CloseFile(file_);
  for (uint16_t size : {14, 54}) {
    EXPECT_ENGINE_FATAL(engine::OpenFile(file_, "T.DAT", size));
    EXPECT_EQ(LogErrorLine(), "Error 1003: Data File created with different record size");
  }
  // A file of its header alone is shorter than a larger slot: its header
  // cannot be read.
  engine::MakeFile(file_, "H.DAT", 20);
  engine::CloseFile(file_);
  EXPECT_ENGINE_FATAL(engine::OpenFile(file_, "H.DAT", 54));
  EXPECT_EQ(LogErrorLine(), "Error 100: Disk read error");
}

TEST_F(DataFileTest, AddRecNumbersSlotsFromOne) {
  engine::MakeFile(file_, "T.DAT", 20);
  DataRef refs[3];
  for (DataRef& ref : refs) engine::AddRec(file_, ref, Record('a').data());
  EXPECT_EQ(refs[0], 1);
  EXPECT_EQ(refs[1], 2);
  EXPECT_EQ(refs[2], 3);
  EXPECT_EQ(engine::LiveRecs(file_), 3);
  // The header counts as slot 0, so three records give four slots and a file of 4 * 20 = 80 bytes.
  EXPECT_EQ(engine::RecSlots(file_), 4);
  engine::CloseFile(file_);
  EXPECT_EQ(std::filesystem::file_size("T.DAT"), 80u);
}

TEST_F(DataFileTest, DeletedSlotsAreReusedLastInFirstOut) {
  engine::MakeFile(file_, "T.DAT", 20);
  DataRef ref;
  for (int i = 0; i < 3; ++i) engine::AddRec(file_, ref, Record('a').data());
  // Deleting 2 stores -1 in slot 2 and makes it the head; deleting 3 stores 2 in slot 3 and makes
  // 3 the head. The adds then take 3, then 2, which empties the chain, and the next one appends
  // slot 4.
  engine::DeleteRec(file_, 2);
  engine::DeleteRec(file_, 3);
  EXPECT_EQ(file_.FreeHead, 3);
  EXPECT_EQ(file_.FreeCount, 2);
  EXPECT_EQ(engine::LiveRecs(file_), 1);
  EXPECT_EQ(Le32At("T.DAT", 3 * 20), 2);  // the links are on disk at once
  EXPECT_EQ(Le32At("T.DAT", 2 * 20), -1);
  engine::AddRec(file_, ref, Record('b').data());
  EXPECT_EQ(ref, 3);
  engine::AddRec(file_, ref, Record('c').data());
  EXPECT_EQ(ref, 2);
  engine::AddRec(file_, ref, Record('d').data());
  EXPECT_EQ(ref, 4);
  EXPECT_EQ(file_.FreeHead, -1);
  std::vector<uint8_t> got(20);
  engine::GetRec(file_, 2, got.data());
  EXPECT_EQ(got, Record('c'));
  engine::CloseFile(file_);
}

TEST_F(DataFileTest, TheDiskHeaderLagsUntilFlushOrClose) {
  engine::MakeFile(file_, "T.DAT", 20);
  DataRef ref;
  for (int i = 0; i < 3; ++i) engine::AddRec(file_, ref, Record('a').data());
  engine::DeleteRec(file_, 2);
  // The delete has written its link into slot 2, but the header still has the head and count that
  // MakeFile wrote.
  EXPECT_EQ(Le32At("T.DAT", 0), -1);
  EXPECT_EQ(Le32At("T.DAT", 4), 0);
  engine::FlushFile(file_);
  EXPECT_EQ(Le32At("T.DAT", 0), 2);
  EXPECT_EQ(Le32At("T.DAT", 4), 1);
  engine::AddRec(file_, ref, Record('b').data());
  // The add took slot 2 and emptied the chain in memory, while the disk still names 2 as the head
  // until the close.
  EXPECT_EQ(Le32At("T.DAT", 0), 2);
  engine::CloseFile(file_);
  EXPECT_EQ(Le32At("T.DAT", 0), -1);
  EXPECT_EQ(Le32At("T.DAT", 4), 0);
  // The counters stay readable after the close, and a reopen finds them again.
  EXPECT_EQ(engine::LiveRecs(file_), 3);
  engine::OpenFile(file_, "T.DAT", 20);
  ASSERT_TRUE(engine::EngineOk());
  EXPECT_EQ(engine::RecSlots(file_), 4);
  EXPECT_EQ(engine::LiveRecs(file_), 3);
  engine::CloseFile(file_);
}

TEST_F(DataFileTest, OpenFileIgnoresATrailingPartialSlot) {
  engine::MakeFile(file_, "T.DAT", 20);
  DataRef ref;
  engine::AddRec(file_, ref, Record('a').data());
  engine::CloseFile(file_);
  auto bytes = FileBytes("T.DAT");
  // The file grows from 40 to 47 bytes, and 47 / 20 rounds down to the 2 slots expected below.
  bytes.resize(bytes.size() + 7, 'x');
  WriteFileBytes("T.DAT", bytes);
  engine::OpenFile(file_, "T.DAT", 20);
  EXPECT_EQ(engine::RecSlots(file_), 2);
  engine::CloseFile(file_);
}

TEST_F(DataFileTest, PutRecAtSlotCountAppends) {
  engine::MakeFile(file_, "T.DAT", 20);
  // Slot 1 is one past the header, the last slot there is, so this put lengthens the file.
  engine::PutRec(file_, 1, Record('p').data());
  EXPECT_EQ(engine::RecSlots(file_), 2);
  engine::CloseFile(file_);
  EXPECT_EQ(std::filesystem::file_size("T.DAT"), 40u);
}

TEST_F(DataFileTest, GetRecAtSlotCountStopsWithTheSlotNumber) {
  engine::MakeFile(file_, "T.DAT", 20);
  DataRef ref;
  engine::AddRec(file_, ref, Record('a').data());
  std::vector<uint8_t> got(20);
  // With slots 0 and 1 in the file, slot 2 starts at byte 40, exactly the end, and the read finds
  // nothing.
  EXPECT_ENGINE_FATAL(engine::GetRec(file_, 2, got.data()));
  const auto lines = LogLines();
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[2], "Error 100: Disk read error");
  EXPECT_EQ(lines[4], "File: T.DAT");
  EXPECT_EQ(lines[5], "Record: 2");
  EXPECT_EQ(lines[7], "Error occured in procedure/function GetRec");
}

TEST_F(DataFileTest, AClosedFileIsNotOpen) {
  engine::MakeFile(file_, "T.DAT", 20);
  engine::CloseFile(file_);
  std::vector<uint8_t> got(20);
  // Slot 0 lies within the file, so it is the closed state that stops this read, not the slot
  // number.
  EXPECT_ENGINE_FATAL(engine::GetRec(file_, 0, got.data()));
  EXPECT_EQ(LogErrorLine(), "Error 103: File not open");
}

struct DosFaultCase {
  const char* name;
  dos_test::FileOp op;
  uint16_t code;
  // How many operations of this kind pass before the fault strikes.
  int skip;
  const char* innermost;
};
void PrintTo(const DosFaultCase& c, std::ostream* os) {
  *os << c.name;
}
class DataFileFaultTest : public DataFileTest,
                          public ::testing::WithParamInterface<DosFaultCase> {};

// Every DOS failure after the open is fatal with its code; the slot is the
// record number for transfers, 0 for whole-file steps.
TEST_P(DataFileFaultTest, IsFatalWithTheDosCode) {
  const DosFaultCase c = GetParam();
  engine::MakeFile(file_, "T.DAT", 20);
  DataRef ref;
  engine::AddRec(file_, ref, Record('a').data());
  // All cases run the same sequence, and the fault strikes in whichever call first reaches its
  // operation. It is injected inside the block so that the setup above cannot use it up.
  EXPECT_ENGINE_FATAL({
    faults_.Inject(c.op, c.code, c.skip);
    engine::AddRec(file_, ref, Record('b').data());
    std::vector<uint8_t> got(20);
    engine::GetRec(file_, 1, got.data());
    engine::FlushFile(file_);
    engine::CloseFile(file_);
  });
  const auto lines = LogLines();
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[2],
            "Error " + std::to_string(c.code) + ": " + std::string(engine::ErrorText(c.code)));
  EXPECT_EQ(lines[7], std::string("Error occured in procedure/function ") + c.innermost);
}
// AddRec finds no deleted slot, so it does one seek and one write and no read. GetRecSeek
// therefore skips one seek to strike in GetRec, while GetRecRead needs no skip. A failed write is
// logged under PutRec, the inner step of AddRec.
INSTANTIATE_TEST_SUITE_P(
    Faults, DataFileFaultTest,
    ::testing::Values(DosFaultCase{"AddRecWrite", dos_test::FileOp::kWrite, 101, 0, "PutRec"},
                      DosFaultCase{"GetRecSeek", dos_test::FileOp::kSeek, 6, 1, "GetRec"},
                      DosFaultCase{"GetRecRead", dos_test::FileOp::kRead, 5, 0, "GetRec"},
                      DosFaultCase{"FlushCommit", dos_test::FileOp::kCommit, 101, 0, "FlushFile"},
                      DosFaultCase{"CloseClose", dos_test::FileOp::kClose, 6, 0, "CloseFile"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine_test
