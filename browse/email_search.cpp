// The e-mail index search: SearchKey with the address's key, and the last
// key for an address beyond every one the list holds.
#include "browse/email_search.h"

#include "engine/engine_state.h"
#include "platform/dos_files.h"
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

engine::KeyIndex* EmailIndexOf(store::ListFileSet& list) {
  // The store opens (or quietly builds) the e-mail index with the list; a
  // list whose index could not be opened has none to search.
  return list.email.File.Handle != dos::kNoHandle ? &list.email : nullptr;
}

}  // namespace browse
