// One record of the list catalog NAMEFILE.DTA: a list's description and its
// DOS name, 54 bytes as stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/counted_string.h"
#include "engine/file_layout.h"

namespace store {

inline constexpr uint16_t kCatalogRecordSize = 54;
inline constexpr size_t kDescriptionWidth = 40;
inline constexpr size_t kDosNameWidth = 8;

// Every member has byte alignment, so the struct is the stored layout itself.
struct CatalogEntry {
  uint8_t Status[4] = {};  // 0 in a live entry; the engine's free chain otherwise
  CountedString<kDescriptionWidth> Description;
  CountedString<kDosNameWidth> DosName;

  bool IsLive() const { return engine::SlotIsLive(Status); }
};

static_assert(std::is_trivially_copyable_v<CatalogEntry>);
static_assert(alignof(CatalogEntry) == 1);
static_assert(sizeof(CatalogEntry) == kCatalogRecordSize);
static_assert(offsetof(CatalogEntry, Description) == 4);
static_assert(offsetof(CatalogEntry, DosName) == 45);

}  // namespace store
