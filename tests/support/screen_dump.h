// Whole-screen expectations: one check of a virtual console against a text
// dump and an attribute map of the rows a test cares about, with a diff of
// the rows that differ (and the screen as it is, ready to paste) on failure.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/virtual_console.h"

namespace screen_dump {

// The attribute that a letter of an attribute map stands for. The letter '?'
// stands for any attribute and needs no entry.
struct AttrLetter {
  char letter;
  uint8_t attr;
};

// Rows first_row, first_row + 1, ... of the screen, one line each in both
// maps; a leading newline is ignored, so a raw string may start on its own
// line. A text line is UTF-8, as the screen shows CP437, blank-filled to
// column 80. An attribute line has one letter per cell, and its last letter
// fills the rest of the row ("c" is a whole row of c). Either map may be
// empty, and is then not compared.
struct ScreenDump {
  int first_row = 1;
  std::string_view text = {};
  std::string_view attrs = {};
  std::span<const AttrLetter> legend = {};
};

// Success when every cell of the dumped rows holds the dump's character and
// attribute; otherwise the rows that differ, expected against actual, with
// a caret under each differing column.
::testing::AssertionResult ScreenIs(const con::VirtualConsole& console, const ScreenDump& dump);

}  // namespace screen_dump
