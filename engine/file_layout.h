// The layout of the engine's files, stated once: every reader and writer of
// a header slot or a slot's status goes through the codec below.
//
// A data file is a row of slots of RecSize bytes each; slot 0 is the header,
// slots 1 to SlotCount - 1 hold records. The file's length is SlotCount *
// RecSize. Every number is a little-endian two's-complement integer.
//
// Header slot (slot 0); bytes 14 to RecSize - 1 are zero:
//
//   offset  size  field      meaning
//   ------  ----  ---------  ------------------------------------------------
//        0     4  FreeHead   first slot of the deleted chain, -1 when empty
//        4     4  FreeCount  slots on the deleted chain
//        8     4  RootRef    0 in a data file; the root page of an index
//                            (0 for an empty tree)
//       12     2  RecSize    bytes per slot; an index's page size
//
// Record slot (slots 1 and up):
//
//   offset  size  field      meaning
//   ------  ----  ---------  ------------------------------------------------
//        0     4  Status     0 in a live slot; in a deleted slot the next
//                            slot of the deleted chain, -1 at its end
//        4   ...  the rest of the caller's record (RecSize - 4 bytes)
//
// The deleted chain is last-in first-out: DeleteRec puts a slot at its head,
// AddRec takes the head (or appends a slot when the chain is empty).
//
// An index file is a data file whose slots are B-tree pages of PageSize(KeyLen)
// = 50 * (KeyLen + 9) + 5 bytes (index_page.h). A page on the deleted chain
// holds its link in bytes 0-3 like any deleted slot.
//
// Page slot:
//
//   offset  size    field      meaning
//   ------  ------  ---------  ----------------------------------------------
//        0       1  ItemCount  items in use, 1 to 50
//        1       4  LeftChild  the child before item 1; 0 in a leaf
//        5  50 * (KeyLen + 9)  the items, each:
//
//   item    size    field      meaning
//   ------  ------  ---------  ----------------------------------------------
//        0       4  DataRef    the record slot the key belongs to
//        4       4  ChildRef   the child after this item; 0 in a leaf
//        8       1  length     characters of the key, 0 to KeyLen
//        9  KeyLen  key        the key's characters; bytes past length unused
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/little_endian.h"

namespace engine {

// The largest slot of a data file (an index's pages have sizes of their own).
inline constexpr uint16_t MaxDataRecSize = 497;

// The header slot's fields, and the smallest slot that holds them.
struct FileHeader {
  int32_t FreeHead = -1;
  int32_t FreeCount = 0;
  int32_t RootRef = 0;
  uint16_t RecSize = 0;
};
inline constexpr size_t kHeaderFieldBytes = 14;
inline constexpr size_t kFreeHeadAt = 0, kFreeCountAt = 4, kRootRefAt = 8, kRecSizeAt = 12;

// Reads the fields from the first kHeaderFieldBytes bytes of slot 0.
inline FileHeader DecodeHeader(const uint8_t* slot) {
  FileHeader h;
  h.FreeHead = GetLe32(slot + kFreeHeadAt);
  h.FreeCount = GetLe32(slot + kFreeCountAt);
  h.RootRef = GetLe32(slot + kRootRefAt);
  h.RecSize = GetLe16(slot + kRecSizeAt);
  return h;
}
// Writes the fields into the first kHeaderFieldBytes bytes of slot 0 (the
// caller zeroes the rest of the slot).
inline void EncodeHeader(const FileHeader& h, uint8_t* slot) {
  PutLe32(slot + kFreeHeadAt, h.FreeHead);
  PutLe32(slot + kFreeCountAt, h.FreeCount);
  PutLe32(slot + kRootRefAt, h.RootRef);
  PutLe16(slot + kRecSizeAt, h.RecSize);
}

// A record slot's status: bytes 0-3.
inline constexpr size_t kStatusBytes = 4;
// A slot is live when its status is 0; any other value is a chain link.
inline bool SlotIsLive(const uint8_t* slot) {
  return GetLe32(slot) == 0;
}
// The next slot of the deleted chain, read from a deleted slot.
inline int32_t ChainLink(const uint8_t* slot) {
  return GetLe32(slot);
}
// Makes a slot's status a chain link (DeleteRec, the chain repair).
inline void SetChainLink(uint8_t* slot, int32_t next) {
  PutLe32(slot, next);
}

}  // namespace engine
