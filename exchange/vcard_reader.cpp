// Reading vCards. Line ends may be CR LF, LF, a CR alone or the CR CR LF
// that iOS writes; a line that starts with a blank or a tab continues the
// one before it, and in a quoted-printable value a line that ends with "="
// continues on the next. A logical line is taken a byte at a time, unfolded
// and decoded as it comes, so that only what its value keeps is held.
#include "exchange/vcard_reader.h"

#include <algorithm>

#include "exchange/csv_columns.h"
#include "platform/charset_to_utf8.h"
#include "platform/utf8_to_cp437.h"

namespace exchange {

namespace {

// Reads vCards as a stream and turns each into a Contact. NextPhysicalLine cuts the source's
// chunks into lines, NextLogicalLine joins continued ones, ParseContentLine makes a property of
// the result, and NextCard gathers the properties between BEGIN and END. CardToContact then maps a
// gathered card to record fields, addresses and phones, and lists what found no place. Backslash
// escapes stay in the property values until CardToContact, because structured values must be split
// at their semicolons first.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return upper;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string DecodeQuotedPrintable(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // An "=" without two hex digits after it is kept as text. "=C3=A9" gives the bytes C3 A9, one
    // letter in UTF-8, so the character set can be dealt with only after this decoding.
    if (text[i] == '=' && i + 2 < text.size() + 0 && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Text in UTF-8: in its CHARSET when one is named, as it is when it is
// valid UTF-8, otherwise taken as windows-1252 (which old phones mostly
// wrote), or Latin-1 where iconv lacks that.
std::string ToUtf8(std::string_view text, std::string_view named) {
  if (!named.empty()) {
    // A named character set that gives no result falls through to the tests below instead of
    // losing the value.
    if (auto converted = charset::ToUtf8(text, named)) return *converted;
  }
  // This test must come before windows-1252, which would read the two UTF-8 bytes C3 A9 as two
  // separate letters.
  if (cp437::IsUtf8(text)) return std::string(text);
  if (auto converted = charset::ToUtf8(text, "WINDOWS-1252")) return *converted;
  return charset::Latin1ToUtf8(text);
}

std::string Trimmed(std::string_view text) {
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(" \t");
  return std::string(text.substr(start, end - start + 1));
}

std::string Component(const std::vector<std::string>& parts, size_t i) {
  // Cards may leave off trailing components: "Doe;Jane" has two parts, and asking for the fourth
  // gives an empty string.
  return i < parts.size() ? Trimmed(parts[i]) : std::string();
}

// A PO box component that holds only its number gets its words.
std::string PoBox(const std::string& box) {
  // An empty box stays empty, so that no bare "PO Box " gets into an address. "123" becomes "PO
  // Box 123", while "Box 9" has letters and stays.
  if (box.empty()) return box;
  bool letters = std::any_of(box.begin(), box.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
  return letters ? box : "PO Box " + box;
}

// The name and parameters before a content line's colon into property,
// with the CHARSET named and whether the value is quoted-printable.
void ParseHead(std::string_view head, VcardProperty& property, std::string& charset_name,
               bool& quoted_printable) {
  property = {};
  charset_name.clear();
  quoted_printable = false;
  std::vector<std::string> pieces;
  bool quoted = false;
  std::string piece;
  for (char c : head) {
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (c == ';' && !quoted) {
      pieces.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  pieces.push_back(piece);
  std::string name = Upper(Trimmed(pieces[0]));
  size_t dot = name.rfind('.');
  property.name = dot == std::string::npos ? name : name.substr(dot + 1);
  for (size_t i = 1; i < pieces.size(); ++i) {
    size_t eq = pieces[i].find('=');
    std::string pname = eq == std::string::npos ? "TYPE" : Upper(Trimmed(pieces[i].substr(0, eq)));
    std::string values = eq == std::string::npos ? pieces[i] : pieces[i].substr(eq + 1);
    // A bare QUOTED-PRINTABLE or BASE64 of version 2.1 is an encoding.
    if (eq == std::string::npos &&
        (Upper(values) == "QUOTED-PRINTABLE" || Upper(values) == "BASE64")) {
      pname = "ENCODING";
    }
    size_t start = 0;
    while (start <= values.size()) {
      size_t comma = values.find(',', start);
      if (comma == std::string::npos) comma = values.size();
      std::string value = Trimmed(values.substr(start, comma - start));
      if (!value.empty()) property.params.emplace_back(pname, value);
      start = comma + 1;
    }
    if (pname == "CHARSET") charset_name = Trimmed(values);
    if (pname == "ENCODING" && Upper(Trimmed(values)) == "QUOTED-PRINTABLE") {
      quoted_printable = true;
    }
  }
}

}  // namespace

bool VcardProperty::HasType(std::string_view type) const {
  std::string wanted = Upper(type);
  for (const auto& [name, value] : params) {
    // ParseContentLine stores one pair for each value in a comma list, so comparing whole values
    // is enough.
    if (name == "TYPE" && Upper(value) == wanted) return true;
  }
  return false;
}

// A physical line, its bytes handed to Take; false at the end of the text.
bool VcardReader::ReadPhysicalLine() {
  bool begun = false;
  auto begin = [&](int first) {
    if (!begun) BeginPhysicalLine(first);
    begun = true;
  };
  auto take = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) Take(buffer_[i]);
  };
  for (;;) {
    if (pos_ >= buffer_.size()) {
      if (ended_) return begun;
      char chunk[16384];
      size_t got = text_.Read(chunk, sizeof chunk);
      buffer_.assign(chunk, got);
      pos_ = 0;
      if (got == 0) {
        ended_ = true;
        return begun;
      }
    }
    // A line ended at a CR: the bytes after it tell CR LF and CR CR LF,
    // each one line end, from a CR alone, which leaves an empty line after
    // it when another CR follows.
    if (crs_ > 0) {
      char next = buffer_[pos_];
      if (next == '\n') {
        ++pos_;
        crs_ = 0;
        continue;
      }
      if (crs_ == 1 && next == '\r') {
        ++pos_;
        crs_ = 2;
        continue;
      }
      if (crs_ == 2) {
        // The second CR stood alone; a third may begin a CR CR LF of its own.
        if (next == '\r') {
          ++pos_;
        } else {
          crs_ = 0;
        }
        begin(-1);
        return true;
      }
      crs_ = 0;
    }
    size_t end = buffer_.find_first_of("\r\n", pos_);
    if (end == std::string::npos) {
      begin(static_cast<unsigned char>(buffer_[pos_]));
      take(pos_, buffer_.size());
      pos_ = buffer_.size();
      continue;
    }
    begin(end > pos_ ? static_cast<unsigned char>(buffer_[pos_]) : -1);
    take(pos_, end);
    pos_ = end + 1;
    if (buffer_[end] == '\r') crs_ = 1;
    return true;
  }
}

// first: the line's first byte, -1 when it is empty.
void VcardReader::BeginPhysicalLine(int first) {
  if (!line_open_) {
    StartLine();
  } else if (held_equals_) {
    held_equals_ = false;  // a soft line break: the line goes on whole, blanks and all
  } else if (first == ' ' || first == '\t') {
    skip_first_ = true;
  } else {
    FinishLine();
    StartLine();
  }
}

void VcardReader::StartLine() {
  line_open_ = true;
  in_value_ = false;
  head_quoted_ = false;
  skip_first_ = false;
  head_.clear();
  held_equals_ = false;
  soft_breaks_ = false;
}

void VcardReader::Take(char c) {
  if (skip_first_) {
    skip_first_ = false;
    return;
  }
  if (!in_value_) {
    // The colon that ends the name and parameters is the first one outside
    // a quoted parameter value.
    if (c == '"') head_quoted_ = !head_quoted_;
    if (c == ':' && !head_quoted_) {
      in_value_ = true;
      ParseHead(head_, property_, charset_, decode_quoted_printable_);
      soft_breaks_ = Upper(head_).find("QUOTED-PRINTABLE") != std::string::npos;
      value_.Clear();
      quoted_pending_.clear();
      return;
    }
    if (head_.size() < kKeptValueBytes) head_ += c;
    return;
  }
  if (held_equals_) {
    held_equals_ = false;
    Decode('=');
  }
  if (c == '=' && soft_breaks_) {
    held_equals_ = true;
    return;
  }
  Decode(c);
}

// Quoted-printable "=XX" becomes its byte; a "=" not followed by two hex
// digits stays as it is.
void VcardReader::Decode(char c) {
  if (!decode_quoted_printable_) {
    value_.Put(c);
    return;
  }
  if (quoted_pending_.empty()) {
    if (c == '=') {
      quoted_pending_ = "=";
    } else {
      value_.Put(c);
    }
    return;
  }
  if (HexValue(c) >= 0) {
    if (quoted_pending_.size() == 1) {
      quoted_pending_ += c;
      return;
    }
    value_.Put(static_cast<char>(HexValue(quoted_pending_[1]) * 16 + HexValue(c)));
    quoted_pending_.clear();
    return;
  }
  std::string pending = std::move(quoted_pending_);
  quoted_pending_.clear();
  for (char p : pending) value_.Put(p);
  Decode(c);
}

void VcardReader::FinishLine() {
  if (!line_open_) return;
  line_open_ = false;
  if (!in_value_) return;         // no colon: no property
  if (held_equals_) Decode('=');  // the last line ends in "=": nothing follows it
  held_equals_ = false;
  for (char p : quoted_pending_) value_.Put(p);
  quoted_pending_.clear();
  ready_ = std::move(property_);
  property_ = {};
  ready_.value = ToUtf8(value_.Text(), charset_);
  ready_.beyond = value_.Beyond();
  have_ready_ = true;
}

bool VcardReader::NextProperty(VcardProperty& property) {
  for (;;) {
    if (have_ready_) {
      have_ready_ = false;
      property = std::move(ready_);
      return true;
    }
    if (!ReadPhysicalLine()) {
      if (!line_open_) return false;
      FinishLine();
    }
  }
}

bool ParseContentLine(std::string_view line, VcardProperty& property) {
  property = {};
  // The colon that ends the name and parameters is the first one outside a
  // quoted parameter value.
  size_t colon = std::string_view::npos;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon == std::string_view::npos) return false;
  std::string charset_name;
  bool quoted_printable = false;
  ParseHead(line.substr(0, colon), property, charset_name, quoted_printable);
  std::string_view raw = line.substr(colon + 1);
  std::string value = quoted_printable ? DecodeQuotedPrintable(raw) : std::string(raw);
  property.value = ToUtf8(value, charset_name);
  return true;
}

bool VcardReader::NextCard(std::vector<VcardProperty>& card) {
  card.clear();
  passed_over_ = 0;
  int depth = 0;
  VcardProperty property;
  while (NextProperty(property)) {
    std::string value = Upper(Trimmed(property.value));
    if (property.name == "BEGIN" && value == "VCARD") {
      ++depth;
      continue;
    }
    if (property.name == "END" && value == "VCARD") {
      if (depth == 0) continue;
      if (--depth == 0) {
        ++cards_;
        return true;
      }
      continue;
    }
    if (depth != 1) continue;
    if (card.size() < kMostProperties) {
      card.push_back(std::move(property));
    } else {
      ++passed_over_;
    }
  }
  // A last card without its END is read as far as it goes.
  if (depth > 0) {
    ++cards_;
    return true;
  }
  return false;
}

std::vector<std::string> Components(std::string_view value) {
  std::vector<std::string> parts;
  std::string raw;
  for (size_t i = 0; i < value.size(); ++i) {
    // An escaped character is copied with its backslash, so "\;" does not divide and Unescape sees
    // it just once. "a\;b;c" gives "a;b" and "c".
    if (value[i] == '\\' && i + 1 < value.size()) {
      raw += value[i];
      raw += value[++i];
    } else if (value[i] == ';') {
      parts.push_back(Unescape(raw));
      raw.clear();
    } else {
      raw += value[i];
    }
  }
  // The last part has no ";" after it. An empty value therefore gives one empty part, never an
  // empty list.
  parts.push_back(Unescape(raw));
  return parts;
}

std::string Unescape(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept.
    if (value[i] != '\\' || i + 1 >= value.size()) {
      out += value[i];
      continue;
    }
    char next = value[++i];
    out += next == 'n' || next == 'N' ? '\n' : next;
  }
  return out;
}

Contact CardToContact(const std::vector<VcardProperty>& card) {
  using records::RecordField;
  Contact contact;
  bool have_n = false, have_org = false, have_title = false, have_note = false;
  auto not_used = [&](const VcardProperty& p, std::string value) {
    if (value.size() > 80) value = value.substr(0, 77) + "...";
    contact.not_used.emplace_back(p.name, std::move(value));
  };
  auto left_over = [&](const VcardProperty& p, std::string value) {
    if (value.size() > 80) value = value.substr(0, 77) + "...";
    contact.left_over.emplace_back(p.name, std::move(value));
  };
  // A second N, ORG, TITLE or NOTE has no field left.
  auto once = [&](bool& seen, const VcardProperty& p) {
    if (!seen) return seen = true;
    left_over(p, Unescape(p.value));
    return false;
  };
  struct XField {
    std::string_view name;
    RecordField field;
  };
  constexpr XField kXFields[] = {{"X-POSTROLL-SALUTATION", RecordField::kSalutation},
                                 {"X-POSTROLL-MARK", RecordField::kFileMark},
                                 {"X-POSTROLL-STARTED", RecordField::kRecordStarted},
                                 {"X-POSTROLL-REVISED", RecordField::kRecordRevised}};
  // What a value's reader did not keep belongs to the last component kept.
  auto beyond = [](const VcardProperty& p, const std::vector<std::string>& parts, size_t i) {
    return i + 1 == parts.size() ? p.beyond : 0;
  };
  for (const VcardProperty& p : card) {
    const std::string& name = p.name;
    if (name == "N") {
      if (!once(have_n, p)) continue;
      std::vector<std::string> n = Components(p.value);
      contact.Set(RecordField::kLastName, Component(n, 0), beyond(p, n, 0));
      contact.Set(RecordField::kFirstName, Component(n, 1), beyond(p, n, 1));
      contact.Set(RecordField::kTitle, Component(n, 3), beyond(p, n, 3));
      std::string middle = Component(n, 2), suffix = Component(n, 4);
      if (!middle.empty()) left_over(p, "additional names: " + middle);
      if (!suffix.empty()) left_over(p, "suffix: " + suffix);
    } else if (name == "FN") {
      if (contact.full_name.empty()) {
        contact.full_name = Trimmed(Unescape(p.value));
        contact.full_name_beyond = p.beyond;
      }
    } else if (name == "ORG") {
      if (!once(have_org, p)) continue;
      std::vector<std::string> org = Components(p.value);
      contact.Set(RecordField::kOrganization, Component(org, 0), beyond(p, org, 0));
      for (size_t i = 1; i < org.size(); ++i) {
        if (!Trimmed(org[i]).empty()) left_over(p, "unit: " + Trimmed(org[i]));
      }
    } else if (name == "TITLE") {
      if (once(have_title, p)) {
        contact.Set(RecordField::kPosition, Trimmed(Unescape(p.value)), p.beyond);
      }
    } else if (name == "NOTE") {
      if (once(have_note, p)) contact.Set(RecordField::kRemarks, Unescape(p.value), p.beyond);
    } else if (name == "ADR") {
      std::vector<std::string> adr = Components(p.value);
      PostalAddress a;
      a.place = p.HasType("work") ? Place::kWork : p.HasType("home") ? Place::kHome : Place::kOther;
      a.street = Component(adr, 2);
      a.street2 = Component(adr, 1);
      std::string box = PoBox(Component(adr, 0));
      if (!box.empty()) a.street2 += (a.street2.empty() ? "" : "\n") + box;
      using A = PostalAddress;
      // The part each component of ADR goes to: PO box, extended address,
      // street, locality, region, postal code, country.
      constexpr A::Part kPartOf[] = {A::kStreet2, A::kStreet2,    A::kStreet, A::kCity,
                                     A::kRegion,  A::kPostalCode, A::kCountry};
      if (p.beyond > 0 && adr.size() <= std::size(kPartOf)) {
        a.beyond[kPartOf[adr.size() - 1]] = p.beyond;
      }
      if (a.street.empty()) {
        std::swap(a.street, a.street2);
        std::swap(a.beyond[A::kStreet], a.beyond[A::kStreet2]);
      }
      a.city = Component(adr, 3);
      a.region = Component(adr, 4);
      a.postal_code = Component(adr, 5);
      a.country = Component(adr, 6);
      a.source = "ADR";
      contact.addresses.push_back(a);
    } else if (name == "TEL") {
      Phone phone;
      std::string number = Trimmed(Unescape(p.value));
      if (Upper(number).rfind("TEL:", 0) == 0) {
        // tel:+33-1-23-45-67-89;ext=12: the extension stays with the number
        // (its whole value keeps it); other parameters go.
        std::vector<std::string> parts;
        std::string_view rest = std::string_view(number).substr(4);
        for (size_t at; (at = rest.find(';')) != std::string_view::npos;
             rest.remove_prefix(at + 1)) {
          parts.emplace_back(rest.substr(0, at));
        }
        parts.emplace_back(rest);
        number = parts.front();
        for (size_t i = 1; i < parts.size(); ++i) {
          if (Upper(parts[i]).rfind("EXT=", 0) == 0) number += ";" + parts[i];
        }
      }
      phone.number = number;
      phone.source = "TEL";
      phone.beyond = p.beyond;
      bool fax = p.HasType("fax"), work = p.HasType("work"), home = p.HasType("home");
      bool cell = p.HasType("cell");
      bool other = cell || p.HasType("pager") || p.HasType("text");
      if (fax) {
        phone.kind = home && !work ? PhoneKind::kHomeFax : PhoneKind::kWorkFax;
      } else if (cell) {
        phone.kind = PhoneKind::kMobile;
      } else if (work && !other) {
        phone.kind = PhoneKind::kWorkVoice;
      } else if (home && !other) {
        phone.kind = PhoneKind::kHomeVoice;
      }
      contact.phones.push_back(phone);
    } else if (name == "EMAIL") {
      // PREF of version 2.1 and 3.0 (a bare word or a TYPE), pref=1 of 4.0.
      bool preferred = p.HasType("pref");
      for (const auto& [pname, pvalue] : p.params) preferred |= pname == "PREF" && pvalue == "1";
      std::string address = Trimmed(Unescape(p.value));
      if (Upper(address).rfind("MAILTO:", 0) == 0) address = address.substr(7);
      if (!address.empty()) contact.emails.push_back({address, preferred, "EMAIL"});
    } else if (name == "VERSION" || name == "PRODID" || name == "UID" || name == "REV" ||
               name == "KIND" || name == "LABEL") {
      // They describe the card, or repeat its address.
    } else {
      bool known = false;
      for (const XField& x : kXFields) {
        if (name == x.name) {
          contact.Set(x.field, Trimmed(Unescape(p.value)), p.beyond);
          known = true;
        }
      }
      if (!known) not_used(p, Unescape(p.value));
    }
  }
  return contact;
}

}  // namespace exchange
