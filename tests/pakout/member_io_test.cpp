// A member's input and output: bits least significant first, the end of the
// data and the bits that follow it, reads bounded by the compressed size, the
// 8,193-byte blocks with their progress marks, and copies from the history.
#include <gtest/gtest.h>

#include <random>

#include "pakout/dos_routines.h"
#include "pakout/member.h"
#include "pakout/member_cursor.h"
#include "tests/pakout/memory_files.h"
#include "tests/pakout/zip_builder.h"

namespace pakout_test {
namespace {

class PakoutMemberIo : public ::testing::Test {
 protected:
  // A member whose compressed data is data followed by trailing bytes that
  // belong to what comes after it in the archive.
  void Start(const Bytes& data, const Bytes& trailing = {}) {
    Bytes archive = data;
    archive.insert(archive.end(), trailing.begin(), trailing.end());
    files_.Put("A", archive);
    archive_ = dos_.Open("A");
    files_.CreateNew(dos::kCurrentDirectory, "OUT", output_);
    pakout::MemberHeader header;
    header.compressed_size = static_cast<uint32_t>(data.size());
    header.uncompressed_size = 1000000;
    member_ = std::make_unique<pakout::Member>(dos_, archive_, output_, screen_, header);
  }
  Bytes Output() {
    member_->WriteRest();
    return files_.Get("OUT").data;
  }

  MemoryFiles files_;
  pakout::CapturedMessages screen_;
  pakout::DosRoutines dos_{files_, screen_};
  dos::Handle archive_ = -1;
  dos::Handle output_ = -1;
  std::unique_ptr<pakout::Member> member_;
};

TEST_F(PakoutMemberIo, BitsComeLowestFirst) {
  Start({0xB2, 0xFF, 0x34, 0x12});
  pakout::Member& m = *member_;
  EXPECT_EQ(m.TakeBits(3), 0b010u);
  EXPECT_EQ(m.TakeBits(5), 0b10110u);
  EXPECT_EQ(m.TakeBits(4), 0xFu);
  EXPECT_EQ(m.TakeBits(4), 0xFu);
  EXPECT_EQ(m.TakeBits(16), 0x1234u);
  EXPECT_FALSE(m.EndOfData()) << "the last bit was taken, no byte asked for yet";
}

TEST_F(PakoutMemberIo, PastTheEndTheLastByteComesAgain) {
  Start({0x00, 0xA5}, {0x77, 0x77});
  pakout::Member& m = *member_;
  EXPECT_EQ(m.TakeBits(16), 0xA500u);
  EXPECT_FALSE(m.EndOfData());
  EXPECT_EQ(m.TakeBits(4), 0x5u);
  EXPECT_TRUE(m.EndOfData());
  // Bits 4-7 of A5h, then bits 0-3 of A5h again.
  EXPECT_EQ(m.TakeBits(8), 0x5Au);
  EXPECT_EQ(m.TakeBits(12), 0xA5Au);
}

TEST_F(PakoutMemberIo, BytesStopAtTheCompressedSize) {
  Bytes data(1300);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  Start(data, {1, 2, 3});
  for (size_t i = 0; i < data.size(); ++i) ASSERT_EQ(member_->FetchByte(), data[i]) << i;
  EXPECT_FALSE(member_->EndOfData());
  EXPECT_EQ(member_->FetchByte(), -1);
  EXPECT_TRUE(member_->EndOfData());
}

TEST_F(PakoutMemberIo, FullBlocksAreWrittenWithAProgressMark) {
  Start({});
  for (int i = 0; i < 8192; ++i) member_->EmitByte(static_cast<uint8_t>(i));
  EXPECT_EQ(files_.writes, 0);
  EXPECT_EQ(screen_.text(), "");
  member_->EmitByte(0xEE);
  EXPECT_EQ(screen_.text(), ".");
  EXPECT_EQ(member_->OutTotal(), 8193);
  member_->EmitByte(0x42);
  EXPECT_EQ(member_->HistoryAt(8192), 0xEE);
  EXPECT_EQ(member_->HistoryAt(8193), 0x42);
  EXPECT_EQ(member_->HistoryAt(1), 1);
  Bytes out = Output();
  ASSERT_EQ(out.size(), 8194u);
  EXPECT_EQ(out[8191], static_cast<uint8_t>(8191));
  EXPECT_EQ(out[8193], 0x42);
}

// Copies against the plain rule out[p] = p - back < 0 ? 0 : out[p - back],
// over the ring's wrap, block ends, overlaps and the farthest distance.
TEST_F(PakoutMemberIo, CopiesFollowTheBytePerByteRule) {
  Start({});
  std::mt19937 random(8193);
  Bytes model;
  {
    pakout::MemberCursor out(*member_);
    while (model.size() < 200000) {
      if (random() % 3 == 0) {
        uint8_t b = static_cast<uint8_t>(random());
        out.EmitByte(b);
        model.push_back(b);
        continue;
      }
      uint32_t back;
      switch (random() % 4) {
        case 0:
          back = 1 + random() % 8;
          break;
        case 1:
          back = 8192 - random() % 16;
          break;
        default:
          back = 1 + random() % 8192;
          break;
      }
      uint32_t length = 1 + random() % (random() % 2 ? 8 : 400);
      out.CopyBack(back, length);
      int64_t from = static_cast<int64_t>(model.size()) - back;
      for (uint32_t i = 0; i < length; ++i, ++from) model.push_back(from < 0 ? 0 : model[from]);
    }
  }
  EXPECT_EQ(Output(), model);
}

}  // namespace
}  // namespace pakout_test
