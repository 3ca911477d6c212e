// CSV files (RFC 4180) through libcsv: fields quoted or not, with commas,
// double quotes and line breaks inside quoted ones, rows ended by CR LF, LF,
// CR or CR CR LF, in UTF-8 or UTF-16 (utf8_text.h), separated by commas,
// semicolons or tabs as the header row shows. Rows are read as the bytes
// arrive, so a file of any size takes little memory; a quote left open at
// the end of the file is found and named by its line.
#pragma once

#include <csv.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/utf8_text.h"

namespace exchange {

class CsvReader {
 public:
  // Fills buffer with up to size bytes; 0 at the end of the file.
  using Source = std::function<size_t(char* buffer, size_t size)>;
  explicit CsvReader(Source source);
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;
  ~CsvReader();

  // The next row that holds anything; false at the end of the file. Empty
  // lines and rows of empty fields are no rows. A row whose quoted value is
  // still open at the end of the file is not a row: the rows before it are
  // read, and UnclosedQuoteLine names where it opened.
  bool NextRow(std::vector<std::string>& row);
  // The number of the last row read, counted from 1 as a spreadsheet
  // numbers them (the header row is row 1).
  int64_t RowNumber() const { return row_number_; }
  // Once NextRow has said false: the line of the file (counted from 1) on
  // which a quote opened that the file never closes; 0 when every quote
  // was closed.
  int64_t UnclosedQuoteLine() const { return unclosed_quote_line_; }

 private:
  static void OnField(void* data, size_t length, void* self);
  static void OnRow(int terminator, void* self);
  void Feed(const char* data, size_t size);
  void LineEnd(char end);
  void NoteOpenQuote();
  void Finish();

  Utf8Text text_;
  csv_parser parser_{};
  bool started_ = false;  // the separator is chosen
  bool ended_ = false;
  std::vector<std::string> fields_;
  std::deque<std::vector<std::string>> rows_;
  int64_t rows_parsed_ = 0;
  int64_t row_number_ = 0;

  // Where the bytes are in the file's lines, so that an open quote can be
  // named by the line it opened on.
  int64_t line_ = 1;              // the line of the next byte that is no line end
  int pending_crs_ = 0;           // CRs whose line end is not known yet (CR LF, CR CR LF)
  bool line_begun_ = false;       // a byte of the line has been handed to the parser
  int64_t text_line_ = 1;         // the line of the last byte that was no line end
  bool line_was_quoted_ = false;  // that line began inside an open quoted value
  int64_t fields_on_line_ = 0;    // fields that ended on that line
  bool after_line_end_ = true;    // the last byte handed over ended a line
  int64_t quote_line_ = 0;        // where the quote open at the last line end opened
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
