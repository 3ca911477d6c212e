// A member's data as the input of a stream decoder: the member's blocks in,
// its output buffer out.
#include <vector>

#include "pakout/decoders.h"
#include "pakout/stream_decoder.h"

namespace pakout {
namespace {

class MemberStream : public StreamIo {
 public:
  // With preloaded, the member's data read already.
  explicit MemberStream(Member& member, const std::vector<uint8_t>* preloaded = nullptr)
      : member_(member), preloaded_(preloaded) {}

  size_t Input(const uint8_t*& bytes) override {
    if (preloaded_ == nullptr) return member_.FetchBlock(bytes);
    if (given_) return 0;
    given_ = true;
    bytes = preloaded_->data();
    return preloaded_->size();
  }
  void Unused(size_t count) override {
    if (!member_.SizesKnown()) member_.GiveBack(count);
  }
  void Output(const uint8_t* bytes, size_t count) override {
    if (member_.SizesKnown()) {
      // Never more than the member's size: the rest is the sign of damage.
      const uint64_t room = member_.UncompressedSize() - static_cast<uint64_t>(member_.OutTotal());
      if (count > room) {
        count = static_cast<size_t>(room);
        too_long_ = true;
      }
    }
    member_.EmitBytes(bytes, count);
  }
  bool Stopped() const override { return too_long_ || member_.fault() != MemberFault::kNone; }

 private:
  Member& member_;
  const std::vector<uint8_t>* preloaded_;
  bool given_ = false;
  bool too_long_ = false;
};

// A member of a known size whose method decodes a whole stream in memory
// (bzip2, its blocks side by side) is read whole when it is small enough; when
// that decoder declines, the stream decoder runs over the bytes read.
StreamEnd DecodeMember(Member& member, const Method& method) {
  constexpr uint64_t kMaxWhole = 64u << 20;
  const int64_t size =
      member.SizesKnown() ? static_cast<int64_t>(member.UncompressedSize()) : int64_t{-1};
  if (method.whole == nullptr || !member.SizesKnown() ||
      member.header().compressed_size > kMaxWhole || member.UncompressedSize() > kMaxWhole) {
    MemberStream stream(member);
    return method.stream(stream, member.Flags(), size);
  }
  std::vector<uint8_t> data;
  data.reserve(static_cast<size_t>(member.header().compressed_size));
  const uint8_t* bytes = nullptr;
  while (size_t n = member.FetchBlock(bytes)) data.insert(data.end(), bytes, bytes + n);
  std::vector<uint8_t> output;
  if (method.whole(data.data(), data.size(), member.UncompressedSize(), output)) {
    member.EmitBytes(output.data(), output.size());
    return StreamEnd::kEnd;
  }
  MemberStream stream(member, &data);
  return method.stream(stream, member.Flags(), size);
}

}  // namespace

namespace {

void EndStream(Member& member, StreamEnd end) {
  switch (end) {
    case StreamEnd::kEnd:
      break;
    case StreamEnd::kTruncated:
      // Cut short by the end of the archive, or by the member's own size.
      if (!member.truncated()) member.Fail(MemberFault::kDamaged);
      break;
    case StreamEnd::kStopped:
      // A write failure is recorded already; else the output went too far.
      member.Fail(MemberFault::kDamaged);
      break;
    case StreamEnd::kDamaged:
    case StreamEnd::kNoMemory:
      member.Fail(MemberFault::kDamaged);
      break;
  }
}

}  // namespace

void CopyDecoded(Member& member, const Predecoded& decoded) {
  member.EmitBytes(decoded.output.data(), decoded.output.size());
  EndStream(member, decoded.end);
}

void DecodeStream(Member& member, const Method& method) {
  EndStream(member, DecodeMember(member, method));
}

}  // namespace pakout
