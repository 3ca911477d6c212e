// Building an index's B-tree bottom-up from its entries in key order, as a
// reindex does: each page is filled once and written once, in the order its
// subtree is completed, so the file grows front to back. The tree is sound
// in the usual sense (every page but the root holds 25 to 50 items, all
// leaves lie at one depth, the root 1 to 50 items) and the insertion and
// deletion paths work on it as on any other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "engine/index_page.h"

namespace engine {

struct KeyIndex;

// Gives the next entry in key order: its DataRef and key (zeros past the
// key's length); the ChildRef is set by the loader.
using NextEntryFn = std::function<void(PageItem& item)>;

// Takes count (more than 0) pages encoded in file order: the first one's
// page number and their bytes, which stay the loader's until it returns; it
// answers the buffer the next pages are to be encoded in (this one or another
// of the same size).
using PutPagesFn =
    std::function<std::span<uint8_t>(int32_t first_page, std::span<const uint8_t> pages)>;

// The bytes of pages a load hands on at a time.
inline constexpr size_t kTreeChunkBytes = size_t{256} << 10;

// The height of the tree of count entries (0 for none).
int TreeHeight(int64_t count);

// Builds the tree of count entries taken from next in key order into pages
// of an index file of key_len (page_size bytes each, page 1 the first), with
// no file access and no engine state: the pages are encoded into chunk
// (a whole number of pages) and handed to put as it fills. Answers the root's
// page number, 0 for no entries. The height must be at most kMaxLevels.
int32_t BuildTree(uint8_t key_len, size_t page_size, int64_t count, const NextEntryFn& next,
                  std::span<uint8_t> chunk, const PutPagesFn& put);

// Fills the index, made empty just before (no pages, no deleted chain), with
// count entries taken from next in key order. The root and the file's slots
// are set; the header reaches the disk with the next flush or close.
void LoadTree(KeyIndex& index, int64_t count, const NextEntryFn& next);

// Writes pages of a tree being built, first_page the first, in one write;
// the index file's SlotCount takes them in.
void WriteTreePages(KeyIndex& index, int32_t first_page, std::span<const uint8_t> pages);

// The most entries a subtree of the given height holds with full pages.
int64_t MaxEntries(int height);

}  // namespace engine
