// An address-book entry into the record: each value to the field a user
// expects, converted from UTF-8 to code page 437, with what could not be
// kept as it came reported.
#pragma once

#include <string>
#include <string_view>

#include "exchange/contact.h"
#include "exchange/import_report.h"
#include "record_data/address_record.h"

namespace exchange {

// The record's text from incoming UTF-8: converted one character at a time
// (each transliterated letter reported), a double quote made an apostrophe,
// line breaks and other control characters made blanks.
std::string IncomingText(std::string_view utf8, std::string_view field, ImportReport* report,
                         std::string_view where);

// Fills the cleared record from the contact:
// - the values given for fields themselves first;
// - no first and last name: the full name's last word as the last name,
//   the words before it as the first name (not when the full name is the
//   organization's);
// - no address field given: the first work address, else the first home
//   address, else the first other one; its street's first line to Address 1,
//   the further lines (and street2) to Address 2;
// - telephones by kind: work voice to the office number, home voice to the
//   home number, a work fax (else a home fax) to the fax number; others
//   fill the office number, then the home number, when still free; each
//   divided into area code and number.
// Addresses and numbers left over, and the contact's values that map to
// nothing, are reported as not used. Dates and marks are taken as given.
void ContactToRecord(const Contact& contact, records::AddressRecord& record, ImportReport* report,
                     std::string_view where);

}  // namespace exchange
