// bzip2 blocks decoded side by side. A bzip2 stream is a sequence of blocks,
// each opened by a 48-bit mark and its CRC at any bit position, and ended by
// another mark with the CRC of them all. Each block, cut out and put between
// a stream header and an end mark of its own, is a stream libbz2 decodes by
// itself; the blocks of a large member are so decoded on several threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pakout/stream_decoder.h"

namespace pakout {

// Decodes the whole stream in data when it has two blocks or more and every
// block decodes with its CRC, the CRC of all agrees and the output is no
// longer than max_output; false otherwise (nothing is known then: the caller
// decodes the stream as one). used is the stream's length in bytes.
bool Bunzip2Blocks(const uint8_t* data, size_t size, uint64_t max_output,
                   std::vector<uint8_t>& output, size_t& used);

// Decodes a bzip2 stream of any length whose input comes in pieces, its
// blocks side by side: up to kBlocksInFlight complete blocks are gathered,
// decoded on up to eight threads, and their output passed on in order, so
// that the memory held stays bounded (kBlocksInFlight blocks of compressed
// data, under 1 MB each, and their output, at most kMaxBlockOutput each:
// under 100 MiB in all). A block whose output would pass kMaxBlockOutput (long
// runs) is decoded by itself straight to the output. A cut at a false mark
// (the mark's 48 bits inside a block's data) joins the pieces again. A stream
// whose first block does not follow its header is decoded as one.
inline constexpr size_t kBlocksInFlight = 16;
inline constexpr size_t kMaxBlockOutput = 4u << 20;
StreamEnd Bunzip2InBlocks(StreamIo& io);

}  // namespace pakout
