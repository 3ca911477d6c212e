// The names of the record's 22 fields as people read them: the record form's
// labels written out. They head the columns of a CSV export, name fields in
// the import log, and are the column names an import knows first.
#pragma once

#include <array>
#include <string_view>

#include "record_data/address_record.h"

namespace exchange {

// In record order (FirstName first).
inline constexpr std::array<std::string_view, records::kRecordFieldCount> kFieldNames = {
    "First Name",       "Last Name",      "Title",
    "Salutation",       "Position",       "Organization",
    "Address 1",        "Address 2",      "City",
    "State/Prov",       "Country",        "ZIP/Postal Code",
    "Office Area Code", "Office Number",  "Home Area Code",
    "Home Number",      "Fax Area Code",  "Fax Number",
    "Record Started",   "Record Revised", "Remarks",
    "File Mark"};

inline std::string_view FieldName(records::RecordField field) {
  return kFieldNames[static_cast<size_t>(field)];
}

}  // namespace exchange
