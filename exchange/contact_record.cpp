// Mapping an entry onto the record's fields and its second half: the
// record keeps what its fields can hold, the half the rest (e-mail, mobile,
// whole values).
#include "exchange/contact_record.h"

#include <algorithm>
#include <cstdio>

#include "exchange/field_names.h"
#include "exchange/phone_split.h"
#include "exchange/record_fill.h"
#include "platform/cp437.h"
#include "platform/utf8_to_cp437.h"

namespace exchange {

using records::RecordField;

namespace {

// The text's lines, each without blanks around it, empty ones left out
// except the first (an empty first line is an empty Address 1).
std::vector<std::string> Lines(std::string_view text) {
  // A text of "\nSuite 5" gives {"", "Suite 5"}: the leading break proves that a first line was
  // there, so its place is kept. An empty text has no break and gives no lines, so callers must
  // test before taking front().
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string line = TrimBlanks(text.substr(start, end - start));
    if (!line.empty() || (lines.empty() && end < text.size())) lines.push_back(line);
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
      ++end;
    }
    start = end + 1;
  }
  return lines;
}

// Starts at index from, so a caller can leave out a first line already stored; empty parts are
// passed over and leave no doubled separator.
std::string Joined(const std::vector<std::string>& parts, size_t from, std::string_view between) {
  std::string joined;
  for (size_t i = from; i < parts.size(); ++i) {
    if (parts[i].empty()) continue;
    if (!joined.empty()) joined += between;
    joined += parts[i];
  }
  return joined;
}

std::string AddressText(const PostalAddress& a) {
  return Joined({a.street, a.street2, a.city, a.region, a.postal_code, a.country}, 0, ", ");
}

class Filler {
 public:
  Filler(records::AddressRecord& record, records::SecondHalf* half, ImportReport* report,
         std::string_view where)
      : record_(record), half_(half), report_(report), where_(where) {}

  // The value into the field; its whole value kept when the field cannot
  // hold it exactly. beyond: characters of the value that its reader did not
  // keep, so that its cut is logged with its length.
  void Put(RecordField field, std::string_view utf8, uint64_t beyond = 0) {
    PutWhole(field, utf8, WholeValue(utf8), beyond);
  }
  // The value into the field, with whole as its whole value (when the field
  // does not hold it exactly).
  void PutWhole(RecordField field, std::string_view utf8, std::string_view whole,
                uint64_t beyond = 0) {
    PutPart(field, utf8, beyond);
    if (half_) records::KeepWholeValue(*half_, field, whole, records::FieldText(record_, field));
  }
  // The value into the field, without a whole value of its own (a part of a
  // telephone number, whose whole value is the number field's).
  void PutPart(RecordField field, std::string_view utf8, uint64_t beyond = 0) {
    StoreValue(record_, field, IncomingText(utf8, FieldName(field), report_, where_), report_,
               where_, true, beyond);
    if (half_) half_->whole[static_cast<size_t>(field)].clear();
  }
  void SetWhole(RecordField field, std::string_view whole) {
    if (half_) half_->whole[static_cast<size_t>(field)] = WholeValue(whole);
  }
  std::string Stored(RecordField field) const {
    return cp437::ToUtf8(records::FieldText(record_, field));
  }
  records::SecondHalf* Half() { return half_; }
  void Cut(std::string_view name, std::string_view value, std::string_view kept) {
    if (report_) report_->Cut(where_, name, value, kept);
  }
  void Note(std::string_view text) {
    if (report_) report_->Note(std::string(where_) + ": " + std::string(text));
  }
  bool Has(RecordField field) const { return !records::FieldText(record_, field).empty(); }
  void NotUsed(std::string_view name, std::string_view value) {
    if (report_ && !value.empty()) report_->NotUsedValue(where_, name, value);
  }
  // An address or number beyond those the record holds.
  void LeftOver(std::string_view name, std::string_view value) {
    if (report_ && !value.empty()) report_->LeftOver(where_, name, value);
  }

 private:
  records::AddressRecord& record_;
  records::SecondHalf* half_;
  ImportReport* report_;
  std::string_view where_;
};

// Place ranks above position: a work address listed last still beats a home address listed first.
// The result points into the given vector, which lets the caller tell the chosen entry from an
// equal duplicate.
const PostalAddress* ChosenAddress(const std::vector<PostalAddress>& addresses) {
  for (Place place : {Place::kWork, Place::kHome, Place::kOther}) {
    for (const PostalAddress& a : addresses) {
      if (a.place == place && !a.Empty()) return &a;
    }
  }
  return nullptr;
}

struct PhoneSlot {
  RecordField area;
  RecordField number;
};
constexpr PhoneSlot kOffice{RecordField::kOfficeAreaCode, RecordField::kOfficeNumber};
constexpr PhoneSlot kHome{RecordField::kHomeAreaCode, RecordField::kHomeNumber};
constexpr PhoneSlot kFax{RecordField::kFaxAreaCode, RecordField::kFaxNumber};
constexpr PhoneSlot kPhoneSlots[] = {kOffice, kHome, kFax};

// The first bytes of text, at most size of them, not cutting a UTF-8
// sequence.
std::string CutUtf8(std::string_view text, size_t size) {
  if (text.size() <= size) return std::string(text);
  while (size > 0 && (static_cast<uint8_t>(text[size]) & 0xC0) == 0x80) --size;
  return std::string(text.substr(0, size));
}

// The first count characters of UTF-8 text.
std::string FirstCharacters(std::string_view text, size_t count) {
  size_t at = 0;
  for (size_t seen = 0; at < text.size(); ++at) {
    if ((static_cast<uint8_t>(text[at]) & 0xC0) != 0x80 && seen++ == count) break;
  }
  return std::string(text.substr(0, at));
}

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool HasDigit(std::string_view text) {
  return text.find_first_of("0123456789") != std::string_view::npos;
}

// A postal code: letters, digits, blanks and hyphens, with a digit.
bool LooksLikePostalCode(std::string_view text) {
  if (text.empty() || !HasDigit(text)) return false;
  for (char c : text) {
    if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != ' ' && c != '-') return false;
  }
  return true;
}

// Whether a line's last word names a kind of street ("Main Street",
// "Amphitheatre Pkwy", "Hauptstrasse"), so that "NUMBER WORDS" is a street
// line, not "ZIP City".
bool EndsLikeAStreet(std::string_view line) {
  std::string last(line.substr(line.find_last_of(' ') + 1));
  for (char& c : last) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  while (!last.empty() && last.back() == '.') last.pop_back();
  static constexpr std::string_view kWords[] = {
      "street", "st", "road",    "rd",   "avenue",  "ave",  "av",        "lane",  "ln",
      "drive",  "dr", "way",     "pkwy", "parkway", "blvd", "boulevard", "court", "ct",
      "place",  "pl", "highway", "hwy",  "square",  "sq",   "terrace",   "close", "row"};
  for (std::string_view word : kWords) {
    if (last == word) return true;
  }
  for (std::string_view end : {"strasse",
                               "stra\xC3\x9F"
                               "e",
                               "weg", "gasse", "gade", "vej", "gatan", "v\xC3\xA4gen"}) {
    if (last.size() >= end.size() && last.compare(last.size() - end.size(), end.size(), end) == 0) {
      return true;
    }
  }
  return false;
}

// The lines of an address in one cell into the fields: true when its last
// line (or the one before a last line that names the country) is a city
// line.
bool FillOneCellAddress(Filler& fill, const std::vector<std::string>& lines,
                        std::string_view country) {
  for (size_t from_end = 1; from_end <= 2 && from_end < lines.size(); ++from_end) {
    CityLine parts;
    size_t at = lines.size() - from_end;
    if (!ReadCityLine(lines[at], parts)) continue;
    if (from_end == 2 && !country.empty()) return false;
    std::vector<std::string> street(lines.begin(), lines.begin() + static_cast<long>(at));
    fill.Put(RecordField::kAddress1, street.front());
    if (street.size() > 1) fill.Put(RecordField::kAddress2, Joined(street, 1, ", "));
    fill.Put(RecordField::kCity, parts.city);
    fill.Put(RecordField::kStateProv, parts.region);
    fill.Put(RecordField::kZipCode, parts.postal_code);
    fill.Put(RecordField::kCountry, from_end == 2 ? lines.back() : std::string(country));
    return true;
  }
  return false;
}

}  // namespace

std::string WholeValue(std::string_view utf8) {
  std::string valid;
  size_t pos = 0;
  while (pos < utf8.size()) {
    size_t start = pos;
    char32_t ch = 0;
    if (cp437::NextUtf8(utf8, pos, ch)) {
      valid.append(utf8.substr(start, pos - start));
    } else {
      valid += "\xEF\xBF\xBD";
    }
  }
  auto blank = [](char c) { return static_cast<uint8_t>(c) <= ' ' || c == 0x7F; };
  size_t start = 0, end = valid.size();
  while (start < end && blank(valid[start])) ++start;
  while (end > start && blank(valid[end - 1])) --end;
  return valid.substr(start, end - start);
}

bool ReadCityLine(std::string_view text, CityLine& parts) {
  std::string line = TrimBlanks(text);
  size_t comma = line.rfind(',');
  if (comma != std::string::npos) {
    // City, ST ZIP
    std::string city = TrimBlanks(std::string_view(line).substr(0, comma));
    std::string rest = TrimBlanks(std::string_view(line).substr(comma + 1));
    size_t blank = rest.find(' ');
    if (city.empty() || blank == std::string::npos) return false;
    std::string region = rest.substr(0, blank);
    std::string code = TrimBlanks(std::string_view(rest).substr(blank + 1));
    bool letters = !region.empty() && std::all_of(region.begin(), region.end(), [](char c) {
      return IsAsciiLetter(c) || c == '.';
    });
    if (!letters || !LooksLikePostalCode(code)) return false;
    parts = {city, region, code};
    return true;
  }
  // ZIP City
  size_t blank = line.find(' ');
  if (blank == std::string::npos) return false;
  std::string code = line.substr(0, blank);
  std::string city = TrimBlanks(std::string_view(line).substr(blank + 1));
  size_t digits = static_cast<size_t>(
      std::count_if(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }));
  if (city.empty() || digits < 3 || !LooksLikePostalCode(code) || HasDigit(city)) return false;
  if (EndsLikeAStreet(city)) return false;  // "1600 Amphitheatre Pkwy" is a street
  parts = {city, "", code};
  return true;
}

std::string IncomingText(std::string_view utf8, std::string_view field, ImportReport* report,
                         std::string_view where) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    size_t start = pos;
    char32_t ch = 0;
    cp437::Letter letter;
    // NextUtf8 moves pos past what it read. Malformed input becomes a question mark flagged as
    // transliterated, so it is reported like any other changed letter.
    if (cp437::NextUtf8(utf8, pos, ch)) {
      // CR LF is one line break, and one blank.
      if (ch == '\r' && pos < utf8.size() && utf8[pos] == '\n') continue;
      letter = cp437::FromUnicodeTransliterated(ch);
    } else {
      letter = {"?", true};
    }
    // Runs on the converted bytes, so a quote or control byte produced by the conversion is
    // replaced as well.
    for (char& c : letter.bytes) {
      auto b = static_cast<uint8_t>(c);
      if (c == '"') {
        c = '\'';
      } else if (b < 0x20 || b == 0x7F) {
        c = ' ';
      }
    }
    if (letter.transliterated && report) {
      std::string shown(utf8.substr(start, pos - start));
      // Malformed bytes would spoil the report's own text, so the first one is shown in hex: byte
      // 0xFF becomes \xFF. The cast through uint8_t prevents sign extension, which would print
      // more digits.
      if (!cp437::IsUtf8(shown)) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X",
                      static_cast<unsigned>(static_cast<uint8_t>(shown[0])));
        shown = hex;
      }
      report->Transliterated(where, field, shown, cp437::ToUtf8(letter.bytes));
    }
    out += letter.bytes;
  }
  return out;
}

void ContactToRecord(const Contact& contact, records::AddressRecord& record, ImportReport* report,
                     std::string_view where, records::SecondHalf* half) {
  Filler fill(record, half, report, where);
  for (int i = 0; i < records::kRecordFieldCount; ++i) {
    auto field = static_cast<RecordField>(i);
    const std::optional<std::string>& value = contact.Get(field);
    if (!value) continue;
    if (field == RecordField::kAddress1) {
      // A line break inside the street moves the rest to Address 2, and
      // with it what was not kept.
      std::vector<std::string> lines = Lines(*value);
      uint64_t beyond = contact.Beyond(field);
      if (lines.size() <= 1) {
        fill.Put(field, lines.empty() ? std::string() : lines.front(), beyond);
      } else {
        fill.Put(field, lines.front());
        std::string rest = Joined(lines, 1, ", ");
        const std::optional<std::string>& second = contact.Get(RecordField::kAddress2);
        if (second && !second->empty()) rest += ", " + *second;
        fill.Put(RecordField::kAddress2, rest, beyond + contact.Beyond(RecordField::kAddress2));
        ++i;  // Address 2 is done
      }
      continue;
    }
    if (field == RecordField::kAddress2 && value->find_first_of("\r\n") != std::string::npos) {
      // Lines of an address kept whole (see FillOneCellAddress): the field
      // has them one after another, the whole value one to a line.
      std::vector<std::string> lines = Lines(*value);
      fill.PutWhole(field, Joined(lines, 0, ", "), Joined(lines, 0, "\n"), contact.Beyond(field));
      continue;
    }
    // A number field given as the whole number beside its area code (our
    // own export writes it so): the part after the area code to the field,
    // the number as written as its whole value.
    bool whole_number = false;
    for (const PhoneSlot& slot : kPhoneSlots) {
      if (field != slot.number) continue;
      SplitPhone split = SplitPhoneNumber(*value);
      const std::optional<std::string>& area = contact.Get(slot.area);
      if (!split.area.empty() && area && TrimBlanks(*area) == split.area) {
        fill.PutPart(field, split.number);
        fill.SetWhole(field, *value);
        whole_number = true;
      }
    }
    if (whole_number) continue;
    fill.Put(field, *value, contact.Beyond(field));
  }

  if (!fill.Has(RecordField::kFirstName) && !fill.Has(RecordField::kLastName)) {
    std::string name = TrimBlanks(contact.full_name);
    const std::optional<std::string>& org = contact.Get(RecordField::kOrganization);
    if (!name.empty() && !(org && TrimBlanks(*org) == name)) {
      size_t blank = name.find_last_of(' ');
      if (blank == std::string::npos) {
        fill.Put(RecordField::kLastName, name, contact.full_name_beyond);
      } else {
        fill.Put(RecordField::kFirstName, TrimBlanks(name.substr(0, blank)));
        fill.Put(RecordField::kLastName, name.substr(blank + 1), contact.full_name_beyond);
      }
    }
  }

  bool address_given = false;
  for (RecordField f : {RecordField::kAddress1, RecordField::kAddress2, RecordField::kCity,
                        RecordField::kStateProv, RecordField::kCountry, RecordField::kZipCode}) {
    if (contact.Get(f)) address_given = true;
  }
  const PostalAddress* chosen = address_given ? nullptr : ChosenAddress(contact.addresses);
  if (chosen) {
    using A = PostalAddress;
    std::vector<std::string> lines = Lines(chosen->street);
    for (const std::string& line : Lines(chosen->street2)) lines.push_back(line);
    // What was not kept of the street goes with its last line.
    uint64_t street_beyond = chosen->beyond[A::kStreet] + chosen->beyond[A::kStreet2];
    bool one_cell = lines.size() > 1 && chosen->city.empty() && chosen->region.empty() &&
                    chosen->postal_code.empty();
    if (one_cell && FillOneCellAddress(fill, lines, chosen->country)) {
      // Its city line read.
    } else {
      if (!lines.empty()) {
        fill.Put(RecordField::kAddress1, lines.front(), lines.size() == 1 ? street_beyond : 0);
      }
      if (lines.size() > 1) {
        std::string rest = Joined(lines, 1, ", ");
        // An address in one cell whose city line cannot be read: its lines
        // are kept as they are.
        fill.PutWhole(RecordField::kAddress2, rest, one_cell ? Joined(lines, 1, "\n") : rest,
                      street_beyond);
      }
      fill.Put(RecordField::kCity, chosen->city, chosen->beyond[A::kCity]);
      fill.Put(RecordField::kStateProv, chosen->region, chosen->beyond[A::kRegion]);
      fill.Put(RecordField::kZipCode, chosen->postal_code, chosen->beyond[A::kPostalCode]);
      fill.Put(RecordField::kCountry, chosen->country, chosen->beyond[A::kCountry]);
    }
  }
  for (const PostalAddress& a : contact.addresses) {
    if (&a != chosen && !a.Empty()) fill.LeftOver(a.source, AddressText(a));
  }

  // Each telephone slot is free unless a part of it was given itself.
  auto free = [&](const PhoneSlot& slot) {
    return !contact.Get(slot.area) && !contact.Get(slot.number) && !fill.Has(slot.area) &&
           !fill.Has(slot.number);
  };
  auto put_phone = [&](const PhoneSlot& slot, const Phone& phone) {
    SplitPhone split = SplitPhoneNumber(phone.number);
    fill.PutPart(slot.area, split.area);
    fill.PutPart(slot.number, split.number, phone.beyond);
    // The number as written is the whole value of the number field (not of
    // the area code's): an international number, an extension, or parts
    // that were cut or transliterated.
    if (split.keep_whole || fill.Stored(slot.area) != split.area ||
        fill.Stored(slot.number) != split.number) {
      fill.SetWhole(slot.number, phone.number);
    }
  };
  std::vector<bool> used(contact.phones.size(), false);
  auto take = [&](const PhoneSlot& slot, std::initializer_list<PhoneKind> kinds) {
    for (PhoneKind kind : kinds) {
      for (size_t i = 0; i < contact.phones.size(); ++i) {
        const Phone& phone = contact.phones[i];
        if (used[i] || phone.kind != kind || (TrimBlanks(phone.number).empty() && !phone.beyond)) {
          continue;
        }
        if (!free(slot)) return;
        put_phone(slot, phone);
        used[i] = true;
        return;
      }
    }
  };
  take(kOffice, {PhoneKind::kWorkVoice});
  take(kHome, {PhoneKind::kHomeVoice});
  take(kFax, {PhoneKind::kWorkFax, PhoneKind::kHomeFax});
  take(kOffice, {PhoneKind::kOther});
  take(kHome, {PhoneKind::kOther});
  // The first mobile number is the half's; others are left over.
  for (size_t i = 0; i < contact.phones.size() && fill.Half(); ++i) {
    const Phone& phone = contact.phones[i];
    std::string number = WholeValue(phone.number);
    if (phone.kind != PhoneKind::kMobile || number.empty()) continue;
    std::string kept = FirstCharacters(number, records::kMobileCapacity);
    if (kept != number) fill.Cut("Mobile", number, kept);
    fill.Half()->mobile = kept;
    used[i] = true;
    break;
  }
  for (size_t i = 0; i < contact.phones.size(); ++i) {
    if (!used[i]) fill.LeftOver(contact.phones[i].source, contact.phones[i].number);
  }

  // The preferred e-mail address, else the first, is the half's.
  const Email* email = nullptr;
  for (const Email& e : contact.emails) {
    if (WholeValue(e.address).empty()) continue;
    if (!email || (e.preferred && !email->preferred)) email = &e;
  }
  if (email && fill.Half()) {
    std::string address = WholeValue(email->address);
    std::string kept = CutUtf8(address, records::kEmailCapacity);
    if (kept != address) fill.Cut("E-mail", address, kept);
    if (!records::EmailLooksValid(kept)) {
      fill.Note("e-mail address kept, though it is not of the form local@domain: \"" + kept + "\"");
    }
    fill.Half()->email = kept;
  }
  for (const Email& e : contact.emails) {
    if (&e != email || !fill.Half()) fill.NotUsed(e.source, WholeValue(e.address));
  }
  for (const auto& [name, value] : contact.left_over) fill.LeftOver(name, value);
  for (const auto& [name, value] : contact.not_used) fill.NotUsed(name, value);
}

}  // namespace exchange
