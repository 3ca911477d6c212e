// The five indexes of a list, described once (extension, file key length,
// longest key, duplicates) for creating, opening, checking and keying a list,
// so that no two of those can disagree.
#pragma once

#include <cstdint>
#include <string_view>

namespace records {

// Which of the five indexes; the numbers place each in kListIndexes.
enum class ListIndex : uint8_t { kName, kZip, kMark, kOffice, kHome };
inline constexpr int kListIndexCount = 5;

struct IndexFacts {
  std::string_view extension;
  uint8_t file_key_len;  // the index file is made and opened with it; sets the page size
  uint8_t key_capacity;  // the record's key buffer: the longest key BuildKeys makes
  bool allow_dup;
};

inline constexpr IndexFacts kListIndexes[kListIndexCount] = {
    {".NAX", 40, 40, true},
    {".ZIX", 30, 30, true},
    // The mark file's key length is one more than the key the record gives
    // (mark, 9 + 5 + 5 name characters: 20). Every list on disk was made with
    // 21, its pages are laid out for it and an index opened with another key
    // length is refused, so the file keeps 21 while the buffer holds 20.
    {".MAX", 21, 20, true},
    {".OTX", 38, 38, true},
    {".HTX", 38, 38, true},
};

// The e-mail index beside the five, "NAME.EMX": records::EmailKey of each
// record whose second half has an e-mail address. It is no ListIndex, so
// nothing that walks the five (their keys, orders and files) meets it.
inline constexpr IndexFacts kEmailIndexFacts = {".EMX", 40, 40, true};
static_assert(kEmailIndexFacts.key_capacity <= kEmailIndexFacts.file_key_len);

constexpr const IndexFacts& FactsOf(ListIndex index) {
  return kListIndexes[static_cast<int>(index)];
}

// The engine cuts a key to its file's key length, so a buffer holding more
// would give keys that lose characters on the way in.
constexpr bool KeysFitTheirFiles() {
  for (const IndexFacts& facts : kListIndexes) {
    if (facts.key_capacity > facts.file_key_len) return false;
  }
  return true;
}
static_assert(KeysFitTheirFiles());

}  // namespace records
