// What every listing shares: the test whether the record in the buffer
// belongs to the listing, and the walk over the current order that hands each
// record that does to a writer's step.
#pragma once

#include <functional>

#include "jobs/listing_choices.h"
#include "record_data/record_state.h"
#include "store/store_state.h"

namespace output {

// The scope test (the scope value against ZIP/postcode, office or home area
// code or file mark, compared byte for byte; the e-mail address, case aside;
// any text, as output::TextSearch matches it) and the order test (ZIP,
// office and home telephone order leave out records without a ZIP/postcode
// or a number).
bool InListing(const records::RecordState& record, const ListingChoices& listing);

// From the first key of the current order to the last: reads each record
// into the record buffer and calls step for the live ones that InListing
// takes, in index order. The walk ends early when step answers false.
void ListingWalk(store::StoreState& store, records::RecordState& rec, ListingChoices& listing,
                 const std::function<bool()>& step);

}  // namespace output
