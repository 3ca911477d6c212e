// The decoders, one per compression method. Each runs once per member, after
// its output file is created, and returns when its end condition holds; damaged
// data that no valid stream holds stops it with Member::Fail(kDamaged).
#pragma once

#include "pakout/decode_ahead.h"
#include "pakout/member.h"
#include "pakout/methods.h"

namespace pakout {

// Method 0: the output is the compressed data, byte for byte.
void CopyStored(Member& member);
// Method 1: dynamic LZW with partial clearing.
void Unshrink(Member& member);
// Methods 2 to 5: follower sets, then runs and back-references; factor is
// method - 1.
void Expand(Member& member, int factor);
// Method 6: Shannon-Fano coded lengths, distances and (with flag bit 2) literals.
void Explode(Member& member);
// A method whose stream ends itself (8 deflate, 9 deflate64, 12 bzip2, 14
// LZMA): the output may not pass the uncompressed size when it is known, and a
// member whose size is not known ends where its stream does.
void DecodeStream(Member& member, const Method& method);
// The same for a member decoded ahead: its output, and the end as its stream
// had it.
void CopyDecoded(Member& member, const Predecoded& decoded);

}  // namespace pakout
