// CSV files (RFC 4180) through libcsv: fields quoted or not, with commas,
// double quotes and line breaks inside quoted ones, rows ended by CR LF or
// LF, a UTF-8 byte-order mark at the start passed over. Rows are read as
// the bytes arrive, so a file of any size takes little memory.
#pragma once

#include <csv.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
  // lines and rows of empty fields are no rows.
  bool NextRow(std::vector<std::string>& row);
  // The number of the last row read, counted from 1 as a spreadsheet
  // numbers them (the header row is row 1).
  int64_t RowNumber() const { return row_number_; }

 private:
  static void OnField(void* data, size_t length, void* self);
  static void OnRow(int terminator, void* self);

  Source source_;
  csv_parser parser_{};
  bool started_ = false;  // the byte-order mark test is done
  bool ended_ = false;
  std::vector<std::string> fields_;
  std::deque<std::vector<std::string>> rows_;
  int64_t rows_parsed_ = 0;
  int64_t row_number_ = 0;
};

// The row as RFC 4180 writes it: every field between double quotes, each
// double quote inside doubled, commas between, CR LF at the end.
std::string CsvRow(const std::vector<std::string>& fields);

}  // namespace exchange
