// Finding any text in a list: every record that holds it in any of its
// fields or its second half (e-mail, mobile, whole values), ignoring case
// and accents ("muller" finds Müller, "zum lowen"
// finds Café 'Zum Löwen'). The data file is read in large runs, so a
// million records are searched in a fraction of a second; the caller then
// walks the matches in whatever order it shows them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "record_data/address_record.h"
#include "record_data/record_state.h"
#include "record_data/second_half.h"
#include "store/store_state.h"

namespace output {

// Text in code page 437 as a search compares it: letters in lower case
// without their accents (ß as "ss", æ as "ae"), every other byte as it is.
std::string FoldForSearch(std::string_view cp437_text);

class TextSearch {
 public:
  // The text as typed, in code page 437; blanks at either end do not count.
  explicit TextSearch(std::string_view cp437_text);
  bool Empty() const { return folded_.empty(); }
  const std::string& Folded() const { return folded_; }
  // Whether any one field of the record holds the text.
  bool Matches(const records::AddressRecord& record) const;
  // The same, or any one value of the second half (UTF-8, folded after its
  // transliteration into code page 437).
  bool Matches(const records::AddressRecord& record, const records::SecondHalf& half) const;

 private:
  std::string folded_;
};

// The DataRefs of the live records that hold the text, in slot order. The
// second-half file is read alongside in large runs too, and its slots are
// decoded only for records whose fields do not hold the text.
// progress gets the number of records searched after each run of the data
// file; it answers false to stop (what was found so far is returned).
std::vector<records::DataRef> FindRecordsHolding(
    store::ListFileSet& list, const TextSearch& search,
    const std::function<bool(int64_t searched)>& progress = {});

}  // namespace output
