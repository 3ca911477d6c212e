// Likely duplicates in a list: groups of records whose name keys are equal,
// or whose last names (letters only, accents folded, case ignored), first
// initials and ZIP codes are equal, or whose e-mail addresses are equal
// (case ignored). postroll-tool duplicates lists them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "record_data/record_state.h"
#include "store/list_files.h"

namespace output {

// The last name's letters, accented ones as their plain letter (ß as SS),
// in capitals; the first name's first such letter; the ZIP code's letters
// and digits in capitals.
std::string LooseNameKey(const records::AddressRecord& record);

// Every group of two or more live records, each group in name order, the
// groups in the name order of their first records.
std::vector<std::vector<records::DataRef>> DuplicateGroups(store::ListFileSet& list);

// One record's line of the listing, in UTF-8: name, organization, address,
// city, ZIP and start date, those that are not empty, "; " between them.
std::string DuplicateLine(const records::AddressRecord& record);
// The same with the record's second half: the fields' whole values, and the
// e-mail address after the place.
std::string DuplicateLine(const records::AddressRecord& record, const records::SecondHalf& half);

}  // namespace output
