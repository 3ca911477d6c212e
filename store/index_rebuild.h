// Rebuilding indexes from the data file, the only source of truth. Every slot
// is read once in slot order; a slot whose status field is not zero lies on
// the free chain and is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "record_data/record_state.h"
#include "store/store_state.h"

namespace store {

// Told the slot number before each slot is read, so that a screen can show
// the progress.
using RebuildProgressFn = std::function<void(int32_t slot)>;

// The temporary file of a list's rebuild, beside its other files: the sorted
// runs of keys when they do not fit in memory. It exists only while a
// rebuild runs; the repair of a list the last run did not close removes one
// a hard stop left behind.
inline constexpr const char* kSpillExtension = ".SRT";

// Throws the list's five indexes and its e-mail index away, makes them
// afresh and builds each from the sorted keys of every live record (the
// e-mail keys from the second halves); a partial slot at the end of the data
// file is cut first (CutPartialSlot), and the half of every deleted slot is
// cleared. All five indexes are open on entry and on return, the e-mail index
// on return; record is the buffer each record is read into (cleared first).
void ReindexList(ListFileSet& list, std::string_view list_path, records::RecordState& record,
                 const RebuildProgressFn& progress);

// Recreates NAMEFILE.INX from NAMEFILE.DTA, reading each entry into the
// catalog's entry buffer. Both catalog files are open.
void ReindexCatalog(CatalogState& catalog);

}  // namespace store
