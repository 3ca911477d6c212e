// One member from its header to "  done." (or, tested, "  ok."). Members are refused before
// anything is created when their name would leave the current directory or pass through a symbolic
// link, when they have no name, when they are encrypted and there is no password or it is the wrong
// one, or of a method PAKOUT does not know; their data is passed over. A directory entry (a name
// ending in a separator) makes its directory.
#include "pakout/extract_member.h"

#include <string>
#include <string_view>

#include "pakout/data_descriptor.h"
#include "pakout/decoders.h"
#include "pakout/member_name.h"
#include "pakout/methods.h"
#include "pakout/output_sinks.h"
#include "pakout/output_tree.h"
#include "pakout/zip_cipher.h"
#include "pakout/zip_records.h"

namespace pakout {
namespace {

// What ends the member's line: "  done." or the reason it is not whole.
std::string Ending(const Member& member) {
  // Sizes are unsigned, as the archive holds them.
  const uint64_t out = static_cast<uint64_t>(member.OutTotal());
  const uint64_t size = member.UncompressedSize();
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
  if (member.SizesKnown() && out != size) {
    if (member.truncated()) return "  damaged: the archive ends inside this member.";
    return "  damaged: " + std::to_string(out) + " bytes written, " + std::to_string(size) +
           " expected.";
  }
  return "  done.";
}

MemberResult Skip(Member& member, MessageOut& screen, const std::string& shown,
                  const char* reason) {
  screen.Line(" Skipped: " + shown + " ... " + reason);
  member.SkipRest();
  return MemberResult::kNotExtracted;
}

// The line's ending when the bytes written are the member's size: "  done."
// when their CRC-32 is the one expected.
void Check(const Member& member, std::string& ending, uint32_t crc32) {
  if (ending == "  done." && member.WrittenCrc32() != crc32)
    ending = "  damaged: CRC check failed.";
}

}  // namespace

MemberResult ExtractMember(DosRoutines& dos, OutputTree& tree, dos::Handle archive,
                           MessageOut& screen, MemberHeader& raw_header, PasswordSource& passwords,
                           const Predecoded* decoded, const WalkSettings& settings) {
  MemberHeader header = raw_header;
  header.name = MemberFileName(raw_header.name, raw_header.flags);
  const std::string shown = ShownName(header.name);
  const int errors_before = dos.errors_reported();
  const bool extracting = settings.action == Action::kExtract;
  const bool testing = settings.action == Action::kTest;
  // Progress marks only while a file is written.
  NullMessages quiet;
  MessageOut& progress = extracting ? screen : quiet;
  // Every refusal passes over the data and creates nothing.
  auto skip = [&](const std::string& name, const std::string& reason) {
    Member member(dos, archive, dos::kNoHandle, progress, header);
    return Skip(member, screen, name, reason.c_str());
  };

  if (header.name.empty()) return skip("(no name)", "the member has no name.");
  if (extracting && LeavesCurrentDirectory(header.name)) {
    return skip(shown, "the name points outside the current directory.");
  }
  if (extracting && HasLongPart(header.name)) {
    // No file system takes it: the member is passed over, the walk goes on.
    return skip(shown, "a part of the name is longer than 255 bytes.");
  }
  constexpr const char* kThroughLink = "the name passes through a symbolic link.";
  if (IsDirectoryEntry(header.name)) {
    Member member(dos, archive, dos::kNoHandle, progress, header);
    if (!extracting) {
      member.SkipRest();
      if (testing) screen.Line(" Testing: " + shown + " ...  ok.");
      return MemberResult::kExtracted;
    }
    switch (tree.Reach(header.name, true)) {
      case OutputTree::Reached::kThroughLink:
        return Skip(member, screen, shown, kThroughLink);
      case OutputTree::Reached::kFailed: {
        member.SkipRest();
        screen.Line("Can't create output: " + shown);
        return MemberResult::kStopProgram;
      }
      case OutputTree::Reached::kYes:
        break;
    }
    member.SkipRest();
    screen.Line("Creating: " + shown + " ...  done.");
    return MemberResult::kExtracted;
  }
  const Method* method = FindMethod(header.method);
  if (!header.sizes_known && (method == nullptr || !method->SelfEnding())) {
    // Nothing tells where its data ends, so nothing after it can be found.
    screen.Line(" Skipped: " + shown +
                " ... its size follows its data, and the archive has no directory to give it.");
    return MemberResult::kStopProgram;
  }
  const bool encrypted = header.flags & flag::kEncrypted;
  if (encrypted && header.method == 99) {
    return skip(shown, "AES encryption (method 99) is not supported.");
  }
  if (encrypted && (header.flags & flag::kStrongEncryption)) {
    return skip(shown, "strong encryption is not supported.");
  }
  if (method == nullptr) {
    return skip(shown, "unknown compression method " + std::to_string(header.method) + ".");
  }
  // What comes before the name on the member's line.
  const char* const lead = extracting ? method->label : testing ? " Testing: " : " ";
  if (encrypted && !passwords.Password()) return skip(shown, "encrypted; a password is needed.");
  std::string wrong_password = lead;
  wrong_password.append(shown).append(extracting ? " ...  wrong password: not extracted."
                                                 : " ...  wrong password.");
  Member member(dos, archive, dos::kNoHandle, progress, header);
  if (encrypted) {
    // The 12-byte header that opens the data checks the password.
    member.SetCipher(ZipCipher(*passwords.Password()));
    uint8_t opening[kCipherHeaderSize];
    for (uint8_t& b : opening) b = static_cast<uint8_t>(member.FetchByte());
    if (member.EndOfData() ||
        opening[kCipherHeaderSize - 1] !=
            ZipCipher::CheckByte(header.flags, header.crc32, header.dos_time)) {
      screen.Line(wrong_password);
      member.SkipRest();
      return MemberResult::kNotExtracted;
    }
  }

  dos::Handle dir = dos::kNoHandle;
  std::string_view leaf;
  std::string temporary;
  dos::Handle output = testing ? kDiscardOutput : kPipeOutput;
  if (extracting) {
    // The member's directories are made when missing; one that cannot be
    // made stops the program as a file that cannot be created does.
    switch (tree.Reach(header.name, false)) {
      case OutputTree::Reached::kThroughLink:
        // This member may have read its data's opening already (a
        // password's check): it passes over the rest.
        return Skip(member, screen, shown, kThroughLink);
      case OutputTree::Reached::kFailed:
        screen.Line("Can't create output: " + shown);
        return MemberResult::kStopProgram;
      case OutputTree::Reached::kYes:
        break;
    }
    dir = tree.directory();
    leaf = OutputTree::Leaf(header.name);
    if (settings.keep_existing && dos.files().Exists(dir, leaf)) {
      // Left as it is, which is what was asked: the member counts as done.
      screen.Line("    Kept: " + shown + " ...  the file exists.");
      member.SkipRest();
      return MemberResult::kExtracted;
    }
    // The member is written to a new file that takes the name at the end, so
    // that whatever has the name (a file, a hard link to one elsewhere, a
    // FIFO, a symbolic link) is replaced, never written through.
    output = dos.CreateTemporary(dir, header.name, temporary);
    if (output < 0) {
      screen.Line("Can't create output: " + shown);
      return MemberResult::kStopProgram;
    }
  }
  member.SetOutput(output);
  if (extracting || testing) {
    // One piece, so that the line costs one write.
    std::string opening = lead;
    opening.append(shown).append(" ...");
    screen.Write(opening);
  }
  if (!method->SelfEnding()) {
    method->decode(member);
  } else if (decoded) {
    CopyDecoded(member, *decoded);
  } else {
    DecodeStream(member, *method);
  }
  // A decoder that stops before the end of its data leaves the rest unread.
  member.SkipRest();
  member.WriteRest();
  uint32_t crc32 = header.crc32;
  if (!header.sizes_known) {
    // The sizes and CRC come from the descriptor after the data.
    DataDescriptor d;
    raw_header.compressed_size = member.CompressedRead();
    raw_header.uncompressed_size = static_cast<uint64_t>(member.OutTotal());
    if (ReadDataDescriptor(dos, archive, header.zip64, member.WrittenCrc32(),
                           member.CompressedRead(), false, d)) {
      crc32 = raw_header.crc32 = d.crc;
      if (d.uncompressed_size != raw_header.uncompressed_size ||
          d.compressed_size != raw_header.compressed_size) {
        member.Fail(MemberFault::kDamaged);
      }
    }
  }
  std::string ending = Ending(member);
  Check(member, ending, crc32);
  const bool done = ending == "  done.";
  if (extracting) dos.SetDateTime(output, header.dos_date, header.dos_time);
  dos.Close(output);
  if (encrypted && !done && member.fault() != MemberFault::kReadError &&
      member.fault() != MemberFault::kWriteError) {
    // The check byte passed by chance (1 in 256): the data, decrypted with
    // the wrong keys, failed its CRC or could not be decoded. Nothing of it
    // stays (what was piped is out already).
    if (extracting) {
      dos.Erase(dir, temporary);
      screen.Line("  wrong password: not extracted.");
    } else {
      screen.Line(testing ? "  wrong password." : wrong_password);
    }
    return MemberResult::kNotExtracted;
  }
  if (extracting) {
    // What was decoded stays, also when the member is damaged. The name is
    // freed first: the file system then has no old file to keep safe, which
    // on ext4 costs a flush of the new file's data to disk for each
    // replacement (many members of one name would each wait for the disk).
    // (A member may have the temporary file's own name: nothing to do then.)
    if (leaf != temporary) dos.Erase(dir, leaf);
    if (leaf != temporary && dos.Rename(dir, temporary, leaf, header.name) < 0) {
      dos.Erase(dir, temporary);
      screen.Line("Can't create output: " + shown);
      return MemberResult::kStopProgram;
    }
    screen.Line(ending);
  } else if (testing) {
    screen.Line(done ? "  ok." : ending);
  } else if (!done) {
    screen.Write(lead);
    screen.Write(shown);
    screen.Write(" ...");
    screen.Line(ending);
  }

  bool whole = done && dos.errors_reported() == errors_before;
  return whole ? MemberResult::kExtracted : MemberResult::kNotExtracted;
}

}  // namespace pakout
