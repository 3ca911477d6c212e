// One member from its header to "  done.". Members are refused before anything
// is created when their name would leave the current directory, when they have
// no name, or when they are encrypted; their data is passed over. A directory
// entry (a name ending in a separator) makes its directory.
#include "pakout/extract_member.h"

#include <string>
#include <string_view>

#include "pakout/decoders.h"
#include "pakout/member_name.h"

namespace pakout {
namespace {

// The label written before the member's name, or nullptr for an unknown method.
const char* MethodLabel(uint16_t method) {
  switch (method) {
    case 0:
      return " Extract: ";
    case 1:
      return "UnShrink: ";
    case 2:
    case 3:
    case 4:
    case 5:
      return "  Expand: ";
    case 6:
      return " Explode: ";
    default:
      return nullptr;
  }
}

void RunDecoder(Member& member, uint16_t method) {
  switch (method) {
    case 0:
      CopyStored(member);
      break;
    case 1:
      Unshrink(member);
      break;
    case 6:
      Explode(member);
      break;
    default:
      Expand(member, method - 1);
      break;
  }
}

// What ends the member's line: "  done." or the reason it is not whole.
std::string Ending(const Member& member) {
  const int64_t out = member.OutTotal();
  const int64_t size = member.UncompressedSize();
  switch (member.fault()) {
    case MemberFault::kReadError:
      return "  read error: member incomplete.";
    case MemberFault::kWriteError:
      return "  write error: member incomplete.";
    case MemberFault::kDamaged:
      return "  damaged data: stopped after " + std::to_string(out) + " bytes.";
    case MemberFault::kNone:
      break;
  }
  if (out != size) {
    if (member.truncated()) return "  damaged: the archive ends inside this member.";
    return "  damaged: " + std::to_string(out) + " bytes written, " + std::to_string(size) +
           " expected.";
  }
  return "  done.";
}

// Makes the directories of path (its parts before the last separator, or all
// of it when whole is set) that do not exist yet, from the top down. False
// after the error line of the one that could not be made.
bool MakeDirectories(DosRoutines& dos, const std::string& path, bool whole) {
  for (size_t i = 0; i <= path.size(); ++i) {
    bool end = i == path.size();
    if (!end && path[i] != '/' && path[i] != '\\') continue;
    if (end && !whole) break;
    if (i == 0 || path[i - 1] == '/' || path[i - 1] == '\\') continue;  // an empty part
    if (dos.MakeDir(std::string_view(path).substr(0, i)) < 0) return false;
  }
  return true;
}

MemberResult Skip(Member& member, MessageOut& screen, const std::string& shown,
                  const char* reason) {
  screen.Line(" Skipped: " + shown + " ... " + reason);
  member.SkipRest();
  return MemberResult::kNotExtracted;
}

}  // namespace

MemberResult ExtractMember(DosRoutines& dos, dos::Handle archive, MessageOut& screen,
                           const MemberHeader& raw_header) {
  MemberHeader header = raw_header;
  header.name = DosName(raw_header.name);
  const std::string shown = ShownName(header.name);
  const int errors_before = dos.errors_reported();

  if (header.name.empty()) {
    Member member(dos, archive, dos::kNoHandle, screen, header);
    return Skip(member, screen, "(no name)", "the member has no name.");
  }
  if (LeavesCurrentDirectory(header.name)) {
    Member member(dos, archive, dos::kNoHandle, screen, header);
    return Skip(member, screen, shown, "the name points outside the current directory.");
  }
  if (IsDirectoryEntry(header.name)) {
    Member member(dos, archive, dos::kNoHandle, screen, header);
    member.SkipRest();
    if (!MakeDirectories(dos, header.name, true)) {
      screen.Line("Can't create output: " + shown);
      return MemberResult::kStopProgram;
    }
    screen.Line("Creating: " + shown + " ...  done.");
    return MemberResult::kExtracted;
  }
  if (header.flags & 0x1) {
    Member member(dos, archive, dos::kNoHandle, screen, header);
    return Skip(member, screen, shown, "encrypted; a password is needed.");
  }

  // The member's directories are made when missing; one that cannot be made
  // stops the program as a file that cannot be created does.
  dos::Handle output = MakeDirectories(dos, header.name, false) ? dos.Create(header.name) : -1;
  if (output < 0) {
    screen.Line("Can't create output: " + shown);
    return MemberResult::kStopProgram;
  }
  Member member(dos, archive, output, screen, header);
  const char* label = MethodLabel(header.method);
  std::string ending;
  if (label == nullptr) {
    screen.Write("Unknown compression method.");
    member.SkipRest();
    ending = "  done.";
  } else {
    screen.Write(label + shown + " ...");
    RunDecoder(member, header.method);
    // A decoder that stops before the end of its data leaves the rest unread.
    member.SkipRest();
    member.WriteRest();
    ending = Ending(member);
  }
  dos.SetDateTime(output, header.dos_date, header.dos_time);
  dos.Close(output);
  screen.Line(ending);

  bool whole = label != nullptr && ending == "  done." && dos.errors_reported() == errors_before;
  return whole ? MemberResult::kExtracted : MemberResult::kNotExtracted;
}

}  // namespace pakout
