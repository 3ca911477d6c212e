// Reading CSV rows with a state machine of our own, and writing them with
// libcsv. libcsv gathers each whole field in memory before it hands it on,
// so a value of 300 MB took gigabytes; this reader keeps what a field can
// use and counts the rest. It reads as libcsv's relaxed mode did: blanks
// around an unquoted value go, a stray double quote inside an unquoted
// field is text (as spreadsheets write it), text after a closing quote
// carries on the quoted value, and each CR or LF outside quotes ends a row.
#include "exchange/csv_file.h"

#include <csv.h>

namespace exchange {

namespace {

// A row keeps no more fields than this; the import reads none past the
// header's columns, and a row of millions of empty fields stays small.
constexpr size_t kMostFields = 1024;

// Where the first line end outside quotes stands in text; npos when the
// text holds none.
size_t HeaderRowEnd(std::string_view text) {
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (!quoted && (text[i] == '\r' || text[i] == '\n')) return i;
  }
  return std::string_view::npos;
}

}  // namespace

char CsvSeparator(std::string_view text) {
  text = text.substr(0, HeaderRowEnd(text));
  size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    commas += c == ',';
    semicolons += c == ';';
    tabs += c == '\t';
  }
  if (semicolons > commas && semicolons >= tabs) return ';';
  if (tabs > commas && tabs > semicolons) return '\t';
  return ',';
}

CsvReader::CsvReader(Source source, size_t kept_bytes)
    : text_(std::move(source)), kept_bytes_(kept_bytes), field_(kept_bytes) {}

void CsvReader::Hold(char c) {
  if (held_.size() < kept_bytes_) held_.push_back(c);
  ++held_count_;
}

void CsvReader::ReleaseHeld() {
  for (char c : held_) field_.Put(c);
  // Those not held were blanks, past what the field keeps.
  for (uint64_t i = held_.size(); i < held_count_; ++i) field_.Put(' ');
  held_.clear();
  held_count_ = 0;
}

void CsvReader::EndField() {
  held_.clear();
  held_count_ = 0;
  if (row_.fields.size() < kMostFields || kept_bytes_ == KeptValue::kWhole) {
    row_.fields.push_back(field_.Text());
    row_.beyond.push_back(field_.Beyond());
  }
  field_.Clear();
  quoted_ = false;
  state_ = State::kFieldNotBegun;
}

void CsvReader::EndRow() {
  rows_.push_back(std::move(row_));
  row_ = {};
  state_ = State::kRowNotBegun;
}

void CsvReader::Take(char c) {
  bool blank = (c == ' ' || c == '\t') && c != separator_;
  bool line_end = c == '\r' || c == '\n';
  switch (state_) {
    case State::kRowNotBegun:
    case State::kFieldNotBegun:
      if (blank) return;
      if (line_end) {
        // An empty line is no row; a line end after a separator ends an
        // empty field and the row.
        if (state_ == State::kFieldNotBegun) {
          EndField();
          EndRow();
        }
      } else if (c == separator_) {
        EndField();
      } else if (c == '"') {
        state_ = State::kInField;
        quoted_ = true;
        quote_line_ = line_;
      } else {
        state_ = State::kInField;
        field_.Put(c);
      }
      return;
    case State::kInField:
      if (quoted_) {
        if (c == '"') {
          Hold(c);
          state_ = State::kAfterClosingQuote;
        } else {
          field_.Put(c);
        }
      } else if (c == separator_ || line_end) {
        EndField();
        if (line_end) EndRow();
      } else if (blank) {
        Hold(c);
      } else {
        ReleaseHeld();
        field_.Put(c);
      }
      return;
    case State::kAfterClosingQuote:
      if (c == separator_ || line_end) {
        EndField();
        if (line_end) EndRow();
      } else if (blank) {
        Hold(c);
      } else if (c == '"' && held_count_ == 1) {
        // A doubled quote: one quote of text.
        held_.clear();
        held_count_ = 0;
        field_.Put(c);
        state_ = State::kInField;
      } else if (c == '"') {
        // After blanks: they and the quote before them are text, and this
        // quote may be the closing one.
        ReleaseHeld();
        Hold(c);
      } else {
        ReleaseHeld();
        field_.Put(c);
        state_ = State::kInField;
      }
      return;
  }
}

// CR LF, CR CR LF, LF and a CR alone each end one line: a CR waits for what
// follows it.
void CsvReader::Feed(const char* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    char c = data[i];
    if (c == '\n') {
      ++line_;
      pending_crs_ = 0;
    } else if (c == '\r') {
      if (pending_crs_ == 2) {
        ++line_;  // the first of three CRs stood alone
      } else {
        ++pending_crs_;
      }
    } else {
      line_ += pending_crs_;
      pending_crs_ = 0;
    }
    Take(c);
  }
}

void CsvReader::Finish() {
  ended_ = true;
  if (state_ == State::kInField && quoted_) {
    unclosed_quote_line_ = quote_line_;
    row_ = {};  // the row it opened in is no row
    return;
  }
  if (state_ != State::kRowNotBegun) {
    EndField();
    EndRow();
  }
}

bool CsvReader::NextRow(std::vector<std::string>& row, std::vector<uint64_t>* beyond) {
  for (;;) {
    while (!rows_.empty()) {
      Row next = std::move(rows_.front());
      rows_.pop_front();
      ++rows_parsed_;
      bool holds_anything = false;
      for (size_t i = 0; i < next.fields.size(); ++i) {
        holds_anything |= !next.fields[i].empty() || next.beyond[i] > 0;
      }
      if (!holds_anything) continue;
      row = std::move(next.fields);
      if (beyond) *beyond = std::move(next.beyond);
      row_number_ = rows_parsed_;
      return true;
    }
    if (ended_) return false;
    char buffer[16384];
    size_t got = text_.Read(buffer, sizeof buffer);
    if (!started_) {
      started_ = true;
      // The header row, as far as the buffer holds it, shows the separator.
      bool quoted = false;
      size_t scanned = 0;
      auto row_ended = [&] {
        for (; scanned < got; ++scanned) {
          if (buffer[scanned] == '"') quoted = !quoted;
          if (!quoted && (buffer[scanned] == '\r' || buffer[scanned] == '\n')) return true;
        }
        return false;
      };
      while (got > 0 && got < sizeof buffer && !row_ended()) {
        size_t more = text_.Read(buffer + got, sizeof buffer - got);
        if (more == 0) break;
        got += more;
      }
      separator_ = CsvSeparator({buffer, got});
    }
    if (got == 0) {
      Finish();
      continue;
    }
    Feed(buffer, got);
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
