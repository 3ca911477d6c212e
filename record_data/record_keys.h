// The five index keys of an address record and the text steps they are made
// of. Every part of the program that stores or searches keys builds them here,
// so a key written by one is found by all the others.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "record_data/record_state.h"

namespace records {

// Keeps the digits, A-Z, a-z, "@" and "{" (30h-39h, 40h-5Ah, 61h-7Bh), in
// their order; everything else goes, accented code-page letters included.
std::string KeepKeyChars(std::string_view text);
// a-z become A-Z; every other byte, accented letters included, stays.
std::string UpperKey(std::string_view text);
// Blanks appended up to n characters; a longer text comes back unchanged.
std::string PadRight(std::string_view text, size_t n);

// Overwrites the five key buffers with the keys of the record buffer.
void BuildKeys(RecordState& state);

}  // namespace records
