// Extracting one member whose local header has been read: the checks that may
// refuse it, the output file, the label line, the decoder, the date and the
// closing "  done." (or what went wrong in its place).
#pragma once

#include "pakout/decode_ahead.h"
#include "pakout/dos_routines.h"
#include "pakout/member.h"
#include "pakout/message_out.h"
#include "pakout/output_tree.h"
#include "pakout/password_source.h"
#include "pakout/walk_settings.h"

namespace pakout {

enum class MemberResult {
  kExtracted,     // the file holds the member, with its size and date
  kNotExtracted,  // refused, skipped, unknown method, damaged or failing its CRC check;
                  // the walk goes on
  kStopProgram,   // the output could not be created; the walk ends
};

// The archive stands at the member's compressed data; afterwards it stands at
// the first byte after that data. The member is written below the directory
// tree reaches. An encrypted member asks passwords for the password. A member
// whose sizes were not known gets them, and its CRC, from its data descriptor
// (which is left for the walk to read past). A member decoded ahead (decoded,
// else nullptr) takes its output from there. settings says whether the member
// is extracted, tested (decoded into nothing, with a line that ends in "ok."
// or the reason) or piped (decoded to standard output, a line only when it is
// not whole); a listing never comes here.
MemberResult ExtractMember(DosRoutines& dos, OutputTree& tree, dos::Handle archive,
                           MessageOut& screen, MemberHeader& header, PasswordSource& passwords,
                           const Predecoded* decoded = nullptr, const WalkSettings& settings = {});

}  // namespace pakout
