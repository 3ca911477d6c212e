// Building an index's B-tree bottom-up from its entries in key order, as a
// reindex does: each page is filled once and written once, in the order its
// subtree is completed, so the file grows front to back. The tree is sound
// in the usual sense (every page but the root holds 25 to 50 items, all
// leaves lie at one depth, the root 1 to 50 items) and the insertion and
// deletion paths work on it as on any other.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/index_page.h"

namespace engine {

struct KeyIndex;

// Gives the next entry in key order: its DataRef and key (zeros past the
// key's length); the ChildRef is set by the loader.
using NextEntryFn = std::function<void(PageItem& item)>;

// Fills the index, made empty just before (no pages, no deleted chain), with
// count entries taken from next in key order. The root and the file's slots
// are set; the header reaches the disk with the next flush or close.
void LoadTree(KeyIndex& index, int64_t count, const NextEntryFn& next);

// The most entries a subtree of the given height holds with full pages.
int64_t MaxEntries(int height);

}  // namespace engine
