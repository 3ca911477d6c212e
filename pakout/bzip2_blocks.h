// bzip2 blocks decoded side by side. A bzip2 stream is a sequence of blocks,
// each opened by a 48-bit mark and its CRC at any bit position, and ended by
// another mark with the CRC of them all. Each block, cut out and put between
// a stream header and an end mark of its own, is a stream libbz2 decodes by
// itself; the blocks of a large member are so decoded on several threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pakout {

// Decodes the whole stream in data when it has two blocks or more and every
// block decodes with its CRC, the CRC of all agrees and the output is no
// longer than max_output; false otherwise (nothing is known then: the caller
// decodes the stream as one). used is the stream's length in bytes.
bool Bunzip2Blocks(const uint8_t* data, size_t size, uint64_t max_output,
                   std::vector<uint8_t>& output, size_t& used);

}  // namespace pakout
