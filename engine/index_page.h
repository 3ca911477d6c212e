// The B-tree page of an index file: its layout on disk (items of KeyLen + 9
// bytes), the fixed in-memory form every page stack slot holds whatever the
// index's key length, the conversion between the two, and the key order.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/counted_string.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

using DataRef = int32_t;

inline constexpr uint8_t MaxKeyLen = 40;
inline constexpr int kPageCapacity = 50;  // items per page
inline constexpr int kMinFill = 25;       // items in every page but the root
// The deepest tree the engine walks. A tree of pages holding at least 25 items
// needs far more than 2^31 keys to reach it, so a deeper descent means a
// damaged file (a child link that loops back up the tree).
inline constexpr int kMaxLevels = 16;
// Bytes of one page stack slot on disk terms and of ScratchRec: the largest
// page (key length 40) fits.
inline constexpr size_t kSlotBytes = 2464;

// Page size in the file: 50 items of KeyLen + 9 bytes after a 5-byte head.
constexpr uint16_t PageSize(int key_len) {
  return static_cast<uint16_t>(kPageCapacity * (key_len + 9) + 5);
}

struct PageItem {
  ::engine::DataRef DataRef;  // the record the key belongs to
  int32_t ChildRef;           // the child after this item; 0 in a leaf
  KeyString Key;
};

struct IndexPage {
  uint8_t ItemCount;
  int32_t LeftChild;  // the child before item 1; 0 in a leaf
  PageItem Items[kPageCapacity];

  // Items are numbered from 1 as in the file.
  PageItem& Item(int i) { return Items[i - 1]; }
  const PageItem& Item(int i) const { return Items[i - 1]; }
  // Where item i starts, for moving runs of items (i may be one past the last).
  PageItem* ItemsFrom(int i) { return Items + (i - 1); }
  // Child number c: 0 is LeftChild, c >= 1 the ChildRef of item c.
  int32_t Child(int c) const { return c == 0 ? LeftChild : Items[c - 1].ChildRef; }
};

// Unpacks a page read from a file of the given key length (all 50 items, so
// that writing it back reproduces the bytes past ItemCount too).
void DecodePage(const uint8_t* raw, int key_len, IndexPage& page);
// Packs a page into the file layout of the given key length.
void EncodePage(const IndexPage& page, int key_len, uint8_t* raw);

// What is impossible in a page just read from an index file whose slots are
// 0 to slot_count - 1, or nullptr when nothing is: these are the checks that
// keep every later step inside its buffers and its loops finite.
const char* PageFault(const IndexPage& page, int key_len, int32_t page_no, int32_t slot_count);

// The key order: bytes compared unsigned over the common length, then the
// shorter key first. Negative, zero or positive like memcmp.
inline int CompareKeys(const KeyString& a, const KeyString& b) {
  const size_t la = a.Length(), lb = b.Length();
  const size_t common = la < lb ? la : lb;
  static_assert(KeyString::kCapacity == 40);
#if defined(__SSE2__)
  // All 40 characters at once, as bytes 0-15, 16-31 and 24-39: a bit for
  // each byte that differs, kept below the common length; the lowest one is
  // the first difference.
  auto differ = [&](size_t at) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.chars + at));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.chars + at));
    return static_cast<uint64_t>(static_cast<uint16_t>(~_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))));
  };
  const uint64_t bits =
      (differ(0) | differ(16) << 16 | (differ(24) >> 8) << 32) & ((uint64_t{1} << common) - 1);
  if (bits != 0) {
    const size_t at = static_cast<size_t>(std::countr_zero(bits));
    return static_cast<int>(static_cast<uint8_t>(a.chars[at])) -
           static_cast<int>(static_cast<uint8_t>(b.chars[at]));
  }
#else
  const int c = std::memcmp(a.chars, b.chars, common);
  if (c != 0) return c;
#endif
  return la < lb ? -1 : la > lb ? 1 : 0;
}

// The order of index entries: equal keys are told apart by DataRef only in an
// index that allows duplicates.
inline int CompareEntries(const KeyString& a, DataRef ra, const KeyString& b, DataRef rb,
                          bool allow_dup) {
  int c = CompareKeys(a, b);
  if (c != 0 || !allow_dup) return c;
  return ra < rb ? -1 : ra > rb ? 1 : 0;
}

// The binary search every index operation runs over a page. Afterwards R is
// the number of items before the entry; L - R > 1 means item M equals it.
struct PageSearch {
  int L;
  int R;
  int M;
  bool Found() const { return L - R > 1; }
};
inline PageSearch SearchPage(const IndexPage& page, const KeyString& key, DataRef ref,
                             bool allow_dup) {
  PageSearch s{1, page.ItemCount, 0};
  while (s.R >= s.L) {
    s.M = (s.L + s.R) / 2;
    const PageItem& item = page.Item(s.M);
    int c = CompareEntries(key, ref, item.Key, item.DataRef, allow_dup);
    if (c <= 0) s.R = s.M - 1;
    if (c >= 0) s.L = s.M + 1;
  }
  return s;
}

}  // namespace engine
