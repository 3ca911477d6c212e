// The column names a CSV import knows, from the header rows of Google
// Contacts, Outlook, Thunderbird and our own export, and the reading of a
// row into an address-book entry by them. Names are matched without regard
// to case or to blanks around them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exchange/contact.h"
#include "exchange/import_report.h"

namespace exchange {

// What one column holds.
struct ColumnRole {
  enum Kind {
    kNothing,      // maps to nothing
    kRepeated,     // repeats other columns (a formatted address): passed over
    kField,        // a record field itself
    kFullName,     // the whole name
    kAddressPart,  // a part of the address of a group (below)
    kAddressType,  // the type (work, home) of a group's address
    kPhone,        // a telephone number of a fixed kind
    kPhoneValue,   // the number of a group's telephone
    kPhoneType,    // the type of a group's telephone
    kEmail,        // an e-mail address (preferred: the one a source marks first)
    kEmailValue,   // the address of a group's e-mail
    kEmailType,    // the type of a group's e-mail ("* Work": "*" marks the preferred)
  };
  enum Part { kStreet, kStreet2, kPoBox, kCity, kRegion, kPostalCode, kCountry };
  Kind kind = kNothing;
  records::RecordField field = records::RecordField::kFirstName;  // kField
  Part part = kStreet;                                            // kAddressPart
  Place place = Place::kOther;          // a group's place until its type column says otherwise
  PhoneKind phone = PhoneKind::kOther;  // kPhone
  bool preferred = false;               // kEmail
  std::string group;                    // "address 1", "business", "phone 2" ...
};

// The roles of the header's columns, in order. A column that maps to
// nothing is reported once by its name.
std::vector<ColumnRole> ReadHeader(const std::vector<std::string>& header, ImportReport* report);

// The entry of one row; fields past the end of a short row are empty, and
// fields past the header's columns are not read. A value loses the
// apostrophe that an export puts before a formula (csv_formula.h). beyond,
// when given, holds each field's characters that the reader did not keep.
Contact ReadRow(const std::vector<ColumnRole>& roles, const std::vector<std::string>& row,
                const std::vector<std::string>& header,
                const std::vector<uint64_t>* beyond = nullptr);

// The place or telephone kind that a type column's text names ("Work",
// "* Home", "Work Fax", "Mobile").
Place PlaceOf(std::string_view type);
PhoneKind PhoneKindOf(std::string_view type);

// The fixed names of the table, for the manual and its test: each name
// (as the exports spell it) with what it becomes.
struct KnownColumn {
  std::string_view name;
  std::string_view becomes;
};
std::vector<KnownColumn> KnownColumns();

}  // namespace exchange
