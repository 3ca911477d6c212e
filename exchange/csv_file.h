// CSV files: fields quoted or not, with commas, double quotes and
// line breaks inside quoted ones, rows ended by CR LF, LF, CR or CR CR LF,
// in UTF-8 or UTF-16 (utf8_text.h), separated by commas, semicolons or tabs
// as the header row shows. Rows are read as the bytes arrive and each value
// keeps only its first bytes when asked to, so that a file of any size, and
// a value of any length, take little memory; a quote left open at the end
// of the file is found and named by its line.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/kept_value.h"
#include "exchange/utf8_text.h"

namespace exchange {

class CsvReader {
 public:
  // Fills buffer with up to size bytes; 0 at the end of the file.
  using Source = std::function<size_t(char* buffer, size_t size)>;
  // Each value keeps its first kept_bytes bytes (kept_value.h); an import
  // gives kKeptValueBytes, and the rest of a longer value is counted.
  explicit CsvReader(Source source, size_t kept_bytes = KeptValue::kWhole);
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // The next row that holds anything; false at the end of the file. Empty
  // lines and rows of empty fields are no rows. A row whose quoted value is
  // still open at the end of the file is not a row: the rows before it are
  // read, and UnclosedQuoteLine names where it opened. beyond, when given,
  // gets for each field the characters not kept (KeptValue::Beyond).
  bool NextRow(std::vector<std::string>& row, std::vector<uint64_t>* beyond = nullptr);
  // The number of the last row read, counted from 1 as a spreadsheet
  // numbers them (the header row is row 1).
  int64_t RowNumber() const { return row_number_; }
  // Once NextRow has said false: the line of the file (counted from 1) on
  // which a quote opened that the file never closes; 0 when every quote
  // was closed.
  int64_t UnclosedQuoteLine() const { return unclosed_quote_line_; }

 private:
  struct Row {
    std::vector<std::string> fields;
    std::vector<uint64_t> beyond;
  };
  enum class State { kRowNotBegun, kFieldNotBegun, kInField, kAfterClosingQuote };

  void Feed(const char* data, size_t size);
  void Take(char c);
  void Hold(char c);
  void ReleaseHeld();
  void EndField();
  void EndRow();
  void Finish();

  Utf8Text text_;
  size_t kept_bytes_;
  char separator_ = ',';
  bool started_ = false;  // the separator is chosen
  bool ended_ = false;
  std::deque<Row> rows_;
  Row row_;
  int64_t rows_parsed_ = 0;
  int64_t row_number_ = 0;

  State state_ = State::kRowNotBegun;
  bool quoted_ = false;  // the field began with a quote
  KeptValue field_;
  // Blanks after an unquoted field's text, or a quoted field's closing quote
  // and the blanks after it: dropped when the field ends there, text when it
  // goes on. Only as many bytes are held as the field could still keep.
  std::string held_;
  uint64_t held_count_ = 0;

  // Where the bytes are in the file's lines, so that an open quote can be
  // named by the line it opened on.
  int64_t line_ = 1;        // the line of the next byte that is no line end
  int pending_crs_ = 0;     // CRs whose line end is not known yet (CR LF, CR CR LF)
  int64_t quote_line_ = 0;  // where the open quoted field opened
  int64_t unclosed_quote_line_ = 0;
};

// The separator of a file whose header row starts the text: the one of
// comma, semicolon and tab that stands most often in it outside quotes, a
// comma when none does or they are even; the row may be cut short.
// Spreadsheets write the semicolon where the comma is a decimal point, and
// the tab in "Unicode text".
char CsvSeparator(std::string_view text);

// The row as RFC 4180 writes it: every field between double quotes, each
// double quote inside doubled, commas between, CR LF at the end.
std::string CsvRow(const std::vector<std::string>& fields);

}  // namespace exchange
