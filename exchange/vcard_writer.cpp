// Writing vCards. The record's address goes into one ADR, typed WORK when
// the record names an organization and HOME otherwise; its two lines are
// the street's two lines, which is how address books show them.
#include "exchange/vcard_writer.h"

#include "exchange/phone_split.h"

namespace exchange {

using records::RecordField;

namespace {

// A telephone value: a number may hold ";ext=", which is no separator
// here; only backslashes and line breaks are escaped.
std::string PhoneValue(std::string_view number) {
  std::string out;
  for (char c : number) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n' || c == '\r') {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

// Folded supplies the CR LF, so line comes without a line end and must already be escaped.
void AddLine(std::string& card, std::string_view line) {
  card += Folded(line);
}

}  // namespace

// For text values and for single components of N, ORG and ADR. It must run before the components
// are joined, or the ";" between them would be escaped too. Unescape undoes it on reading, except
// for the CRs dropped here.
std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case ',':
        out += "\\,";
        break;
      case ';':
        out += "\\;";
        break;
      case '\n':
        out += "\\n";
        break;
      // A CR LF pair thus gives one \n, the one its LF makes.
      case '\r':
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Widths are counted in bytes, without the line end. A line of 200 ASCII bytes goes out as 75,
// then a blank and 74, then a blank and 51.
std::string Folded(std::string_view line) {
  constexpr size_t kWidth = 75;
  std::string out;
  size_t width = kWidth;  // a continuation's blank counts in its 75
  while (line.size() > width) {
    // line[cut] is the first byte of the next piece, and it exists because the line is longer than
    // width. If a two-byte character sits at 74 and 75, line[75] is a continuation byte, so cut
    // drops to 74 and the character moves whole to the next piece.
    size_t cut = width;
    // Not inside a UTF-8 sequence: step back over continuation bytes.
    while (cut > 0 && (static_cast<uint8_t>(line[cut]) & 0xC0) == 0x80) --cut;
    out.append(line.substr(0, cut));
    out += "\r\n ";
    line.remove_prefix(cut);
    width = kWidth - 1;
  }
  out.append(line);
  out += "\r\n";
  return out;
}

std::string RecordToVcard(const records::AddressRecord& r, const records::SecondHalf& half) {
  auto t = [&](RecordField f) { return records::WholeText(r, half, f); };
  auto e = [&](RecordField f) { return Escape(t(f)); };
  std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
  std::string full = t(RecordField::kFirstName);
  if (!t(RecordField::kLastName).empty()) {
    full += (full.empty() ? "" : " ") + t(RecordField::kLastName);
  }
  // A record with no name goes under its organization; with neither, FN is written empty.
  if (full.empty()) full = t(RecordField::kOrganization);
  AddLine(card, "FN:" + Escape(full));
  // The empty third and fifth components are additional names and suffix. They hold the title in
  // fourth place, where CardToContact looks for it.
  AddLine(card, "N:" + e(RecordField::kLastName) + ";" + e(RecordField::kFirstName) + ";;" +
                    e(RecordField::kTitle) + ";");
  if (!t(RecordField::kOrganization).empty()) {
    AddLine(card, "ORG:" + e(RecordField::kOrganization));
  }
  if (!t(RecordField::kPosition).empty()) AddLine(card, "TITLE:" + e(RecordField::kPosition));
  // The break between the two lines is a plain LF here; Escape makes it \n inside the one street
  // component.
  std::string street = t(RecordField::kAddress1);
  if (!t(RecordField::kAddress2).empty()) street += "\n" + t(RecordField::kAddress2);
  bool address = !street.empty();
  for (RecordField f : {RecordField::kCity, RecordField::kStateProv, RecordField::kZipCode,
                        RecordField::kCountry}) {
    address |= !t(f).empty();
  }
  if (address) {
    std::string type = t(RecordField::kOrganization).empty() ? "HOME" : "WORK";
    // The PO box and extended address before the street stay empty.
    AddLine(card, "ADR;TYPE=" + type + ":;;" + Escape(street) + ";" + e(RecordField::kCity) + ";" +
                      e(RecordField::kStateProv) + ";" + e(RecordField::kZipCode) + ";" +
                      e(RecordField::kCountry));
  }
  struct Tel {
    std::string_view type;
    RecordField area, number;
  };
  constexpr Tel kTels[] = {{"WORK,VOICE", RecordField::kOfficeAreaCode, RecordField::kOfficeNumber},
                           {"HOME,VOICE", RecordField::kHomeAreaCode, RecordField::kHomeNumber},
                           {"WORK,FAX", RecordField::kFaxAreaCode, RecordField::kFaxNumber}};
  for (const Tel& tel : kTels) {
    if (t(tel.area).empty() && t(tel.number).empty()) continue;
    // A number field's whole value is the number as written, area and all.
    const std::string& whole = half.whole[static_cast<size_t>(tel.number)];
    // ParseHead splits "WORK,FAX" at the comma into two TYPE parameters, which CardToContact reads
    // back as a work fax.
    AddLine(card,
            "TEL;TYPE=" + std::string(tel.type) + ":" +
                PhoneValue(whole.empty() ? JoinPhoneNumber(t(tel.area), t(tel.number)) : whole));
  }
  if (!half.mobile.empty()) AddLine(card, "TEL;TYPE=CELL:" + PhoneValue(half.mobile));
  if (!half.email.empty()) AddLine(card, "EMAIL;TYPE=INTERNET:" + Escape(half.email));
  if (!t(RecordField::kRemarks).empty()) AddLine(card, "NOTE:" + e(RecordField::kRemarks));
  struct X {
    std::string_view name;
    RecordField field;
  };
  // The names must match kXFields in CardToContact, or an import lists these values as not used.
  constexpr X kXs[] = {{"X-POSTROLL-SALUTATION", RecordField::kSalutation},
                       {"X-POSTROLL-MARK", RecordField::kFileMark},
                       {"X-POSTROLL-STARTED", RecordField::kRecordStarted},
                       {"X-POSTROLL-REVISED", RecordField::kRecordRevised}};
  for (const X& x : kXs) {
    if (!t(x.field).empty()) AddLine(card, std::string(x.name) + ":" + e(x.field));
  }
  card += "END:VCARD\r\n";
  return card;
}

}  // namespace exchange
