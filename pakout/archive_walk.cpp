// The walk and the reading of the records' fixed parts and variable fields.
#include "pakout/archive_walk.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "pakout/archive_start.h"
#include "pakout/central_directory.h"
#include "pakout/data_descriptor.h"
#include "pakout/decode_ahead.h"
#include "pakout/extract_member.h"
#include "pakout/listing.h"
#include "pakout/member.h"
#include "pakout/member_name.h"
#include "pakout/member_pattern.h"
#include "pakout/output_tree.h"
#include "pakout/zip64_fields.h"
#include "pakout/zip_records.h"

namespace pakout {
namespace {

enum class Read { kWhole, kShort, kFailed };

// The ZIP64 end record after its size field: versions (2 + 2), disks (4 +
// 4), entries on this disk (8), entries in all (8).
constexpr size_t kZip64EntriesEnd = 28;

uint64_t Get64(const uint8_t* p) {
  return Get32(p) | static_cast<uint64_t>(Get32(p + 4)) << 32;
}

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
  header.crc32 = Get32(fixed + local_header::kCrc32);
  header.compressed_size = Get32(fixed + local_header::kCompressedSize);
  header.uncompressed_size = Get32(fixed + local_header::kUncompressedSize);
  uint16_t name_length = Get16(fixed + local_header::kNameLength);
  uint16_t extra_length = Get16(fixed + local_header::kExtraLength);
  header.extra_length = extra_length;
  header.name.assign(name_length, '\0');
  if (name_length > 0) {
    if (Read r = ReadExactly(dos, archive, header.name.data(), name_length); r != Read::kWhole) {
      return r;
    }
  }
  // Of the extra field, only the ZIP64 sizes are used.
  std::string extra(extra_length, '\0');
  if (extra_length > 0) {
    if (Read r = ReadExactly(dos, archive, extra.data(), extra_length); r != Read::kWhole) return r;
  }
  Zip64Values values;
  values.compressed_size = header.compressed_size;
  values.uncompressed_size = header.uncompressed_size;
  header.zip64 =
      ApplyZip64Extra(reinterpret_cast<const uint8_t*>(extra.data()), extra.size(), true, values);
  header.compressed_size = values.compressed_size;
  header.uncompressed_size = values.uncompressed_size;
  return Read::kWhole;
}

// A member whose sizes and CRC follow its data (flag bit 3) takes them from
// the central directory; without an entry there, its data is read until its
// stream ends.
void CompleteFromDirectory(const CentralDirectory& directory, int64_t header_position,
                           MemberHeader& header) {
  if (!(header.flags & flag::kDataDescriptor)) return;
  if (const CentralEntry* entry = directory.At(header_position)) {
    header.crc32 = entry->crc32;
    header.compressed_size = entry->compressed_size;
    header.uncompressed_size = entry->uncompressed_size;
  } else {
    header.sizes_known = false;
  }
}

// Reads past a record of fixed_size bytes after its signature whose variable
// fields have the lengths stored at the given offsets; the fixed part is left
// in fixed.
Read SkipRecord(DosRoutines& dos, dos::Handle archive, uint8_t* fixed, int fixed_size,
                std::initializer_list<int> length_offsets) {
  if (Read r = ReadExactly(dos, archive, fixed, static_cast<size_t>(fixed_size));
      r != Read::kWhole) {
    return r;
  }
  int64_t variable = 0;
  for (int offset : length_offsets) variable += Get16(fixed + offset);
  return SkipForward(dos, archive, variable) ? Read::kWhole : Read::kFailed;
}

// Passes over the data of a member that is not extracted (not chosen, or
// listed), and its data descriptor: by its size, or, when the size follows
// the data, by decoding it into nothing. False when the walk cannot go on.
bool PassOver(DosRoutines& dos, OutputTree& tree, dos::Handle archive, MessageOut& screen,
              MemberHeader& header) {
  if (header.sizes_known) {
    if (header.compressed_size > static_cast<uint64_t>(INT64_MAX / 2) ||
        !SkipForward(dos, archive, static_cast<int64_t>(header.compressed_size))) {
      return false;
    }
  } else {
    NullMessages quiet;
    PasswordSource none;
    WalkSettings test;
    test.action = Action::kTest;
    if (ExtractMember(dos, tree, archive, quiet, header, none, nullptr, test) ==
        MemberResult::kStopProgram) {
      screen.Line(" Skipped: " + ShownName(MemberFileName(header.name, header.flags)) +
                  " ... its size follows its data, and the archive has no directory to give it.");
      return false;
    }
  }
  if (header.flags & flag::kDataDescriptor) {
    DataDescriptor descriptor;
    ReadDataDescriptor(dos, archive, header.zip64, header.crc32, header.compressed_size, true,
                       descriptor);
  }
  return true;
}

// The listing's entry for a member.
ListedMember Listed(const MemberHeader& header, const std::string& file_name, int64_t position) {
  ListedMember m;
  m.name = file_name;
  m.size = header.uncompressed_size;
  m.packed = header.compressed_size;
  m.method = header.method;
  m.flags = header.flags;
  m.dos_date = header.dos_date;
  m.dos_time = header.dos_time;
  m.crc32 = header.crc32;
  m.offset = position;
  m.directory = IsDirectoryEntry(file_name);
  return m;
}

// The first local header the directory gives after this position, or the
// directory itself; -1 when it gives neither.
int64_t NextKnown(const CentralDirectory& directory, int64_t header_position) {
  const std::vector<int64_t>& positions = directory.positions();
  auto next = std::upper_bound(positions.begin(), positions.end(), header_position);
  const int64_t target = next != positions.end() ? *next : directory.start();
  return target > header_position ? target : -1;
}

constexpr const char* kEndsEarly =
    " The archive ends before its end record: members may be missing.";

}  // namespace

bool WalkArchive(DosRoutines& dos, dos::Handle archive, MessageOut& screen,
                 std::string_view archive_name, PasswordSource& passwords,
                 const WalkSettings& settings) {
  CentralDirectory directory;
  directory.Read(dos, archive);
  const bool listing = settings.action == Action::kList;
  DecodeAhead ahead(dos.files(), archive, directory, listing ? 0 : DecodeAhead::DefaultWorkers(),
                    settings.chooser);
  const int64_t archive_size = dos.Seek(archive, 0, dos::SeekFrom::kEnd);
  if (archive_size < 0 || dos.Seek(archive, 0, dos::SeekFrom::kStart) < 0) return false;
  OutputTree tree(dos, settings.top);
  bool all_extracted = true;
  bool at_start = true;
  // Local headers met, to compare with the end record's count (and that of
  // the ZIP64 end record, when the walk met one).
  uint64_t members = 0;
  std::optional<uint64_t> zip64_entries;
  auto ends_early = [&](Read r) {
    // A failed read has its error line already.
    if (r == Read::kShort) screen.Line(kEndsEarly);
    return false;
  };
  for (;;) {
    uint8_t signature[kSignatureSize];
    Read r = ReadExactly(dos, archive, signature, sizeof signature);
    if (r == Read::kFailed) return false;
    if (r == Read::kShort) {
      if (at_start) {
        screen.Line(" Not a ZIP archive: " + ShownName(archive_name));
        return false;
      }
      return ends_early(r);
    }
    switch (Get32(signature)) {
      case kLocalHeaderSignature: {
        const int64_t header_position =
            dos.Seek(archive, 0, dos::SeekFrom::kCurrent) - kSignatureSize;
        MemberHeader header;
        Read h = ReadLocalHeader(dos, archive, header);
        if (h != Read::kWhole) return ends_early(h);
        ++members;
        CompleteFromDirectory(directory, header_position, header);
        const std::string file_name = MemberFileName(header.name, header.flags);
        const bool chosen = settings.chooser == nullptr || settings.chooser->Choose(file_name);
        auto list = [&] {
          if (chosen && settings.listing)
            settings.listing->Add(Listed(header, file_name, header_position));
        };
        // Sizes no archive can hold are damage of this member: it is passed
        // over, by its compressed size when that one fits, else to the next
        // local header (or the directory) that the directory gives. (Without
        // a directory, data that runs past the end is an archive cut short.)
        const int64_t next_known = NextKnown(directory, header_position);
        const int64_t data_start = header_position + kSignatureSize + local_header::kSize +
                                   static_cast<int64_t>(header.name.size()) + header.extra_length;
        const bool past_end = header.sizes_known && next_known >= 0 &&
                              header.compressed_size > static_cast<uint64_t>(std::max<int64_t>(
                                                           0, archive_size - data_start));
        const bool too_large =
            header.sizes_known && header.uncompressed_size > static_cast<uint64_t>(INT64_MAX);
        if (past_end || too_large) {
          list();
          if (chosen) {
            all_extracted = false;
            screen.Line(" Skipped: " + ShownName(file_name) + " ... damaged: " +
                        (past_end
                             ? "its compressed size (" + std::to_string(header.compressed_size) +
                                   " bytes) runs past the end of the archive."
                             : "its size (" + std::to_string(header.uncompressed_size) +
                                   " bytes) is more than any file holds."));
          }
          if (!past_end) {
            if (!PassOver(dos, tree, archive, screen, header)) return false;
          } else if (dos.Seek(archive, next_known, dos::SeekFrom::kStart) < 0) {
            return false;
          }
          break;
        }
        if (!chosen || listing) {
          if (!PassOver(dos, tree, archive, screen, header)) return false;
          list();
          break;
        }
        std::unique_ptr<Predecoded> decoded = ahead.Take(header_position, header);
        MemberResult result =
            ExtractMember(dos, tree, archive, screen, header, passwords, decoded.get(), settings);
        if (result == MemberResult::kStopProgram) return false;
        if (header.flags & flag::kDataDescriptor) {
          DataDescriptor descriptor;
          ReadDataDescriptor(dos, archive, header.zip64, header.crc32, header.compressed_size, true,
                             descriptor);
        }
        if (result == MemberResult::kNotExtracted) all_extracted = false;
        break;
      }
      case kCentralHeaderSignature: {
        uint8_t fixed[central_header::kSize];
        Read c = SkipRecord(dos, archive, fixed, central_header::kSize,
                            {central_header::kNameLength, central_header::kExtraLength,
                             central_header::kCommentLength});
        if (c != Read::kWhole) return ends_early(c);
        break;
      }
      case kZip64EndRecordSignature: {
        // Its size (after the size field itself) comes first; of the rest,
        // the count of entries is kept for the end record's check.
        uint8_t size[8];
        Read z = ReadExactly(dos, archive, size, sizeof size);
        if (z != Read::kWhole) return ends_early(z);
        uint64_t rest = Get64(size);
        uint8_t fixed[kZip64EntriesEnd];
        if (rest >= sizeof fixed) {
          z = ReadExactly(dos, archive, fixed, sizeof fixed);
          if (z != Read::kWhole) return ends_early(z);
          zip64_entries = Get64(fixed + kZip64EntriesEnd - 8);
          rest -= sizeof fixed;
        }
        if (rest > static_cast<uint64_t>(INT64_MAX / 2) ||
            !SkipForward(dos, archive, static_cast<int64_t>(rest))) {
          return false;
        }
        break;
      }
      case kZip64LocatorSignature:
        if (!SkipForward(dos, archive, kZip64LocatorLength - kSignatureSize)) return false;
        break;
      case kEndRecordSignature: {
        uint8_t fixed[end_record::kSize];
        Read e = SkipRecord(dos, archive, fixed, end_record::kSize, {end_record::kCommentLength});
        if (e == Read::kFailed) return false;
        if (e == Read::kShort) return ends_early(e);  // the count cannot be read
        // 0FFFFh says that the count lies in the ZIP64 end record; without
        // one it is a count like any other. The field has 16 bits: an
        // archive of more members holds their count modulo 65,536.
        const uint16_t listed = Get16(fixed + end_record::kEntries);
        auto differs = [&](uint64_t count) {
          screen.Line(" The archive lists " + std::to_string(count) + " members; " +
                      std::to_string(members) + " were found.");
          return false;
        };
        if (zip64_entries && *zip64_entries != members) return differs(*zip64_entries);
        if ((listed != 0xFFFF || !zip64_entries) && listed != (members & 0xFFFF)) {
          return differs(listed);
        }
        return all_extracted;
      }
      default:
        if (at_start) {
          // Something else in front, as in a self-extracting archive.
          ArchiveStart start = FindFirstLocalHeader(dos, archive);
          if (start.first_local_header > 0 &&
              dos.Seek(archive, start.first_local_header, dos::SeekFrom::kStart) >= 0) {
            at_start = false;
            continue;
          }
          if (!start.end_record_found) {
            screen.Line(" Not a ZIP archive: " + ShownName(archive_name));
            return false;
          }
        }
        screen.Line("Invalid Zipfile Header");
        return false;
    }
    at_start = false;
  }
}

}  // namespace pakout
