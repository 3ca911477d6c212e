// Reading and writing CSV rows with libcsv. The parser runs in its relaxed
// mode: a stray double quote inside an unquoted field is taken as text, as
// spreadsheets write it, rather than failing the whole file. That mode also
// takes a quote that is never closed as a value running to the end of the
// file, so the bytes go to the parser a line at a time: after a line end
// the parser's quoted flag is set only while a quoted value is open.
#include "exchange/csv_file.h"

namespace exchange {

namespace {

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

CsvReader::CsvReader(Source source) : text_(std::move(source)) {
  csv_init(&parser_, 0);
}

CsvReader::~CsvReader() {
  csv_free(&parser_);
}

void CsvReader::OnField(void* data, size_t length, void* self) {
  auto* reader = static_cast<CsvReader*>(self);
  ++reader->fields_on_line_;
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

void CsvReader::Feed(const char* data, size_t size) {
  while (size > 0) {
    size_t text = 0;
    while (text < size && data[text] != '\r' && data[text] != '\n') ++text;
    if (text > 0 && !line_begun_) {
      line_ += pending_crs_;
      pending_crs_ = 0;
      line_begun_ = true;
      text_line_ = line_;
      line_was_quoted_ = parser_.quoted != 0;
      fields_on_line_ = 0;
    }
    bool ends_line = text < size;
    size_t take = ends_line ? text + 1 : text;
    csv_parse(&parser_, data, take, OnField, OnRow, this);
    after_line_end_ = ends_line;
    if (ends_line) LineEnd(data[text]);
    data += take;
    size -= take;
  }
}

// CR LF, CR CR LF, LF and a CR alone each end one line: a CR waits for what
// follows it.
void CsvReader::LineEnd(char end) {
  if (end == '\n') {
    ++line_;
    pending_crs_ = 0;
  } else if (pending_crs_ == 2) {
    ++line_;  // the first of three CRs stood alone
  } else {
    ++pending_crs_;
  }
  line_begun_ = false;
  NoteOpenQuote();
}

// A value still open at a line end opened on the line just ended when that
// line began outside it, or ended a field before it (the value open at its
// start closed there); otherwise it is the one open before.
void CsvReader::NoteOpenQuote() {
  if (parser_.quoted && (!line_was_quoted_ || fields_on_line_ > 0)) quote_line_ = text_line_;
}

void CsvReader::Finish() {
  ended_ = true;
  if (!after_line_end_) {
    // A last line without its line end gets one, to learn whether its
    // quote is closed; the parser's own end would take the row either way.
    csv_parse(&parser_, "\n", 1, OnField, OnRow, this);
    NoteOpenQuote();
  }
  if (parser_.quoted) {
    unclosed_quote_line_ = quote_line_;
    fields_.clear();  // the row it opened in is no row
    return;
  }
  csv_fini(&parser_, OnField, OnRow, this);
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
      csv_set_delim(&parser_, static_cast<unsigned char>(CsvSeparator({buffer, got})));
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
