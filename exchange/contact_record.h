// An address-book entry into the record and its second half: each value to
// the field a user expects, converted from UTF-8 to code page 437, with the
// whole value kept beside the record where the field cannot hold it exactly,
// and what could not be kept as it came reported.
#pragma once

#include <string>
#include <string_view>

#include "exchange/contact.h"
#include "exchange/import_report.h"
#include "record_data/address_record.h"
#include "record_data/second_half.h"

namespace exchange {

// The record's text from incoming UTF-8: converted one character at a time
// (each transliterated letter reported), a double quote made an apostrophe,
// line breaks and other control characters made blanks.
std::string IncomingText(std::string_view utf8, std::string_view field, ImportReport* report,
                         std::string_view where);

// The whole value of an incoming UTF-8 text: without blanks and control
// characters at its ends, each byte that is not valid UTF-8 made U+FFFD.
std::string WholeValue(std::string_view utf8);

// The first and the last line of an address in one cell, "City, ST ZIP"
// ("Erie, PA 16501") or "ZIP City" ("75001 Paris"), read into its parts;
// false for a line of neither form.
struct CityLine {
  std::string city, region, postal_code;
};
bool ReadCityLine(std::string_view line, CityLine& parts);

// Fills the cleared record (and the cleared half, when given) from the
// contact:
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
//   divided into area code and number (phone_split.h); the number as
//   written is the number field's whole value when the two parts do not say
//   it all;
// - the first mobile number to the half's mobile (up to 32 characters);
// - the preferred e-mail address, else the first, to the half's e-mail (one
//   that does not look like local@domain is kept and logged).
// Every other field whose value it cannot hold exactly (letters outside
// code page 437, a value longer than the field) keeps the value in the
// half's whole values; the field keeps the transliteration or the cut.
// Addresses, numbers and mobiles left over, and the contact's values that
// map to nothing (further e-mail addresses among them), are reported as not
// used. Dates and marks are taken as given.
void ContactToRecord(const Contact& contact, records::AddressRecord& record, ImportReport* report,
                     std::string_view where, records::SecondHalf* half = nullptr);

}  // namespace exchange
