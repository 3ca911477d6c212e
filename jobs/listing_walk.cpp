// The listing test and walk. The walk reads records through the current
// order's index, so a listing comes out in the order the user chose.
#include "jobs/listing_walk.h"

#include "engine/data_file.h"
#include "engine/engine_state.h"
#include "jobs/text_search.h"
#include "platform/utf8_to_cp437.h"
#include "store/index_order.h"
#include "store/record_writes.h"

namespace output {

namespace {

// Whether two addresses are equal with the ASCII letters' case aside (the
// domain's case never matters, and the part before "@" is matched the way
// mail systems match it in practice).
bool SameAddress(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

bool InListing(const records::RecordState& state, const ListingChoices& listing) {
  const records::AddressRecord& r = state.record;
  std::string_view value = listing.scope_value.View();
  switch (listing.scope) {
    case 'Z':
      if (r.ZipCode.View() != value) return false;
      break;
    case 'O':
      if (r.OfficeAreaCode.View() != value) return false;
      break;
    case 'H':
      if (r.HomeAreaCode.View() != value) return false;
      break;
    case 'F':
      if (r.FileMark.View() != value) return false;
      break;
    case 'E':
      if (state.half.email.empty() || !SameAddress(state.half.email, listing.scope_email)) {
        return false;
      }
      break;
    case 'T':
      if (!TextSearch(cp437::FromUtf8Transliterated(listing.scope_text)).Matches(r, state.half)) {
        return false;
      }
      break;
    default:
      break;
  }
  switch (state.order) {
    case records::IndexOrder::kOfficePhone:
      return !r.OfficeNumber.Empty();
    case records::IndexOrder::kHomePhone:
      return !r.HomeNumber.Empty();
    case records::IndexOrder::kZip:
      return !r.ZipCode.Empty();
    default:
      return true;
  }
}

void ListingWalk(store::StoreState& store, records::RecordState& rec, ListingChoices& listing,
                 const std::function<bool()>& step) {
  // The buffer is the session's: the half read with the last record must not
  // stay in it for a screen that reads a record without its half.
  struct ClearHalf {
    records::RecordState& rec;
    ~ClearHalf() { rec.half = records::SecondHalf{}; }
  } clear_half{rec};
  store::RewindAllIndexes(store.list);
  for (;;) {
    store::NextInOrder(store.list, rec);
    if (!engine::EngineOk()) return;
    store::ReadRecord(store.list, rec.current, rec);
    if (!records::IsLive(rec.record) || !InListing(rec, listing)) continue;
    if (!step()) return;
  }
}

}  // namespace output
