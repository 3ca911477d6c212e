// The read cache of file handles against the file itself: seeded runs of
// seeks, reads, writes and sizes around block edges and the file end, writes
// that fail, handles of different files, and the injected faults.
#include "platform/read_cache.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/dos_faults.h"
#include "platform/dos_files.h"

namespace {

constexpr int64_t kBlock = static_cast<int64_t>(dos::ReadCache::kBlockBytes);

class ReadCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("readcache-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    dos::ClearFaults();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_, old_;
};

// The whole file as a second, uncached handle reads it.
std::string FileBytes(const char* name) {
  dos::Handle h = dos::kNoHandle;
  EXPECT_EQ(dos::Open(name, dos::OpenMode::kRead, h), dos::kOk);
  EXPECT_FALSE(dos::HasReadCache(h));
  std::string bytes;
  char chunk[5000];
  size_t done = 0;
  do {
    EXPECT_EQ(dos::Read(h, chunk, sizeof chunk, done), dos::kOk);
    bytes.append(chunk, done);
  } while (done == sizeof chunk);
  dos::Close(h);
  return bytes;
}

void MakeFile(const char* name, const std::string& bytes) {
  dos::Handle h = dos::kNoHandle;
  ASSERT_EQ(dos::Create(name, h), dos::kOk);
  size_t done = 0;
  ASSERT_EQ(dos::Write(h, bytes.data(), bytes.size(), done), dos::kOk);
  ASSERT_EQ(done, bytes.size());
  ASSERT_EQ(dos::Close(h), dos::kOk);
}

dos::Handle OpenCached(const char* name) {
  dos::Handle h = dos::kNoHandle;
  EXPECT_EQ(dos::Open(name, dos::OpenMode::kReadWrite, h), dos::kOk);
  dos::EnableReadCache(h);
  EXPECT_TRUE(dos::HasReadCache(h));
  return h;
}

// Reads count bytes at pos through h, as the caller of Read sees them.
std::string ReadAt(dos::Handle h, int64_t pos, size_t count) {
  EXPECT_EQ(dos::Seek(h, pos, dos::SeekFrom::kStart), dos::kOk);
  std::string out(count, '\0');
  size_t done = 0;
  EXPECT_EQ(dos::Read(h, out.data(), count, done), dos::kOk);
  out.resize(done);
  return out;
}

// What reading count bytes at pos of a file holding model gives.
std::string Expected(const std::string& model, int64_t pos, size_t count) {
  if (pos >= static_cast<int64_t>(model.size())) return std::string();
  return model.substr(static_cast<size_t>(pos), count);
}

struct RandomRun {
  uint32_t seed;
  size_t initial_bytes;  // the file before the run
  int steps;
};

class ReadCacheRandomTest : public ReadCacheTest,
                            public ::testing::WithParamInterface<RandomRun> {};

// Every step is checked against a model of the file, and the file as an
// uncached handle reads it must equal the model after every step.
TEST_P(ReadCacheRandomTest, MatchesThePlainFile) {
  const RandomRun run = GetParam();
  std::mt19937 rng(run.seed);
  std::string model(run.initial_bytes, '\0');
  for (char& c : model) c = static_cast<char>(rng());
  MakeFile("DATA.BIN", model);
  dos::Handle h = OpenCached("DATA.BIN");

  // Positions on and next to block edges and the file end, and anywhere.
  auto pick_position = [&]() -> int64_t {
    const auto size = static_cast<int64_t>(model.size());
    const int64_t nudge = static_cast<int64_t>(rng() % 7) - 3;
    int64_t pos;
    switch (rng() % 3) {
      case 0:
        pos = static_cast<int64_t>(rng() % 12) * kBlock + nudge;
        break;
      case 1:
        pos = size + nudge;
        break;
      default:
        pos = static_cast<int64_t>(rng() % static_cast<uint32_t>(size + kBlock));
    }
    return pos < 0 ? 0 : pos;
  };
  auto pick_count = [&]() -> size_t {
    switch (rng() % 3) {
      case 0:
        return 1 + rng() % 8;
      case 1:
        return static_cast<size_t>(kBlock) + rng() % 7 - 3;
      default:
        return 1 + rng() % 10000;
    }
  };

  int64_t pos = 0;
  for (int step = 0; step < run.steps; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    switch (rng() % 4) {
      case 0: {
        pos = pick_position();
        int64_t moved = -1;
        ASSERT_EQ(dos::Seek(h, pos, dos::SeekFrom::kStart, &moved), dos::kOk);
        ASSERT_EQ(moved, pos);
        break;
      }
      case 1: {
        const size_t count = pick_count();
        std::string got(count, '\0');
        size_t done = 0;
        ASSERT_EQ(dos::Read(h, got.data(), count, done), dos::kOk);
        got.resize(done);
        ASSERT_EQ(got, Expected(model, pos, count)) << "read " << count << " at " << pos;
        pos += static_cast<int64_t>(done);
        break;
      }
      case 2: {
        std::string bytes(pick_count(), '\0');
        for (char& c : bytes) c = static_cast<char>(rng());
        size_t done = 0;
        ASSERT_EQ(dos::Write(h, bytes.data(), bytes.size(), done), dos::kOk);
        ASSERT_EQ(done, bytes.size());
        const auto at = static_cast<size_t>(pos);
        if (model.size() < at + bytes.size()) model.resize(at + bytes.size(), '\0');
        model.replace(at, bytes.size(), bytes);
        pos += static_cast<int64_t>(done);
        break;
      }
      default: {
        int64_t size = -1;
        ASSERT_EQ(dos::FileSize(h, size), dos::kOk);
        ASSERT_EQ(size, static_cast<int64_t>(model.size()));
        int64_t here = -1;
        ASSERT_EQ(dos::Seek(h, 0, dos::SeekFrom::kCurrent, &here), dos::kOk);
        ASSERT_EQ(here, pos);
        break;
      }
    }
    ASSERT_EQ(FileBytes("DATA.BIN"), model);
  }
  ASSERT_EQ(ReadAt(h, 0, model.size() + 10), model);
  int64_t end = -1;
  ASSERT_EQ(dos::Seek(h, -1, dos::SeekFrom::kEnd, &end), dos::kOk);
  EXPECT_EQ(end, static_cast<int64_t>(model.size()) - 1);
  EXPECT_EQ(dos::Close(h), dos::kOk);
  EXPECT_FALSE(dos::HasReadCache(h));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReadCacheRandomTest,
                         ::testing::Values(RandomRun{1, 0, 300}, RandomRun{2, 1, 300},
                                           RandomRun{3, 4095, 300}, RandomRun{4, 4096, 300},
                                           RandomRun{5, 4097, 300}, RandomRun{6, 3 * 4096 - 5, 400},
                                           RandomRun{7, 10 * 4096, 400},
                                           RandomRun{8, 10 * 4096 + 123, 400}),
                         [](const ::testing::TestParamInfo<RandomRun>& info) {
                           return "Seed" + std::to_string(info.param.seed);
                         });

// A write the file takes only in part, or not at all, must leave no bytes in
// the cache that the file does not have.
TEST_F(ReadCacheTest, FailedWriteLeavesNoStaleBytes) {
  const std::string original(3 * kBlock, 'a');
  MakeFile("DATA.BIN", original);
  dos::Handle h = OpenCached("DATA.BIN");
  ASSERT_EQ(ReadAt(h, 0, original.size()), original);  // all of it cached

  struct Case {
    int64_t pos;
    size_t count;
    uint16_t code;
    size_t done;
  };
  // Writes at or past the limit fail; one across it stops at the limit.
  constexpr int64_t kLimit = 6000;
  const Case cases[] = {
      {kLimit + 1000, 100, dos::kDiskWriteError, 0},
      {kLimit, 5000, dos::kDiskWriteError, 0},
      {kLimit - 1000, 3000, dos::kOk, 1000},
  };
  struct sigaction ignore = {}, old_action = {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &old_action), 0);
  struct rlimit old_limit = {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  std::string model = original;
  for (const Case& c : cases) {
    struct rlimit limit = old_limit;
    limit.rlim_cur = static_cast<rlim_t>(kLimit);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const std::string bytes(c.count, 'b');
    ASSERT_EQ(dos::Seek(h, c.pos, dos::SeekFrom::kStart), dos::kOk);
    size_t done = 99;
    const uint16_t code = dos::Write(h, bytes.data(), bytes.size(), done);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old_limit), 0);
    EXPECT_EQ(code, c.code) << "at " << c.pos;
    EXPECT_EQ(done, c.done) << "at " << c.pos;
    model.replace(static_cast<size_t>(c.pos), done, done, 'b');
    ASSERT_EQ(FileBytes("DATA.BIN"), model);
    ASSERT_EQ(ReadAt(h, 0, original.size()), model) << "after the write at " << c.pos;
  }
  ASSERT_EQ(::sigaction(SIGXFSZ, &old_action, nullptr), 0);
  EXPECT_EQ(dos::Close(h), dos::kOk);
}

// Two cached handles of different files at the same offsets, and a handle
// number that comes back for another file after a close.
TEST_F(ReadCacheTest, HandlesDoNotMix) {
  MakeFile("ONE.BIN", std::string(2 * kBlock, '1'));
  MakeFile("TWO.BIN", std::string(2 * kBlock, '2'));
  dos::Handle one = OpenCached("ONE.BIN");
  dos::Handle two = OpenCached("TWO.BIN");
  EXPECT_EQ(ReadAt(one, 100, 10), std::string(10, '1'));
  EXPECT_EQ(ReadAt(two, 100, 10), std::string(10, '2'));
  ASSERT_EQ(dos::Seek(one, kBlock - 2, dos::SeekFrom::kStart), dos::kOk);
  size_t done = 0;
  ASSERT_EQ(dos::Write(one, "xxxx", 4, done), dos::kOk);
  EXPECT_EQ(ReadAt(two, kBlock - 2, 4), "2222");
  EXPECT_EQ(ReadAt(one, kBlock - 2, 4), "xxxx");
  ASSERT_EQ(dos::Close(one), dos::kOk);

  MakeFile("THREE.BIN", std::string(kBlock, '3'));
  dos::Handle three = OpenCached("THREE.BIN");
  EXPECT_EQ(ReadAt(three, 100, 10), std::string(10, '3'));
  EXPECT_EQ(ReadAt(three, kBlock - 2, 4), "33");
  EXPECT_EQ(ReadAt(two, kBlock - 2, 4), "2222");
  EXPECT_EQ(dos::Close(three), dos::kOk);
  EXPECT_EQ(dos::Close(two), dos::kOk);
}

// More than the cache holds: the oldest blocks go, the bytes stay right.
TEST_F(ReadCacheTest, FileLargerThanTheCache) {
  const size_t blocks = dos::ReadCache::kCapacityBlocks + 100;
  dos::Handle h = dos::kNoHandle;
  ASSERT_EQ(dos::Create("BIG.BIN", h), dos::kOk);
  dos::EnableReadCache(h);
  std::vector<unsigned char> block(static_cast<size_t>(kBlock));
  auto fill = [&](size_t n) {
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(n * 7 + i);
  };
  for (size_t n = 0; n < blocks; ++n) {
    fill(n);
    size_t done = 0;
    ASSERT_EQ(dos::Write(h, block.data(), block.size(), done), dos::kOk);
  }
  std::mt19937 rng(11);
  std::vector<unsigned char> got(block.size());
  for (int i = 0; i < 2000; ++i) {
    const size_t n = i < 200 ? static_cast<size_t>(i) : rng() % blocks;
    fill(n);
    ASSERT_EQ(dos::Seek(h, static_cast<int64_t>(n) * kBlock, dos::SeekFrom::kStart), dos::kOk);
    size_t done = 0;
    ASSERT_EQ(dos::Read(h, got.data(), got.size(), done), dos::kOk);
    ASSERT_EQ(done, got.size());
    ASSERT_EQ(got, block) << "block " << n;
  }
  EXPECT_EQ(dos::Close(h), dos::kOk);
}

// The injected faults hit the same calls on a cached handle, and a failed
// call moves nothing.
TEST_F(ReadCacheTest, InjectedFaultsHitCachedHandles) {
  MakeFile("DATA.BIN", std::string(kBlock, 'a'));
  dos::Handle h = OpenCached("DATA.BIN");
  ASSERT_EQ(ReadAt(h, 0, 10), std::string(10, 'a'));
  const dos::FileOp ops[] = {dos::FileOp::kSeek, dos::FileOp::kRead, dos::FileOp::kWrite};
  for (dos::FileOp op : ops) {
    dos::InjectFault(op, dos::kDiskReadError);
    char buffer[4] = {'b', 'b', 'b', 'b'};
    size_t done = 99;
    const uint16_t code = op == dos::FileOp::kSeek   ? dos::Seek(h, 50, dos::SeekFrom::kStart)
                          : op == dos::FileOp::kRead ? dos::Read(h, buffer, 4, done)
                                                     : dos::Write(h, buffer, 4, done);
    EXPECT_EQ(code, dos::kDiskReadError);
    int64_t here = -1;
    ASSERT_EQ(dos::Seek(h, 0, dos::SeekFrom::kCurrent, &here), dos::kOk);
    EXPECT_EQ(here, 10);
  }
  EXPECT_EQ(FileBytes("DATA.BIN"), std::string(kBlock, 'a'));
  EXPECT_EQ(ReadAt(h, 0, 20), std::string(20, 'a'));
  EXPECT_EQ(dos::Close(h), dos::kOk);
}

}  // namespace
