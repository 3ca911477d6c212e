// The listing choices that the order, scope and format screens set and the
// label, merge and export writers read. They keep their last values for the
// whole run.
#pragma once

#include <string>

#include "engine/counted_string.h"

namespace output {

enum class MergeFormat : int { kAsciiDelimited = 1, kWordPerfect = 2 };

struct ListingChoices {
  char scope = 'A';               // 'Z', 'O', 'H', 'F', 'E', 'T' or 'A' (all records)
  CountedString<15> scope_value;  // empty after 'A', 'E' and 'T'
  // After 'E' (postroll-tool's email=V): the whole address the records' own
  // must equal, case aside; it is not held to the scope value's 15 places.
  std::string scope_email;
  // After 'T' (postroll-tool's text=V): text (UTF-8) that a record must hold
  // in some field or value of its second half, case and accents aside, as
  // the find menu's T finds it.
  std::string scope_text;
  MergeFormat merge_format = MergeFormat::kAsciiDelimited;
};

}  // namespace output
