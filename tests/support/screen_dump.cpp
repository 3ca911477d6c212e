// Comparing the cell grid with a dump, and the diff that explains a mismatch.
#include "tests/support/screen_dump.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace screen_dump {
namespace {

// Checks rows of the console's cell grid against a dump made of two maps, one of characters and
// one of attribute letters, both counted from first_row. Characters on both sides become code
// points first, so that one element stands for one cell; attribute letters are turned into values
// through the dump's legend. Faults of the dump and differences on the screen are gathered apart
// over the rows, and either kind fails the assertion. The failure message ends with the actual
// rows written in the dump's form.
constexpr char kAnyAttr = '?';
constexpr char kUnknownAttr = '#';  // an attribute the legend has no letter for

// The lines of a dump, without the leading newline of a raw string and
// without the line end after the last line.
std::vector<std::string_view> Lines(std::string_view map) {
  std::vector<std::string_view> lines;
  // An empty map has no lines, so it checks nothing, while a map of a single newline is one blank
  // line.
  if (map.empty()) return lines;
  // Just one newline goes from each end, so blank rows at the edges survive: "\nA\n\n" gives "A"
  // and an empty line.
  if (map.front() == '\n') map.remove_prefix(1);
  if (!map.empty() && map.back() == '\n') map.remove_suffix(1);
  size_t start = 0;
  for (;;) {
    size_t end = map.find('\n', start);
    lines.push_back(map.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

// The characters of one UTF-8 line; false for a byte sequence that is not UTF-8.
bool DecodeUtf8(std::string_view text, std::u32string& out) {
  out.clear();
  for (size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // The top bits of the lead byte tell how many bytes follow: 0xC3 shifted right by 5 is 6, so
    // one follows. A continuation byte in the lead's place gives -1.
    int extra = lead < 0x80           ? 0
                : (lead >> 5) == 0x06 ? 1
                : (lead >> 4) == 0x0E ? 2
                : (lead >> 3) == 0x1E ? 3
                                      : -1;
    // Also refuses a sequence cut off by the end of the line, which keeps the reads below in
    // range.
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) return false;
    // The mask keeps the lead's payload bits. For E2 96 88, extra is 2 and the mask 0x0F, leaving
    // 2; the next bytes add 0x16 and 0x08, which makes U+2588.
    char32_t ch = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      ch = (ch << 6) | (next & 0x3F);
    }
    out.push_back(ch);
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

std::string Utf8(const std::u32string& chars) {
  std::string out;
  for (char32_t ch : chars) cp437::AppendUtf8(out, ch);
  return out;
}

std::u32string RowChars(const con::VirtualConsole& console, int row) {
  std::u32string chars;
  std::string bytes = console.RowText(row);
  // The cast matters where char is signed: a byte such as 0xDB would otherwise be negative.
  for (char byte : bytes) chars.push_back(cp437::ToUnicode(static_cast<uint8_t>(byte)));
  return chars;
}

// If two letters share an attribute, the first in the legend is shown. This affects the message
// alone, since ScreenIs compares attribute values and not letters.
char LetterOf(uint8_t attr, std::span<const AttrLetter> legend) {
  for (const AttrLetter& l : legend) {
    if (l.attr == attr) return l.letter;
  }
  return kUnknownAttr;
}

const AttrLetter* EntryOf(char letter, std::span<const AttrLetter> legend) {
  for (const AttrLetter& l : legend) {
    if (l.letter == letter) return &l;
  }
  return nullptr;
}

std::string Carets(const std::vector<int>& cols) {
  std::string line(con::kScreenCols, ' ');
  // Columns count from 1, so columns 2 and 4 give " ^ ^".
  for (int col : cols) line[static_cast<size_t>(col - 1)] = '^';
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string Hex(uint8_t attr) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", attr);
  return text;
}

}  // namespace

::testing::AssertionResult ScreenIs(const con::VirtualConsole& console, const ScreenDump& dump) {
  std::vector<std::string_view> text = Lines(dump.text);
  std::vector<std::string_view> attrs = Lines(dump.attrs);
  // The maps may differ in length; a row past the end of one is checked against the other alone.
  size_t rows = std::max(text.size(), attrs.size());
  // Rows count from 1 and the last one is included: three rows from row 20 end at 20 + 3 - 1 = 22.
  if (dump.first_row < 1 || dump.first_row + static_cast<int>(rows) - 1 > con::kScreenRows) {
    return ::testing::AssertionFailure()
           << "the dump's " << rows << " rows from row " << dump.first_row << " leave the screen";
  }
  std::string problems;  // faults of the dump itself
  std::string diff;
  for (size_t i = 0; i < rows; ++i) {
    int row = dump.first_row + static_cast<int>(i);
    std::u32string actual = RowChars(console, row);
    if (i < text.size()) {
      std::u32string expected;
      // The width is measured after decoding, because a line-drawing character takes several bytes
      // but one cell.
      if (!DecodeUtf8(text[i], expected) || expected.size() > con::kScreenCols) {
        problems += "text line " + std::to_string(i + 1) + " is not 80 cells of UTF-8\n";
        // This skips the row's attributes as well; the noted problem already makes the assertion
        // fail.
        continue;
      }
      // A short line stands for a row whose remaining cells are blank, and those blanks are
      // compared too.
      expected.resize(con::kScreenCols, U' ');
      std::vector<int> cols;
      for (int col = 1; col <= con::kScreenCols; ++col) {
        if (expected[col - 1] != actual[col - 1]) cols.push_back(col);
      }
      if (!cols.empty()) {
        // The blanks before the carets are as wide as "  expected |", which puts each caret under
        // its column.
        diff += "row " + std::to_string(row) + " text, column " + std::to_string(cols.front()) +
                (cols.size() > 1 ? " and " + std::to_string(cols.size() - 1) + " more" : "") +
                ":\n  expected |" + Utf8(expected) + "|\n  actual   |" + Utf8(actual) +
                "|\n            " + Carets(cols) + "\n";
      }
    }
    if (i < attrs.size()) {
      std::string_view line = attrs[i];
      // An empty line is refused because the fill below needs a last letter.
      if (line.empty() || line.size() > con::kScreenCols) {
        problems += "attribute line " + std::to_string(i + 1) + " has " +
                    std::to_string(line.size()) + " letters\n";
        continue;
      }
      std::string expected(line);
      // The last letter runs on to the right edge: "aab" expects a in columns 1 and 2 and b from
      // column 3 on.
      expected.resize(con::kScreenCols, line.back());
      std::string actual_letters;
      std::vector<int> cols;
      std::string first_fault;
      for (int col = 1; col <= con::kScreenCols; ++col) {
        uint8_t attr = console.AttrAt(col, row);
        actual_letters += LetterOf(attr, dump.legend);
        char letter = expected[static_cast<size_t>(col - 1)];
        // Tested before the legend is searched, so '?' needs no entry there.
        if (letter == kAnyAttr) continue;
        const AttrLetter* entry = EntryOf(letter, dump.legend);
        if (entry == nullptr) {
          problems += std::string("attribute letter '") + letter + "' is not in the legend\n";
          // Stopping here reports the letter once for the row instead of once per column; the
          // columns after it stay unchecked.
          break;
        }
        if (entry->attr != attr) {
          // Values are given for the first differing cell alone; the carets mark the others.
          if (cols.empty()) {
            first_fault = "expected " + Hex(entry->attr) + ", actual " + Hex(attr);
          }
          cols.push_back(col);
        }
      }
      if (!cols.empty()) {
        diff += "row " + std::to_string(row) + " attributes, column " +
                std::to_string(cols.front()) + " (" + first_fault + ")" +
                (cols.size() > 1 ? " and " + std::to_string(cols.size() - 1) + " more" : "") +
                ":\n  expected |" + expected + "|\n  actual   |" + actual_letters +
                "|\n            " + Carets(cols) + "\n";
      }
    }
  }
  if (problems.empty() && diff.empty()) return ::testing::AssertionSuccess();

  // The rows as they are, in the dump's own form.
  std::string now_text, now_attrs;
  for (size_t i = 0; i < rows; ++i) {
    int row = dump.first_row + static_cast<int>(i);
    std::string line = Utf8(RowChars(console, row));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // The blanks cut off here are the ones the comparison puts back, so the line still describes
    // the full row.
    now_text += line + "\n";
    std::string letters;
    for (int col = 1; col <= con::kScreenCols; ++col) {
      // A '#' in this output marks an attribute that the legend does not name.
      letters += LetterOf(console.AttrAt(col, row), dump.legend);
    }
    // The last letter fills the rest of a row, so one of a run at the end will do.
    while (letters.size() > 1 && letters[letters.size() - 2] == letters.back()) letters.pop_back();
    now_attrs += letters + "\n";
  }
  return ::testing::AssertionFailure()
         << problems << diff << "the rows from row " << dump.first_row << " as they are:\n"
         << now_text << now_attrs;
}

}  // namespace screen_dump
