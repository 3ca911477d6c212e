// A record as a vCard 3.0, the version most address books import best:
// FN, N (with the record's Title as its prefix), ORG, TITLE (the record's
// Position), ADR, TEL, EMAIL and NOTE, and the fields that have no standard
// property as X-POSTROLL-SALUTATION, -MARK, -STARTED and -REVISED, so that
// the card read back gives the same record. UTF-8, CR LF, lines folded at
// 75 bytes. The text is the whole values of the record's second half where
// it keeps them (records::WholeText); its e-mail is EMAIL;TYPE=INTERNET and
// its mobile TEL;TYPE=CELL.
#pragma once

#include <string>
#include <string_view>

#include "record_data/address_record.h"
#include "record_data/second_half.h"

namespace exchange {

// The card, from BEGIN:VCARD to END:VCARD and its CR LF.
std::string RecordToVcard(const records::AddressRecord& record,
                          const records::SecondHalf& half = {});

// A text value with \ , ; and line breaks escaped.
std::string Escape(std::string_view text);

// The content line folded: no line longer than 75 bytes, a CR LF and a
// blank before each continuation, never inside a UTF-8 sequence.
std::string Folded(std::string_view line);

}  // namespace exchange
