// The record tail: records added by QueueRec answer every later operation as
// records added by AddRec do, the files come out byte for byte the same, a
// failed write of waiting records is fatal as the record's own write was,
// and a hard stop loses nothing that was flushed.
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "engine_fixture.h"

namespace engine_test {
namespace {

using engine::DataRef;
using engine::RecordFile;

class RecordTailTest : public EngineTest {
 protected:
  static constexpr uint16_t kSize = 497;
  static std::vector<uint8_t> Record(uint32_t n) {
    std::vector<uint8_t> rec(kSize);
    for (size_t i = 4; i < rec.size(); ++i) rec[i] = static_cast<uint8_t>(n * 31 + i);
    return rec;
  }
};

// One seeded run of adds, reads, rewrites and deletes over two files at
// once, with AddRec or with QueueRec; every answer is recorded.
std::vector<DataRef> MixedRun(bool queued, const std::string& suffix) {
  RecordFile files[2];
  engine::MakeFile(files[0], "A" + suffix, 497);
  engine::MakeFile(files[1], "B" + suffix, 497);
  std::vector<DataRef> answers;
  std::vector<DataRef> live[2];
  std::mt19937 rng(5);
  std::vector<uint8_t> got(497);
  for (uint32_t n = 0; n < 3000; ++n) {
    // Mostly runs of adds into one file, so that the tail fills.
    const int f = (n / 200) % 2 == 0 ? (rng() % 10 == 0) : (rng() % 10 != 0);
    RecordFile& file = files[f];
    const uint32_t op = rng() % 20;
    if (op < 16 || live[f].empty()) {
      DataRef ref = 0;
      const std::vector<uint8_t> rec = [&] {
        std::vector<uint8_t> r(497);
        for (size_t i = 4; i < r.size(); ++i) r[i] = static_cast<uint8_t>(n + i);
        return r;
      }();
      if (queued) {
        engine::QueueRec(file, ref, rec.data());
      } else {
        engine::AddRec(file, ref, rec.data());
      }
      live[f].push_back(ref);
      answers.push_back(ref);
    } else {
      const size_t pick = rng() % live[f].size();
      const DataRef ref = live[f][pick];
      if (op == 16) {
        engine::GetRec(file, ref, got.data());
        answers.push_back(got[4] | got[5] << 8);
      } else if (op == 17) {
        got.assign(497, static_cast<uint8_t>(n));
        std::fill(got.begin(), got.begin() + 4, 0);
        engine::PutRec(file, ref, got.data());
      } else {
        engine::DeleteRec(file, ref);
        live[f].erase(live[f].begin() + static_cast<long>(pick));
      }
    }
    answers.push_back(engine::RecSlots(file));
    answers.push_back(engine::LiveRecs(file));
    if (n == 1500) engine::FlushFile(files[0]);
  }
  engine::CloseFile(files[0]);
  engine::CloseFile(files[1]);
  return answers;
}

TEST_F(RecordTailTest, QueuedRecordsAnswerAsAddedOnesAndTheFilesAreTheSame) {
  EXPECT_EQ(MixedRun(true, ".Q"), MixedRun(false, ".A"));
  EXPECT_EQ(FileBytes("A.Q"), FileBytes("A.A"));
  EXPECT_EQ(FileBytes("B.Q"), FileBytes("B.A"));
  EXPECT_GT(FileBytes("A.Q").size(), 400u * kSize);
}

TEST_F(RecordTailTest, AFailedWriteOfWaitingRecordsIsFatalAsTheRecordsWriteWas) {
  RecordFile file;
  engine::MakeFile(file, "T.DAT", kSize);
  DataRef ref = 0;
  engine::AddRec(file, ref, Record(1).data());
  EXPECT_ENGINE_FATAL({
    faults_.Inject(dos_test::FileOp::kWrite, 101, 0);
    for (uint32_t n = 2; n <= 4; ++n) engine::QueueRec(file, ref, Record(n).data());
    engine::FlushFile(file);
  });
  const auto lines = LogLines();
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[2], "Error 101: " + std::string(engine::ErrorText(101)));
  EXPECT_EQ(lines[5], "Record: 2");  // the first record waiting
  EXPECT_EQ(lines[7], "Error occured in procedure/function PutRec");
}

TEST_F(RecordTailTest, AHardStopLosesNothingFlushed) {
  const pid_t pid = fork();
  if (pid == 0) {
    RecordFile file;
    engine::MakeFile(file, "T.DAT", kSize);
    DataRef ref = 0;
    for (uint32_t n = 1; n <= 1000; ++n) engine::QueueRec(file, ref, Record(n).data());
    engine::FlushFile(file);
    // Then more than a tail's worth, some of it written, some waiting.
    for (uint32_t n = 1001; n <= 1200; ++n) engine::QueueRec(file, ref, Record(n).data());
    _exit(0);  // nothing closed or flushed
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  RecordFile file;
  engine::OpenFile(file, "T.DAT", kSize);
  ASSERT_TRUE(engine::EngineOk());
  const int32_t slots = engine::RecSlots(file);
  EXPECT_GT(slots, 1001);
  EXPECT_LT(slots, 1201);
  std::vector<uint8_t> got(kSize);
  for (DataRef n = 1; n < slots; ++n) {
    engine::GetRec(file, n, got.data());
    ASSERT_EQ(got, Record(static_cast<uint32_t>(n))) << "slot " << n;
  }
  engine::CloseFile(file);
}

}  // namespace
}  // namespace engine_test
