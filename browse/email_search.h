// Find by e-mail: where the FIND BY menu's E search lands in the list's
// e-mail index (its key records::EmailKey: the address's first 40 bytes in
// capitals, duplicates allowed), and which index that is.
#pragma once

#include <string_view>

#include "engine/key_index.h"
#include "record_data/record_state.h"
#include "store/store_state.h"

namespace browse {

enum class EmailSeek {
  kFound,   // ref: the first record whose key is not less than the address's
  kBeyond,  // every key is less: ref is the last record of the index
  kEmpty,   // the index holds no key
};

// Searches the e-mail index for the address (UTF-8, as typed). The index's
// position is left on the record found.
EmailSeek SeekEmail(engine::KeyIndex& index, std::string_view address, records::DataRef& ref);

// The list's e-mail index; nullptr while the list set keeps none.
engine::KeyIndex* EmailIndexOf(store::ListFileSet& list);

}  // namespace browse
