// The decoders, one per compression method. Each runs once per member, after
// its output file is created, and returns when its end condition holds; damaged
// data that no valid stream holds stops it with Member::Fail(kDamaged).
#pragma once

#include "pakout/member.h"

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

}  // namespace pakout
