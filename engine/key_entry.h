// A waiting entry of the key buffer as it lies in the arena and in a spill
// run (key_spill.h): the DataRef (4 bytes), the key length (1) and the key,
// padded to a multiple of 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/counted_string.h"
#include "engine/index_page.h"

namespace engine {

inline constexpr size_t kEntryHead = 5;
// The largest entry: a key of MaxKeyLen characters.
inline constexpr size_t kMostEntryBytes = (kEntryHead + MaxKeyLen + 3) & ~size_t{3};

inline size_t EntryBytes(size_t key_len) {
  return (kEntryHead + key_len + 3) & ~size_t{3};
}

inline DataRef RefOf(const uint8_t* entry) {
  DataRef ref;
  std::memcpy(&ref, entry, sizeof ref);
  return ref;
}

// The entry's key, into key; its DataRef is the answer.
inline DataRef ReadEntry(const uint8_t* entry, KeyString& key) {
  key.len = entry[4];
  std::memcpy(key.chars, entry + kEntryHead, key.len);
  return RefOf(entry);
}

inline void WriteEntry(uint8_t* entry, DataRef ref, const KeyString& key) {
  std::memcpy(entry, &ref, sizeof ref);
  entry[4] = static_cast<uint8_t>(key.len);
  std::memcpy(entry + kEntryHead, key.chars, key.len);
}

// The entry order of an index with duplicates: key, then DataRef, as
// SearchPage places them.
inline bool EntryBefore(const uint8_t* a, const uint8_t* b) {
  const size_t la = a[4], lb = b[4];
  const int c = std::memcmp(a + kEntryHead, b + kEntryHead, la < lb ? la : lb);
  if (c != 0) return c < 0;
  if (la != lb) return la < lb;
  return RefOf(a) < RefOf(b);
}

// Sorted entries of the arena: each order word holds its entry's offset over
// 4 in the low kTagShift bits (the buffer keeps a tag above them).
inline constexpr int kTagShift = 24;
inline constexpr uint32_t kOffsetMask = (uint32_t{1} << kTagShift) - 1;

inline uint32_t OffsetOf(uint32_t word) {
  return (word & kOffsetMask) << 2;
}

struct SortedWords {
  const uint8_t* arena = nullptr;
  const uint32_t* order = nullptr;
  uint32_t count = 0;
  const uint8_t* Entry(uint32_t i) const { return arena + OffsetOf(order[i]); }
};

inline bool SameEntry(const uint8_t* a, const uint8_t* b) {
  return a[4] == b[4] && RefOf(a) == RefOf(b) &&
         std::memcmp(a + kEntryHead, b + kEntryHead, a[4]) == 0;
}

}  // namespace engine
