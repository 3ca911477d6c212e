// The decoders of the methods whose streams end themselves: deflate (8),
// deflate64 (9), bzip2 (12) and LZMA (14). Each pulls its compressed input in
// pieces and pushes its output through a StreamIo, so that the same code runs
// over a member of an archive and over bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pakout {

class StreamIo {
 public:
  virtual ~StreamIo() = default;
  // The next piece of compressed input; 0 when there is no more.
  virtual size_t Input(const uint8_t*& bytes) = 0;
  // Called once when the stream has ended: the last count bytes taken were
  // not part of it (they belong to whatever follows the stream).
  virtual void Unused(size_t count) = 0;
  // Takes count bytes of output.
  virtual void Output(const uint8_t* bytes, size_t count) = 0;
  // True when the output is to stop (it could not be written, or it went
  // past the size it may have); the decoder returns kStopped.
  virtual bool Stopped() const = 0;
};

enum class StreamEnd {
  kEnd,        // the stream ended as it should
  kTruncated,  // the input ran out before the stream ended
  kDamaged,    // the input holds what no valid stream holds
  kStopped,    // StreamIo::Stopped() asked for it
  kNoMemory,   // the library could not get the memory it needs
};

// Method 8: a raw deflate stream, through zlib.
StreamEnd Inflate(StreamIo& io);
// Method 9: deflate with a 64 KiB window, 16 extra bits on length code 285
// and the distance codes 30 and 31. With deflate64 false it decodes plain
// deflate, for comparison with zlib.
StreamEnd Inflate64(StreamIo& io, bool deflate64 = true);
// Method 12: a bzip2 stream, through libbz2.
StreamEnd Bunzip2(StreamIo& io);
// Method 14: the member's LZMA header (version, properties size, properties)
// and a raw LZMA1 stream, through liblzma. With end_marker (flag bit 1) the
// stream's end mark ends it; else it ends after size bytes of output.
StreamEnd Unlzma(StreamIo& io, bool end_marker, int64_t size);

}  // namespace pakout
