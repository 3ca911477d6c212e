// The apostrophe before CSV values that a spreadsheet would run, and its
// removal on import.
#include "exchange/csv_formula.h"

#include <algorithm>

namespace exchange {

namespace {

constexpr std::string_view kFormulaStarts = "=+-@\t\r";

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Where the formula character stands after any apostrophes; npos when the
// value does not start as a formula would.
size_t FormulaStart(std::string_view value) {
  size_t at = value.find_first_not_of('\'');
  if (at == std::string_view::npos || kFormulaStarts.find(value[at]) == std::string_view::npos) {
    return std::string_view::npos;
  }
  return at;
}

}  // namespace

bool TelephoneLike(std::string_view value) {
  std::string_view number = value;
  for (std::string_view mark : {";ext=", " ext. ", " x "}) {
    size_t at = value.rfind(mark);
    if (at == std::string_view::npos) continue;
    std::string_view extension = value.substr(at + mark.size());
    if (!extension.empty() && std::all_of(extension.begin(), extension.end(), IsDigit)) {
      number = value.substr(0, at);
      break;
    }
  }
  return std::any_of(number.begin(), number.end(), IsDigit) &&
         number.find_first_not_of("0123456789 ()+-./") == std::string_view::npos;
}

std::string FormulaGuarded(std::string_view value) {
  size_t start = FormulaStart(value);
  if (start == std::string_view::npos || (start == 0 && TelephoneLike(value))) {
    return std::string(value);
  }
  return "'" + std::string(value);
}

std::string_view WithoutFormulaGuard(std::string_view value) {
  size_t start = FormulaStart(value);
  if (start == std::string_view::npos || start == 0) return value;
  return value.substr(1);
}

}  // namespace exchange
