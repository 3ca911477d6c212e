// The second-half file: the version codec, the choice of a slot's version by
// the record now in the data file, and the positioned writes of add, replace
// and delete. Each write is one WriteAt of a whole version or slot, so that a
// stop between two calls leaves every version either as it was or as meant.
#include "store/second_half_file.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/engine_fatal.h"
#include "engine/engine_state.h"
#include "engine/little_endian.h"
#include "platform/dos_files.h"
#include "store/list_files.h"

namespace store {

namespace {

using records::SecondHalf;

uint32_t Crc(uint32_t crc, const uint8_t* bytes, size_t count) {
  return static_cast<uint32_t>(::crc32(crc, bytes, static_cast<uInt>(count)));
}

// The check a version's own bytes carry: its first 12 bytes and its values.
uint32_t VersionCheck(const uint8_t* version, size_t value_bytes) {
  uint32_t crc = Crc(0, version, 12);
  return Crc(crc, version + kHalfVersionHeadBytes, value_bytes);
}

// The number of bytes of the first chars characters of text (UTF-8).
size_t BytesOfChars(std::string_view text, size_t chars) {
  size_t i = 0;
  for (size_t n = 0; i < text.size() && n < chars; ++n) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

// Cuts text to at most bytes, at a character's edge.
void CutAtEdge(std::string& text, size_t bytes) {
  if (text.size() <= bytes) return;
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
}

size_t EncodedBytes(const SecondHalf& half) {
  size_t bytes = 0;
  auto add = [&](const std::string& v) {
    if (!v.empty()) bytes += 3 + v.size();
  };
  add(half.email);
  add(half.mobile);
  for (const std::string& w : half.whole) add(w);
  return bytes;
}

[[noreturn]] void Fatal(const ListFileSet& list, engine::DataRef ref, uint16_t code) {
  engine::Engine().error = code;
  engine::Engine().ok = false;
  engine::EngineFatal(list.halves.Name, ref);
}

int64_t SlotOffset(engine::DataRef ref) {
  return static_cast<int64_t>(ref) * static_cast<int64_t>(kHalfSlotBytes);
}

int64_t FileBytes(const ListFileSet& list) {
  int64_t size = 0;
  if (dos::FileSize(list.halves.Handle, size) != dos::kOk) Fatal(list, 0, engine::kDiskReadError);
  return size;
}

void WriteBytes(ListFileSet& list, engine::DataRef ref, int64_t offset, const uint8_t* bytes,
                size_t count) {
  size_t done = 0;
  uint16_t code = dos::WriteAt(list.halves.Handle, offset, bytes, count, done);
  if (code == dos::kOk && done < count) code = engine::kDiskWriteError;
  if (code != dos::kOk) Fatal(list, ref, code);
}

// Slot ref as stored; the part past the file's end reads as zeros.
void ReadSlot(ListFileSet& list, engine::DataRef ref, uint8_t* slot) {
  std::memset(slot, 0, kHalfSlotBytes);
  size_t done = 0;
  const uint16_t code =
      dos::ReadAt(list.halves.Handle, SlotOffset(ref), slot, kHalfSlotBytes, done);
  if (code != dos::kOk) Fatal(list, ref, code);
}

void DecodeSlot(const uint8_t* slot, HalfVersion (&versions)[2]) {
  versions[0] = DecodeVersion(slot);
  versions[1] = DecodeVersion(slot + kHalfVersionBytes);
}

// Makes the file with its header when the list has none yet; it reaches the
// disk, and its directory entry too, before any half is written into it.
void EnsureHalfFile(ListFileSet& list) {
  if (list.halves.Handle != dos::kNoHandle) return;
  const uint16_t made = dos::Create(list.halves.Name, list.halves.Handle);
  if (made != dos::kOk) {
    list.halves.Handle = dos::kNoHandle;
    Fatal(list, 0, made);
  }
  std::vector<uint8_t> header(kHalfSlotBytes, 0);
  std::memcpy(header.data(), kHalfMagic, sizeof kHalfMagic);
  engine::PutLe32(header.data() + 8, static_cast<int32_t>(kHalfSlotBytes));
  engine::PutLe32(header.data() + 12, static_cast<int32_t>(kHalfVersionBytes));
  WriteBytes(list, 0, 0, header.data(), header.size());
  if (dos::Commit(list.halves.Handle) != dos::kOk) Fatal(list, 0, engine::kDiskWriteError);
  const size_t cut = list.halves.Name.find_last_of('\\');
  dos::CommitDirectory(cut == std::string::npos ? "." : list.halves.Name.substr(0, cut));
}

bool AnyVersion(const uint8_t* slot) {
  return std::any_of(slot, slot + kHalfSlotBytes, [](uint8_t b) { return b != 0; });
}

}  // namespace

uint32_t RecordCrc(std::span<const uint8_t, records::kAddressRecordSize> bytes) {
  return Crc(0, bytes.data(), bytes.size());
}

uint32_t RecordCrc(const records::AddressRecord& record) {
  return Crc(0, reinterpret_cast<const uint8_t*>(&record), records::kAddressRecordSize);
}

bool FitHalf(SecondHalf& half) {
  bool cut = false;
  if (half.email.size() > records::kEmailCapacity) {
    CutAtEdge(half.email, records::kEmailCapacity);
    cut = true;
  }
  const size_t mobile = BytesOfChars(half.mobile, records::kMobileCapacity);
  if (mobile < half.mobile.size()) {
    half.mobile.resize(mobile);
    cut = true;
  }
  // The values fit unless whole values are long; the longest gives way
  // first, so short values survive whole.
  while (EncodedBytes(half) > kHalfValueBytes) {
    std::string& longest = *std::max_element(
        half.whole.begin(), half.whole.end(),
        [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    const size_t excess = EncodedBytes(half) - kHalfValueBytes;
    const size_t keep = longest.size() > excess ? longest.size() - excess : 0;
    CutAtEdge(longest, std::min(keep, longest.size() - 1));
    cut = true;
  }
  return cut;
}

void EncodeVersion(const SecondHalf& given, uint32_t record_crc, uint32_t sequence,
                   uint8_t* version) {
  SecondHalf half = given;
  FitHalf(half);
  std::memset(version, 0, kHalfVersionBytes);
  engine::PutLe32(version + 0, static_cast<int32_t>(record_crc));
  engine::PutLe32(version + 4, static_cast<int32_t>(sequence));
  size_t at = kHalfVersionHeadBytes;
  auto put = [&](uint8_t tag, const std::string& text) {
    if (text.empty()) return;
    version[at] = tag;
    engine::PutLe16(version + at + 1, static_cast<uint16_t>(text.size()));
    std::memcpy(version + at + 3, text.data(), text.size());
    at += 3 + text.size();
  };
  put(kEmailTag, half.email);
  put(kMobileTag, half.mobile);
  for (size_t f = 0; f < half.whole.size(); ++f) {
    put(static_cast<uint8_t>(kFirstWholeTag + f), half.whole[f]);
  }
  const size_t value_bytes = at - kHalfVersionHeadBytes;
  engine::PutLe16(version + 8, static_cast<uint16_t>(value_bytes));
  engine::PutLe32(version + 12, static_cast<int32_t>(VersionCheck(version, value_bytes)));
}

HalfVersion DecodeVersion(const uint8_t* version) {
  HalfVersion v;
  const size_t value_bytes = engine::GetLe16(version + 8);
  if (value_bytes > kHalfValueBytes) return v;
  if (static_cast<uint32_t>(engine::GetLe32(version + 12)) != VersionCheck(version, value_bytes)) {
    return v;
  }
  v.record_crc = static_cast<uint32_t>(engine::GetLe32(version + 0));
  v.sequence = static_cast<uint32_t>(engine::GetLe32(version + 4));
  const uint8_t* p = version + kHalfVersionHeadBytes;
  const uint8_t* end = p + value_bytes;
  while (p < end) {
    if (end - p < 3) return HalfVersion{};
    const uint8_t tag = p[0];
    const size_t length = engine::GetLe16(p + 1);
    if (static_cast<size_t>(end - p - 3) < length) return HalfVersion{};
    std::string text(reinterpret_cast<const char*>(p + 3), length);
    if (tag == kEmailTag) {
      v.half.email = std::move(text);
    } else if (tag == kMobileTag) {
      v.half.mobile = std::move(text);
    } else if (tag >= kFirstWholeTag && tag < kFirstWholeTag + records::kRecordFieldCount) {
      v.half.whole[tag - kFirstWholeTag] = std::move(text);
    }
    // A tag this program does not know is a value of a later one: skipped.
    p += 3 + length;
  }
  v.valid = true;
  return v;
}

bool SequenceAfter(uint32_t a, uint32_t b) {
  return static_cast<int32_t>(a - b) > 0;
}

int ChooseVersion(const HalfVersion (&versions)[2], uint32_t record_crc) {
  const bool a = versions[0].valid && versions[0].record_crc == record_crc;
  const bool b = versions[1].valid && versions[1].record_crc == record_crc;
  if (a && b) return SequenceAfter(versions[1].sequence, versions[0].sequence) ? 1 : 0;
  if (a) return 0;
  if (b) return 1;
  return -1;
}

bool HalfHeaderSound(const uint8_t* slot) {
  return std::memcmp(slot, kHalfMagic, sizeof kHalfMagic) == 0 &&
         static_cast<size_t>(engine::GetLe32(slot + 8)) == kHalfSlotBytes &&
         static_cast<size_t>(engine::GetLe32(slot + 12)) == kHalfVersionBytes;
}

void OpenHalfFile(ListFileSet& list, std::string_view list_path) {
  list.halves.Handle = dos::kNoHandle;
  list.halves.Name = ListFileName(list_path, kHalfExtension);
  if (!dos::FileExists(list.halves.Name)) return;
  dos::Handle handle = dos::kNoHandle;
  if (dos::Open(list.halves.Name, dos::OpenMode::kReadWrite, handle) != dos::kOk) return;
  uint8_t head[16] = {};
  size_t done = 0;
  if (dos::ReadAt(handle, 0, head, sizeof head, done) != dos::kOk || done < sizeof head ||
      !HalfHeaderSound(head)) {
    dos::Close(handle);
    return;
  }
  list.halves.Handle = handle;
}

void FlushHalfFile(ListFileSet& list) {
  if (list.halves.Handle == dos::kNoHandle) return;
  if (dos::Commit(list.halves.Handle) != dos::kOk) Fatal(list, 0, engine::kDiskWriteError);
}

void CloseHalfFile(ListFileSet& list) {
  if (list.halves.Handle == dos::kNoHandle) return;
  const uint16_t code = dos::Close(list.halves.Handle);
  list.halves.Handle = dos::kNoHandle;
  if (code != dos::kOk) Fatal(list, 0, code);
}

SecondHalf ReadHalf(ListFileSet& list, engine::DataRef ref, const records::AddressRecord& record) {
  if (list.halves.Handle == dos::kNoHandle || ref < 1) return {};
  std::array<uint8_t, kHalfSlotBytes> slot;
  ReadSlot(list, ref, slot.data());
  HalfVersion versions[2];
  DecodeSlot(slot.data(), versions);
  const int chosen = ChooseVersion(versions, RecordCrc(record));
  return chosen < 0 ? SecondHalf{} : versions[chosen].half;
}

void WriteHalfForAdd(ListFileSet& list, engine::DataRef ref, const records::AddressRecord& record,
                     const SecondHalf& half) {
  if (half.Empty()) {
    // What a slot the file covers holds was another record's.
    ClearHalf(list, ref);
    return;
  }
  EnsureHalfFile(list);
  std::array<uint8_t, kHalfSlotBytes> slot{};
  EncodeVersion(half, RecordCrc(record), 1, slot.data());
  WriteBytes(list, ref, SlotOffset(ref), slot.data(), slot.size());
}

void WriteHalfBeforeReplace(ListFileSet& list, engine::DataRef ref,
                            const records::AddressRecord& stored,
                            const records::AddressRecord& record, const SecondHalf& half) {
  if (list.halves.Handle == dos::kNoHandle) {
    if (half.Empty()) return;
    EnsureHalfFile(list);
  }
  std::array<uint8_t, kHalfSlotBytes> slot;
  ReadSlot(list, ref, slot.data());
  HalfVersion versions[2];
  DecodeSlot(slot.data(), versions);
  // With no version at all an empty half needs none: nothing can match.
  if (half.Empty() && !versions[0].valid && !versions[1].valid) return;
  const int current = ChooseVersion(versions, RecordCrc(stored));
  int target = 0;
  if (current >= 0) {
    target = 1 - current;
  } else if (versions[0].valid &&
             (!versions[1].valid || SequenceAfter(versions[0].sequence, versions[1].sequence))) {
    target = 1;  // neither is the record's: the older gives way
  }
  uint32_t sequence = 1;
  for (const HalfVersion& v : versions) {
    if (v.valid && SequenceAfter(v.sequence + 1, sequence)) sequence = v.sequence + 1;
  }
  std::array<uint8_t, kHalfVersionBytes> version;
  EncodeVersion(half, RecordCrc(record), sequence, version.data());
  WriteBytes(list, ref, SlotOffset(ref) + static_cast<int64_t>(target * kHalfVersionBytes),
             version.data(), version.size());
}

void ClearHalf(ListFileSet& list, engine::DataRef ref) {
  if (list.halves.Handle == dos::kNoHandle || ref < 1) return;
  if (SlotOffset(ref) >= FileBytes(list)) return;
  // A slot already clear is not written: a list's records without halves
  // never make the file grow or change.
  std::array<uint8_t, kHalfSlotBytes> slot;
  ReadSlot(list, ref, slot.data());
  if (!AnyVersion(slot.data())) return;
  const std::array<uint8_t, kHalfSlotBytes> zeros{};
  WriteBytes(list, ref, SlotOffset(ref), zeros.data(), zeros.size());
}

void ClearDeletedHalves(ListFileSet& list) {
  if (list.halves.Handle == dos::kNoHandle) return;
  const int64_t bytes = FileBytes(list);
  const int64_t slot_bytes = static_cast<int64_t>(kHalfSlotBytes);
  const int64_t covered = bytes / slot_bytes + (bytes % slot_bytes != 0);
  const int32_t slots =
      static_cast<int32_t>(std::min<int64_t>(engine::RecSlots(list.data), covered));
  std::array<uint8_t, records::kAddressRecordSize> record;
  for (int32_t n = 1; n < slots; ++n) {
    engine::GetRec(list.data, n, record.data());
    if (!engine::SlotIsLive(record.data())) ClearHalf(list, n);
  }
  // An add stopped before AddRec appended its slot leaves its half past the
  // data file's end.
  for (int64_t n = std::max<int64_t>(slots, 1); n < covered; ++n) {
    ClearHalf(list, static_cast<engine::DataRef>(n));
  }
}

}  // namespace store
