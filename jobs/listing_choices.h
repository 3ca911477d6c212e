// The listing choices that the order, scope and format screens set and the
// label, merge and export writers read. They keep their last values for the
// whole run.
#pragma once

#include "engine/counted_string.h"

namespace output {

enum class MergeFormat : int { kAsciiDelimited = 1, kWordPerfect = 2 };

struct ListingChoices {
  char scope = 'A';               // 'Z', 'O', 'H', 'F' or 'A' (all records)
  CountedString<15> scope_value;  // empty after 'A'
  MergeFormat merge_format = MergeFormat::kAsciiDelimited;
};

}  // namespace output
