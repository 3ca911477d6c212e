// The text of a record's mailing label, by the same rule as the labels on
// LPT1 (lines 1 to 5; no label for a record without city and ZIP/postcode),
// in UTF-8 for the label sheets.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "record_data/address_record.h"

namespace output {

// Name; position and organization; both address fields; city, state and
// country; ZIP/postcode. The name line and the city line are always there
// (empty when their fields are), the others only when they hold something.
// Words are joined by one blank, with no blank before or after them.
std::optional<std::vector<std::string>> SheetLabelLines(const records::AddressRecord& record);

}  // namespace output
