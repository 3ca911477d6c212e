// Member patterns of the command line: "*" (any run of characters, "/"
// included), "?" (one character) and "[...]" (one of a set, "[!...]" or
// "[^...]" none of it, "a-z" a range), matched against the whole member path
// without regard to case, with "/" and "\" alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pakout {

// True when the pattern matches the whole of name.
bool MatchesPattern(std::string_view pattern, std::string_view name);

// The command line's patterns, with the ones that have matched a member.
class MemberChooser {
 public:
  explicit MemberChooser(std::vector<std::string> patterns);

  // True when name matches a pattern (or there is none), without noting it.
  bool Matches(std::string_view name) const;
  // The same, noting each pattern that matched.
  bool Choose(std::string_view name);
  // The patterns that have matched nothing, in the command line's order.
  std::vector<std::string> Unmatched() const;

 private:
  std::vector<std::string> patterns_;
  std::vector<bool> matched_;
};

}  // namespace pakout
