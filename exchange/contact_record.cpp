// Mapping an entry onto the record's fields.
#include "exchange/contact_record.h"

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
  Filler(records::AddressRecord& record, ImportReport* report, std::string_view where)
      : record_(record), report_(report), where_(where) {}

  // beyond: characters of the value that its reader did not keep.
  void Put(RecordField field, std::string_view utf8, uint64_t beyond = 0) {
    StoreValue(record_, field, IncomingText(utf8, FieldName(field), report_, where_), report_,
               where_, true, beyond);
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
  ImportReport* report_;
  std::string_view where_;
};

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

}  // namespace

std::string IncomingText(std::string_view utf8, std::string_view field, ImportReport* report,
                         std::string_view where) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    size_t start = pos;
    char32_t ch = 0;
    cp437::Letter letter;
    if (cp437::NextUtf8(utf8, pos, ch)) {
      // CR LF is one line break, and one blank.
      if (ch == '\r' && pos < utf8.size() && utf8[pos] == '\n') continue;
      letter = cp437::FromUnicodeTransliterated(ch);
    } else {
      letter = {"?", true};
    }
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
                     std::string_view where) {
  Filler fill(record, report, where);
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
    if (!lines.empty()) {
      fill.Put(RecordField::kAddress1, lines.front(), lines.size() == 1 ? street_beyond : 0);
    }
    if (lines.size() > 1) fill.Put(RecordField::kAddress2, Joined(lines, 1, ", "), street_beyond);
    fill.Put(RecordField::kCity, chosen->city, chosen->beyond[A::kCity]);
    fill.Put(RecordField::kStateProv, chosen->region, chosen->beyond[A::kRegion]);
    fill.Put(RecordField::kZipCode, chosen->postal_code, chosen->beyond[A::kPostalCode]);
    fill.Put(RecordField::kCountry, chosen->country, chosen->beyond[A::kCountry]);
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
    fill.Put(slot.area, split.area);
    fill.Put(slot.number, split.number, phone.beyond);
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
  for (size_t i = 0; i < contact.phones.size(); ++i) {
    if (!used[i]) fill.LeftOver(contact.phones[i].source, contact.phones[i].number);
  }
  for (const auto& [name, value] : contact.left_over) fill.LeftOver(name, value);
  for (const auto& [name, value] : contact.not_used) fill.NotUsed(name, value);
}

}  // namespace exchange
