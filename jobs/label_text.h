// The text of a record's mailing label, by the same rule as the labels on
// LPT1 (lines 1 to 5; no label for a record without city and ZIP/postcode),
// in UTF-8 for the label sheets: names and addresses as written, from the
// whole values of the record's second half where it keeps them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "record_data/address_record.h"
#include "record_data/second_half.h"

namespace output {

// Name; position and organization; both address fields; city, state and
// country; ZIP/postcode. The name line and the city line are always there
// (empty when their fields are), the others only when they hold something.
// Words are joined by one blank, with no blank before or after them; a
// whole value of several lines (an address kept as it was written) gives
// its lines joined by ", ".
std::optional<std::vector<std::string>> SheetLabelLines(const records::AddressRecord& record,
                                                        const records::SecondHalf& half = {});

}  // namespace output
