// Checks on runs of screen cells of the virtual console, shared by the screen
// and record tests: a run of one attribute, and the text of a run as UTF-8.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "platform/virtual_console.h"

namespace cell_checks {

// Every cell of columns first..last of a screen row has the attribute.
inline ::testing::AssertionResult AttrRun(const con::VirtualConsole& c, int row, int first,
                                          int last, uint8_t attr) {
  for (int col = first; col <= last; ++col) {
    if (c.AttrAt(col, row) != attr) {
      char text[96];
      std::snprintf(text, sizeof text, "row %d col %d has attribute %02Xh, expected %02Xh", row,
                    col, c.AttrAt(col, row), attr);
      return ::testing::AssertionFailure() << text << "\n" << c.ScreenUtf8();
    }
  }
  return ::testing::AssertionSuccess();
}

// Columns first..last of a screen row as UTF-8.
inline std::string Utf8At(const con::VirtualConsole& c, int row, int first, int last) {
  return cp437::ToUtf8(c.TextAt(row, first, last));
}

}  // namespace cell_checks
