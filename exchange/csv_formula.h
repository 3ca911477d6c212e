// Values written to CSV for spreadsheets, which run a cell that starts with
// = + - @, a tab or a CR as a formula ("=cmd|x" starts a program). Such a
// value is written after an apostrophe, which spreadsheets show as text;
// our own import takes the apostrophe off again.
#pragma once

#include <string>
#include <string_view>

namespace exchange {

// The value as it is safe in a spreadsheet: after an apostrophe when it
// starts with one of the formula characters, or with apostrophes before
// one (so that reading it back is exact); as it is otherwise, and for a
// telephone-like number such as "+33 1 23 45" or "-0101", which holds
// nothing a formula could run.
std::string FormulaGuarded(std::string_view value);

// The value with the apostrophe that FormulaGuarded put before it taken
// off: one leading apostrophe, where apostrophes stand before a formula
// character.
std::string_view WithoutFormulaGuard(std::string_view value);

// Digits, blanks and ()+-./ only, with at least one digit, and an optional
// extension ";ext=N", " ext. N" or " x N".
bool TelephoneLike(std::string_view value);

}  // namespace exchange
