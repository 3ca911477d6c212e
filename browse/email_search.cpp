// The e-mail index search: SearchKey with the address's key, and the last
// key for an address beyond every one the list holds.
#include "browse/email_search.h"

#include "engine/engine_state.h"
#include "record_data/second_half.h"

namespace browse {

EmailSeek SeekEmail(engine::KeyIndex& index, std::string_view address, records::DataRef& ref) {
  KeyString key(records::EmailKey(address));
  engine::SearchKey(index, ref, key);
  if (engine::EngineOk()) return EmailSeek::kFound;
  if (index.Root == 0) return EmailSeek::kEmpty;
  engine::PrevKey(index, ref, key);  // from the cleared position: the last key
  return engine::EngineOk() ? EmailSeek::kBeyond : EmailSeek::kEmpty;
}

engine::KeyIndex* EmailIndexOf(store::ListFileSet& /*list*/) {
  // The list set gains its e-mail index (NAME.EMX) with the store's second
  // half; until then there is none to search.
  return nullptr;
}

}  // namespace browse
