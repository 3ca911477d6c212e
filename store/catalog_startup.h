// The catalog as every run finds it first: made when missing, repaired when
// the last run left it open, given the default list when it names none, and
// the current list's name read from Postroll.def.
#pragma once

#include <functional>

#include "store/store_state.h"

namespace store {

// Rebuilds NAMEFILE.INX (made afresh and open) from NAMEFILE.DTA; the caller
// decides what the user sees meanwhile (ReindexCatalog does the work).
using RebuildCatalogFn = std::function<void()>;

// Makes sure the catalog exists and names a list (adding the default list to
// an empty one), closes it, then reads the current list's name.
void PrepareCatalog(StoreState& store, const RebuildCatalogFn& rebuild_index);

}  // namespace store
