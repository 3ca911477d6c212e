// The walk and the reading of the records' fixed parts and variable fields.
#include "pakout/archive_walk.h"

#include "pakout/archive_start.h"
#include "pakout/extract_member.h"
#include "pakout/member.h"
#include "pakout/zip_records.h"

namespace pakout {
namespace {

enum class Read { kWhole, kShort, kFailed };

Read ReadExactly(DosRoutines& dos, dos::Handle archive, void* buffer, size_t count) {
  int64_t got = dos.Read(archive, buffer, count);
  if (got < 0) return Read::kFailed;
  return got == static_cast<int64_t>(count) ? Read::kWhole : Read::kShort;
}

bool SkipForward(DosRoutines& dos, dos::Handle archive, int64_t count) {
  return count == 0 || dos.Seek(archive, count, dos::SeekFrom::kCurrent) >= 0;
}

// Reads a local header after its signature: fixed part, name, extra field.
Read ReadLocalHeader(DosRoutines& dos, dos::Handle archive, MemberHeader& header) {
  uint8_t fixed[local_header::kSize];
  if (Read r = ReadExactly(dos, archive, fixed, sizeof fixed); r != Read::kWhole) return r;
  header.flags = Get16(fixed + local_header::kFlags);
  header.method = Get16(fixed + local_header::kMethod);
  header.dos_time = Get16(fixed + local_header::kDosTime);
  header.dos_date = Get16(fixed + local_header::kDosDate);
  header.compressed_size = Get32(fixed + local_header::kCompressedSize);
  header.uncompressed_size = Get32(fixed + local_header::kUncompressedSize);
  uint16_t name_length = Get16(fixed + local_header::kNameLength);
  uint16_t extra_length = Get16(fixed + local_header::kExtraLength);
  header.name.assign(name_length, '\0');
  if (name_length > 0) {
    if (Read r = ReadExactly(dos, archive, header.name.data(), name_length); r != Read::kWhole) {
      return r;
    }
  }
  // The extra field is of no use to these methods.
  return SkipForward(dos, archive, extra_length) ? Read::kWhole : Read::kFailed;
}

// Reads past a record of fixed_size bytes after its signature whose variable
// fields have the lengths stored at the given offsets.
bool SkipRecord(DosRoutines& dos, dos::Handle archive, int fixed_size,
                std::initializer_list<int> length_offsets) {
  uint8_t fixed[central_header::kSize];
  if (ReadExactly(dos, archive, fixed, fixed_size) != Read::kWhole) return false;
  int64_t variable = 0;
  for (int offset : length_offsets) variable += Get16(fixed + offset);
  return SkipForward(dos, archive, variable);
}

}  // namespace

bool WalkArchive(DosRoutines& dos, dos::Handle archive, MessageOut& screen) {
  if (dos.Seek(archive, 0, dos::SeekFrom::kStart) < 0) return false;
  bool all_extracted = true;
  bool at_start = true;
  for (;;) {
    uint8_t signature[4];
    Read r = ReadExactly(dos, archive, signature, 4);
    if (r == Read::kFailed) return false;
    if (r == Read::kShort) break;
    switch (Get32(signature)) {
      case kLocalHeaderSignature: {
        MemberHeader header;
        Read h = ReadLocalHeader(dos, archive, header);
        if (h == Read::kFailed) return false;
        if (h == Read::kShort) {
          screen.Line("Archive ends inside a member's header.");
          return false;
        }
        MemberResult result = ExtractMember(dos, archive, screen, header);
        if (result == MemberResult::kStopProgram) return false;
        if (result == MemberResult::kNotExtracted) all_extracted = false;
        break;
      }
      case kCentralHeaderSignature:
        // Nothing is kept; an archive cut short here has lost no member.
        if (!SkipRecord(dos, archive, central_header::kSize,
                        {central_header::kNameLength, central_header::kExtraLength,
                         central_header::kCommentLength}))
          return all_extracted;
        break;
      case kEndRecordSignature:
        SkipRecord(dos, archive, end_record::kSize, {end_record::kCommentLength});
        return all_extracted;
      default:
        if (at_start) {
          // Something else in front, as in a self-extracting archive.
          int64_t first = FindFirstLocalHeader(dos, archive);
          if (first > 0 && dos.Seek(archive, first, dos::SeekFrom::kStart) >= 0) {
            at_start = false;
            continue;
          }
        }
        screen.Line("Invalid Zipfile Header");
        return false;
    }
    at_start = false;
  }
  return all_extracted;
}

}  // namespace pakout
