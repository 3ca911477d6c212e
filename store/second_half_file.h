// The second-half file of a list, "POSTROLL\NAME.XTR": each record's second
// half (records::SecondHalf) in a slot of its own beside the data file, which
// keeps its 497-byte records exactly as they have always been. A list without
// this file is a list whose records have no second halves.
//
// Every number is little-endian. Slot N belongs to the data file's slot N
// (DataRef N); slot 0 is the file's header. The file may be shorter than the
// data file, and may have holes: a slot past its end, or all zeros, holds no
// second half.
//
// Header slot (slot 0); bytes 16 to kHalfSlotBytes - 1 are zero:
//
//   offset  size  field        meaning
//   ------  ----  -----------  ---------------------------------------------
//        0     8  Magic        "PRXTR\r\n\x1A": a file of this kind
//        8     4  SlotBytes    kHalfSlotBytes
//       12     4  VersionBytes kHalfVersionBytes
//
// Record slot (slots 1 and up): two versions, A at offset 0 and B at offset
// kHalfVersionBytes, so that a replace writes the new second half over the
// version that is not the record's and a hard stop at any moment leaves the
// old one or the new one whole.
//
// Version (A or B):
//
//   offset  size  field        meaning
//   ------  ----  -----------  ---------------------------------------------
//        0     4  RecordCrc    CRC-32 of the 497 bytes of the record the
//                              version belongs to
//        4     4  Sequence     1 more than the other version's when written;
//                              of two versions that match, the greater (in
//                              serial-number order) is the newer
//        8     2  ValueBytes   bytes of Values in use, 0 to kHalfValueBytes
//       10     2  Reserved     0
//       12     4  VersionCrc   CRC-32 of bytes 0-11 and of the ValueBytes
//                              bytes of Values; a version failing it is no
//                              version (all zeros: cleared; else torn)
//       16  2032  Values       the values that are not empty, each:
//
//   value   size  field        meaning
//   ------  ----  -----------  ---------------------------------------------
//        0     1  Tag          0 e-mail, 1 mobile, 2 + N the whole value of
//                              the record's text field N (RecordField order)
//        1     2  Length       bytes of Text
//        3   ...  Text         UTF-8
//
// Which version is the record's second half: of the versions whose
// VersionCrc holds and whose RecordCrc is the CRC of the record now in the
// data file's slot, the newer; none such: no second half. So a slot that a
// program knowing only the six files changed, or deleted and reused, is
// recognised and ignored (and reported by the check).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/data_file.h"
#include "record_data/address_record.h"
#include "record_data/second_half.h"
#include "store/store_state.h"

namespace store {

inline constexpr size_t kHalfSlotBytes = 4096;
inline constexpr size_t kHalfVersionBytes = kHalfSlotBytes / 2;
inline constexpr size_t kHalfVersionHeadBytes = 16;
inline constexpr size_t kHalfValueBytes = kHalfVersionBytes - kHalfVersionHeadBytes;  // 2032
inline constexpr char kHalfMagic[8] = {'P', 'R', 'X', 'T', 'R', '\r', '\n', '\x1A'};
inline constexpr std::string_view kHalfExtension = ".XTR";
// Tags of the values.
inline constexpr uint8_t kEmailTag = 0, kMobileTag = 1, kFirstWholeTag = 2;

// One decoded version.
struct HalfVersion {
  bool valid = false;  // VersionCrc holds
  uint32_t record_crc = 0;
  uint32_t sequence = 0;
  records::SecondHalf half;
};

// The CRC-32 of a record's 497 bytes as stored.
uint32_t RecordCrc(const records::AddressRecord& record);
uint32_t RecordCrc(std::span<const uint8_t, records::kAddressRecordSize> bytes);

// Cuts the values so that they fit a version: the e-mail to kEmailCapacity
// bytes, the mobile to kMobileCapacity characters, then the longest whole
// values, each at a character's edge, until the encoding fits. Answers
// whether anything was cut.
bool FitHalf(records::SecondHalf& half);

// The codec of one version (kHalfVersionBytes bytes); Encode fits the half
// first (on a copy).
void EncodeVersion(const records::SecondHalf& half, uint32_t record_crc, uint32_t sequence,
                   uint8_t* version);
HalfVersion DecodeVersion(const uint8_t* version);

// Which version of a slot (kHalfSlotBytes bytes) is the half of the record
// whose CRC is record_crc: 0 (A), 1 (B) or -1 for none.
int ChooseVersion(const HalfVersion (&versions)[2], uint32_t record_crc);
// Whether a version's sequence comes after another's.
bool SequenceAfter(uint32_t a, uint32_t b);

// The header slot's check: whether the first bytes are this file's header.
bool HalfHeaderSound(const uint8_t* slot);

// Opens list_path's second-half file when it exists (OpenListFiles); a file
// whose header is not sound is left closed, as if missing, so it is neither
// read nor written (it is made anew at the first write that needs one).
void OpenHalfFile(ListFileSet& list, std::string_view list_path);
// Puts the file on disk (it stays open); nothing without one.
void FlushHalfFile(ListFileSet& list);
void CloseHalfFile(ListFileSet& list);

// The half of the record now in slot ref, whose bytes are record; empty
// when none matches.
records::SecondHalf ReadHalf(ListFileSet& list, engine::DataRef ref,
                             const records::AddressRecord& record);

// Before AddRec puts record in slot ref (a deleted slot or a new one):
// version A becomes half (B cleared), one write. With an empty half only a
// slot the file already covers is cleared, and a list without the file gets
// none.
void WriteHalfForAdd(ListFileSet& list, engine::DataRef ref, const records::AddressRecord& record,
                     const records::SecondHalf& half);
// Before PutRec writes record over slot ref, whose record is stored now:
// the half goes into the version that is not stored's, with the next
// sequence. The slot's data file record stays as it is until PutRec.
void WriteHalfBeforeReplace(ListFileSet& list, engine::DataRef ref,
                            const records::AddressRecord& stored,
                            const records::AddressRecord& record, const records::SecondHalf& half);
// After DeleteRec: both versions cleared, so no record later put in the
// slot, equal bytes or not, takes the deleted record's half.
void ClearHalf(ListFileSet& list, engine::DataRef ref);
// The repair of a list not closed: every slot of a deleted record that
// still holds a version is cleared (a delete stopped between its two steps),
// and every slot past the data file's end (an add stopped before AddRec).
// Live slots are left alone.
void ClearDeletedHalves(ListFileSet& list);

}  // namespace store
