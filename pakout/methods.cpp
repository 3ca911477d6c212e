// The table of methods, with the one-line entry points that give the decoders
// one shape per kind; each is called once per member, so the decoders' own
// loops are as they were.
#include "pakout/methods.h"

#include <array>

#include "pakout/bzip2_blocks.h"
#include "pakout/decoders.h"
#include "pakout/zip_records.h"

namespace pakout {
namespace {

// Reducing with compression factor 1 to 4 is methods 2 to 5.
template <int kFactor>
void ExpandBy(Member& member) {
  Expand(member, kFactor);
}

StreamEnd InflateStream(StreamIo& io, uint16_t, int64_t) {
  return Inflate(io);
}
StreamEnd Inflate64Stream(StreamIo& io, uint16_t, int64_t) {
  return Inflate64(io, true);
}
StreamEnd Bunzip2Stream(StreamIo& io, uint16_t, int64_t) {
  return Bunzip2InBlocks(io);
}
StreamEnd UnlzmaStream(StreamIo& io, uint16_t flags, int64_t size) {
  return Unlzma(io, (flags & flag::kLzmaEndMarker) != 0, size);
}

bool Bunzip2Whole(const uint8_t* data, size_t count, uint64_t max_output,
                  std::vector<uint8_t>& output) {
  size_t used = 0;
  return Bunzip2Blocks(data, count, max_output, output, used);
}

// Each entry has one decoder, of its kind.
constexpr Method Decoded(uint16_t number, const char* label, const char* name,
                         MemberDecoder decode) {
  return Method{number, label, name, decode, nullptr, nullptr};
}
constexpr Method Streamed(uint16_t number, const char* label, const char* name,
                          StreamDecoder stream, WholeDecoder whole = nullptr) {
  return Method{number, label, name, nullptr, stream, whole};
}

constexpr std::array kMethods = {
    Decoded(0, " Extract: ", "stored", CopyStored),
    Decoded(1, "UnShrink: ", "shrunk", Unshrink),
    Decoded(2, "  Expand: ", "reduced1", ExpandBy<1>),
    Decoded(3, "  Expand: ", "reduced2", ExpandBy<2>),
    Decoded(4, "  Expand: ", "reduced3", ExpandBy<3>),
    Decoded(5, "  Expand: ", "reduced4", ExpandBy<4>),
    Decoded(6, " Explode: ", "imploded", Explode),
    Streamed(8, " Inflate: ", "deflated", InflateStream),
    Streamed(9, "Inflate64: ", "deflate64", Inflate64Stream),
    Streamed(12, " Bunzip2: ", "bzip2", Bunzip2Stream, Bunzip2Whole),
    Streamed(14, "  UnLZMA: ", "lzma", UnlzmaStream),
};

constexpr bool NumbersUnique() {
  for (size_t i = 0; i < kMethods.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (kMethods[j].number == kMethods[i].number) return false;
    }
  }
  return true;
}
static_assert(NumbersUnique(), "a method number is in the table once");

}  // namespace

const Method* FindMethod(uint16_t number) {
  for (const Method& m : kMethods) {
    if (m.number == number) return &m;
  }
  return nullptr;
}

const char* MethodName(uint16_t number) {
  const Method* m = FindMethod(number);
  return m ? m->name : "unknown";
}

}  // namespace pakout
