// Steps through the index that a record order names: the record cursor of
// the viewer and the walk of every listing move with these, leaving the
// DataRef of the record they stand on in the current DataRef and that
// record's key in the order's key buffer.
#pragma once

#include <string>

#include "engine/key_index.h"
#include "record_data/record_state.h"
#include "store/store_state.h"

namespace store {

// The index the order walks: name .NAX, office .OTX, home .HTX, mark .MAX,
// ZIP .ZIX.
engine::KeyIndex& OrderIndex(ListFileSet& list, records::IndexOrder order);

// Clears the position of all five indexes (name, office, home, mark, ZIP),
// so the next step forward starts at the first record of any order.
void RewindAllIndexes(ListFileSet& list);

// SearchKey with the order's key buffer: EngineOk true with the position on
// the first record whose key is not less; false, with no position, when
// every key is less.
void SearchInOrder(ListFileSet& list, records::RecordState& record);

// One step forward (NextKey) or back (PrevKey). At either end EngineOk is
// false, the current DataRef and key stay, and the position is cleared, so a
// further step starts again from the other end.
void NextInOrder(ListFileSet& list, records::RecordState& record);
void PrevInOrder(ListFileSet& list, records::RecordState& record);

// The order's key buffer as text.
std::string OrderKey(const records::RecordState& record);

}  // namespace store
