// The compression methods PAKOUT decodes, one entry each: the extraction, the
// decode-ahead pool and the streamed members all look a member's method up
// here, so a number the table does not hold is unknown to all of them alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pakout/stream_decoder.h"

namespace pakout {

class Member;

// Decodes a member in the walk, from the archive to its output file.
using MemberDecoder = void (*)(Member& member);
// Decodes a stream that ends itself, with the member's flags and its
// uncompressed size (-1 when not known).
using StreamDecoder = StreamEnd (*)(StreamIo& io, uint16_t flags, int64_t size);
// Decodes a whole stream held in memory into output, at most max_output
// bytes; false when it does not (output is then not used, and the method's
// StreamDecoder runs over the same bytes).
using WholeDecoder = bool (*)(const uint8_t* data, size_t count, uint64_t max_output,
                              std::vector<uint8_t>& output);

struct Method {
  uint16_t number;
  // Written before the member's name on its line.
  const char* label;
  // The method's name in a listing.
  const char* name;
  // Exactly one of decode and stream is set. A method whose data does not
  // end itself has decode: it needs the member's size, and runs in the walk
  // only. One whose data ends itself has stream: its member is read also
  // without its size, and it can be decoded ahead, in memory.
  MemberDecoder decode;
  StreamDecoder stream;
  WholeDecoder whole;  // optional, with stream

  bool SelfEnding() const { return stream != nullptr; }
};

// The method of this number, or nullptr when PAKOUT knows none.
const Method* FindMethod(uint16_t number);

// The name a listing gives the method of this number: the table's, or
// "unknown".
const char* MethodName(uint16_t number);

}  // namespace pakout
