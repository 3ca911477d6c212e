// Reading and writing CSV rows with libcsv. The parser runs in its relaxed
// mode: a stray double quote inside an unquoted field is taken as text, as
// spreadsheets write it, rather than failing the whole file.
#include "exchange/csv_file.h"

#include <cstring>

namespace exchange {

CsvReader::CsvReader(Source source) : source_(std::move(source)) {
  csv_init(&parser_, 0);
}

CsvReader::~CsvReader() {
  csv_free(&parser_);
}

void CsvReader::OnField(void* data, size_t length, void* self) {
  auto* reader = static_cast<CsvReader*>(self);
  // An empty field may come without data.
  if (data == nullptr || length == 0) {
    reader->fields_.emplace_back();
  } else {
    reader->fields_.emplace_back(static_cast<const char*>(data), length);
  }
}

void CsvReader::OnRow(int, void* self) {
  auto* reader = static_cast<CsvReader*>(self);
  reader->rows_.push_back(std::move(reader->fields_));
  reader->fields_.clear();
}

bool CsvReader::NextRow(std::vector<std::string>& row) {
  for (;;) {
    while (!rows_.empty()) {
      std::vector<std::string> next = std::move(rows_.front());
      rows_.pop_front();
      ++rows_parsed_;
      bool holds_anything = false;
      for (const std::string& field : next) holds_anything |= !field.empty();
      if (!holds_anything) continue;
      row = std::move(next);
      row_number_ = rows_parsed_;
      return true;
    }
    if (ended_) return false;
    char buffer[16384];
    size_t got = source_(buffer, sizeof buffer);
    if (got == 0) {
      ended_ = true;
      csv_fini(&parser_, OnField, OnRow, this);
      continue;
    }
    const char* data = buffer;
    if (!started_) {
      started_ = true;
      if (got >= 3 && std::memcmp(buffer, "\xEF\xBB\xBF", 3) == 0) {
        data += 3;
        got -= 3;
      }
    }
    if (got > 0) csv_parse(&parser_, data, got, OnField, OnRow, this);
  }
}

std::string CsvRow(const std::vector<std::string>& fields) {
  std::string row;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) row += ',';
    std::string quoted(fields[i].size() * 2 + 2, '\0');
    size_t length = csv_write(quoted.data(), quoted.size(), fields[i].data(), fields[i].size());
    quoted.resize(length);
    row += quoted;
  }
  row += "\r\n";
  return row;
}

}  // namespace exchange
