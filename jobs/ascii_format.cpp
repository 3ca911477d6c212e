// Writing and reading ASCII lines. A field cannot hold the separator; a
// double quote on its own inside a field is read as text.
#include "jobs/ascii_format.h"

#include "exchange/field_names.h"
#include "exchange/record_fill.h"
#include "platform/cp437.h"
#include "platform/utf8_to_cp437.h"

namespace output {

void AppendAsciiLine(std::string& out, const records::AddressRecord& record) {
  out += '"';
  for (int i = 0; i < records::kRecordFieldCount; ++i) {
    if (i > 0) out += kFieldSeparator;
    out += records::FieldText(record, static_cast<records::RecordField>(i));
  }
  out += '"';
}

std::string AsciiLine(const records::AddressRecord& record) {
  std::string line;
  line.reserve(kLongestAsciiLine);
  AppendAsciiLine(line, record);
  return line;
}

bool InAsciiFormat(std::string_view line) {
  return (!line.empty() && line.front() == '"') ||
         line.find(kFieldSeparator) != std::string_view::npos;
}

void AsciiLineFields::Start() {
  for (std::string& f : fields_) f.clear();
  lengths_.fill(0);
  last_.fill(0);
  tails_.fill({});
  field_ = 0;
  held_ = 0;
  length_ = 0;
  separators_ = 0;
  starts_with_quote_ = false;
}

void AsciiLineFields::Put(char c) {
  if (field_ >= records::kRecordFieldCount) return;  // past the last field
  std::string& text = fields_[field_];
  Tail& tail = tails_[field_];
  bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
  before_last_ = tail;
  if (lengths_[field_] == text.size() &&
      (text.size() < kKeptFieldBytes || (continuation && text.size() - kKeptFieldBytes < 3))) {
    text.push_back(c);
    tail.seen_text |= c != ' ';
  } else if (c != ' ' || tail.seen_text) {
    // Blanks before the field's first text are trimmed away: not counted.
    tail.seen_text = true;
    ++tail.bytes;
    if (!continuation || tail.letters == 0) ++tail.letters;
    if (c != ' ') {
      tail.beyond_bytes = tail.bytes;
      tail.beyond_letters = tail.letters;
    }
  }
  ++lengths_[field_];
  last_[field_] = c;
}

void AsciiLineFields::EndField() {
  ++field_;
}

// A run of bytes with no quote in a field that keeps them all, as Put would
// take them one by one.
bool AsciiLineFields::PutRun(std::string_view run) {
  if (field_ >= records::kRecordFieldCount) return false;
  std::string& text = fields_[field_];
  if (lengths_[field_] != text.size() || text.size() + run.size() > kKeptFieldBytes) return false;
  Tail& tail = tails_[field_];
  before_last_ = tail;
  text.append(run);
  tail.seen_text |= run.find_first_not_of(' ') != std::string_view::npos;
  lengths_[field_] += run.size();
  last_[field_] = run.back();
  return true;
}

void AsciiLineFields::Feed(std::string_view piece) {
  for (size_t i = 0; i < piece.size(); ++i) {
    const char c = piece[i];
    if (held_ == 0 && length_ > 0 && c != '"') {
      // Up to the next quote the bytes are text of the field.
      size_t end = piece.find('"', i);
      if (end == std::string_view::npos) end = piece.size();
      if (end - i > 1 && PutRun(piece.substr(i, end - i))) {
        length_ += end - i;
        i = end - 1;
        continue;
      }
    }
    if (length_++ == 0 && c == '"') {
      starts_with_quote_ = true;  // the opening quote is no text
      continue;
    }
    if (held_ == 0) {
      if (c == '"') {
        held_ = 1;
      } else {
        Put(c);
      }
    } else if (held_ == 1) {
      if (c == ',') {
        held_ = 2;
      } else if (c == '"') {
        Put('"');  // the held quote is text; this one may start a separator
      } else {
        Put('"');
        Put(c);
        held_ = 0;
      }
    } else if (c == '"') {
      ++separators_;
      EndField();
      held_ = 0;
    } else {
      Put('"');
      Put(',');
      Put(c);
      held_ = 0;
    }
  }
}

void AsciiLineFields::End() {
  if (held_ >= 1) Put('"');
  if (held_ == 2) Put(',');
  held_ = 0;
  // The field that reaches the end of the line loses a closing quote.
  if (field_ < records::kRecordFieldCount && last_[field_] == '"') {
    std::string& text = fields_[field_];
    if (lengths_[field_] == text.size()) {
      text.pop_back();
    } else {
      tails_[field_] = before_last_;
    }
    --lengths_[field_];
  }
  if (field_ < records::kRecordFieldCount) EndField();
}

void ReadAsciiLine(std::string_view line, records::AddressRecord& record,
                   exchange::ImportReport* report, std::string_view where, bool utf8) {
  AsciiLineFields fields;
  fields.Start();
  fields.Feed(line);
  fields.End();
  ReadAsciiFields(fields, record, report, where, utf8);
}

void ReadAsciiFields(const AsciiLineFields& line, records::AddressRecord& record,
                     exchange::ImportReport* report, std::string_view where, bool utf8) {
  const auto& fields = line.Fields();
  for (int i = 0; i < records::kRecordFieldCount; ++i) {
    auto field = static_cast<records::RecordField>(i);
    if (!utf8) {
      exchange::StoreValue(record, field, fields[i], report, where, false,
                           line.FieldBeyond(i, false));
      continue;
    }
    std::vector<cp437::Replacement> replaced;
    std::string text = cp437::FromUtf8Transliterated(fields[i], report ? &replaced : nullptr);
    for (const cp437::Replacement& r : replaced) {
      report->Transliterated(where, exchange::FieldName(field), r.letter, cp437::ToUtf8(r.as));
    }
    exchange::StoreValue(record, field, text, report, where, false, line.FieldBeyond(i, true));
  }
}

std::string CleanField(std::string_view text) {
  return exchange::CleanField(text);
}

}  // namespace output
