// Rebuilding indexes from the data file, the only source of truth. Every slot
// is read once in slot order; a slot whose status field is not zero lies on
// the free chain and is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "records/record_state.h"
#include "store/store_state.h"

namespace store {

// Told the slot number before each slot is read, so that a screen can show
// the progress.
using RebuildProgressFn = std::function<void(int32_t slot)>;

// Throws the list's five indexes away, makes them afresh and adds the keys of
// every live record again. All five indexes are open on entry and on return;
// record is the buffer each record is read into (cleared first).
void ReindexList(ListFileSet& list, std::string_view list_path, records::RecordState& record,
                 const RebuildProgressFn& progress);

// Recreates NAMEFILE.INX from NAMEFILE.DTA, reading each entry into the
// catalog's entry buffer. Both catalog files are open.
void ReindexCatalog(CatalogState& catalog);

}  // namespace store
