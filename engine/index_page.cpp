// Conversion of index pages between the file layout of an index's key length
// and the in-memory form, and the checks on a page just read.
#include "engine/index_page.h"

#include "engine/little_endian.h"

namespace engine {

void DecodePage(const uint8_t* raw, int key_len, IndexPage& page) {
  page.ItemCount = raw[0];
  page.LeftChild = GetLe32(raw + 1);
  const size_t item_bytes = static_cast<size_t>(key_len) + 9;
  const uint8_t* in = raw + 5;
  // Past the file's key length nothing is stored; what a delivered key holds
  // there never depends on what the slot held before. A key is copied as
  // whole words, those bytes masked to zero, as long as the words end inside
  // the page; the last items of a page of short keys are copied byte-wise.
  constexpr size_t kWords = MaxKeyLen / 8;
  static_assert(MaxKeyLen % 8 == 0);
  uint8_t mask_bytes[MaxKeyLen];
  for (size_t i = 0; i < MaxKeyLen; ++i)
    mask_bytes[i] = i < static_cast<size_t>(key_len) ? 0xFF : 0;
  uint64_t mask[kWords];
  std::memcpy(mask, mask_bytes, sizeof mask);
  const uint8_t* const words_end = raw + PageSize(key_len) - (9 + MaxKeyLen);
  for (PageItem& item : page.Items) {
    item.DataRef = GetLe32(in);
    item.ChildRef = GetLe32(in + 4);
    item.Key.len = in[8];
    if (in <= words_end) {
      for (size_t w = 0; w < kWords; ++w) {
        uint64_t word;
        std::memcpy(&word, in + 9 + 8 * w, 8);
        word &= mask[w];
        std::memcpy(item.Key.chars + 8 * w, &word, 8);
      }
    } else {
      std::memcpy(item.Key.chars, in + 9, static_cast<size_t>(key_len));
      if (key_len < MaxKeyLen) std::memset(item.Key.chars + key_len, 0, MaxKeyLen - key_len);
    }
    in += item_bytes;
  }
}

void EncodePage(const IndexPage& page, int key_len, uint8_t* raw) {
  raw[0] = page.ItemCount;
  PutLe32(raw + 1, page.LeftChild);
  const size_t item_bytes = static_cast<size_t>(key_len) + 9;
  uint8_t* out = raw + 5;
  for (const PageItem& item : page.Items) {
    PutLe32(out, item.DataRef);
    PutLe32(out + 4, item.ChildRef);
    out[8] = item.Key.len;
    std::memcpy(out + 9, item.Key.chars, static_cast<size_t>(key_len));
    out += item_bytes;
  }
}

const char* PageFault(const IndexPage& page, int key_len, int32_t page_no, int32_t slot_count) {
  if (page.ItemCount == 0) return "page holds no item";
  if (page.ItemCount > kPageCapacity) return "item count over 50";
  auto bad_link = [&](int32_t link) { return link < 0 || link >= slot_count || link == page_no; };
  const bool leaf = page.LeftChild == 0;
  if (bad_link(page.LeftChild)) return "child link outside the file";
  for (int i = 1; i <= page.ItemCount; ++i) {
    const PageItem& item = page.Item(i);
    if (item.Key.len > key_len) return "key length over the key length of the index";
    if (bad_link(item.ChildRef)) return "child link outside the file";
    if ((item.ChildRef == 0) != leaf) return "leaf and inner links mixed in one page";
  }
  return nullptr;
}

}  // namespace engine
