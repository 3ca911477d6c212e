// A pattern is matched byte by byte with one "*" remembered for backtracking,
// so that a match costs at most the product of the two lengths. "?" takes one
// UTF-8 character; a "[" without its "]" is an ordinary character.
#include "pakout/member_pattern.h"

namespace pakout {
namespace {

char Fold(char c) {
  if (c == '\\') return '/';
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c;
}

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The set that starts at pattern[at] == '[': whether it holds c, and where
// the pattern goes on after it; false when the set has no closing "]".
bool MatchSet(std::string_view pattern, size_t at, char c, bool& holds, size_t& next) {
  size_t i = at + 1;
  const bool negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
  if (negated) ++i;
  const char folded = Fold(c);
  bool found = false;
  bool first = true;
  for (; i < pattern.size(); ++i) {
    if (pattern[i] == ']' && !first) {
      holds = found != negated;
      next = i + 1;
      return true;
    }
    first = false;
    char low = Fold(pattern[i]);
    char high = low;
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      high = Fold(pattern[i + 2]);
      i += 2;
    }
    if (folded >= low && folded <= high) found = true;
    // A range of capitals folds its letters; "[A-Z]" holds "q" as "Q".
    if (c >= 'a' && c <= 'z' && c - 'a' + 'A' >= low && c - 'a' + 'A' <= high) found = true;
  }
  return false;
}

}  // namespace

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  size_t p = 0;
  size_t n = 0;
  size_t star = std::string_view::npos;  // the last "*" met
  size_t resume = 0;                     // where in name that "*" takes up again
  while (n < name.size()) {
    if (p < pattern.size()) {
      const char c = pattern[p];
      if (c == '*') {
        star = p++;
        resume = n;
        continue;
      }
      if (c == '?') {
        ++p;
        ++n;
        while (n < name.size() && IsContinuation(name[n])) ++n;
        continue;
      }
      bool holds = false;
      size_t next = 0;
      if (c == '[' && MatchSet(pattern, p, name[n], holds, next)) {
        if (holds) {
          p = next;
          ++n;
          continue;
        }
      } else if (Fold(c) == Fold(name[n])) {
        ++p;
        ++n;
        continue;
      }
    }
    if (star == std::string_view::npos) return false;
    // The "*" takes one more character of the name.
    p = star + 1;
    n = ++resume;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

MemberChooser::MemberChooser(std::vector<std::string> patterns)
    : patterns_(std::move(patterns)), matched_(patterns_.size(), false) {}

bool MemberChooser::Matches(std::string_view name) const {
  if (patterns_.empty()) return true;
  for (const std::string& p : patterns_) {
    if (MatchesPattern(p, name)) return true;
  }
  return false;
}

bool MemberChooser::Choose(std::string_view name) {
  if (patterns_.empty()) return true;
  bool chosen = false;
  for (size_t i = 0; i < patterns_.size(); ++i) {
    if (MatchesPattern(patterns_[i], name)) chosen = matched_[i] = true;
  }
  return chosen;
}

std::vector<std::string> MemberChooser::Unmatched() const {
  std::vector<std::string> left;
  for (size_t i = 0; i < patterns_.size(); ++i) {
    if (!matched_[i]) left.push_back(patterns_[i]);
  }
  return left;
}

}  // namespace pakout
