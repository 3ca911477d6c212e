// The table's columns: size, packed size, ratio, method, date and time,
// CRC-32, "*" for an encrypted member, the name (shown as on the screen,
// with control characters as "?").
#include "pakout/listing.h"

#include <cinttypes>
#include <cstdio>

#include "pakout/member_name.h"
#include "pakout/methods.h"
#include "pakout/zip_records.h"

namespace pakout {
namespace {

// Nine bytes hold the eight zero-padded digits and the terminating null.
std::string Hex8(uint32_t v) {
  char text[9];
  std::snprintf(text, sizeof text, "%08" PRIx32, v);
  return text;
}

// Keeps running totals rather than the members, so End can write the sums however long the archive
// is.
class TextListing : public Listing {
 public:
  explicit TextListing(MessageOut& out) : out_(out) {
    out_.Line("      Size     Packed Ratio Method    Modified            CRC-32     Name");
    out_.Line("---------- ---------- ----- --------- ------------------- -------- - ----");
  }
  void Add(const ListedMember& m) override {
    std::string date = IsoDateTime(m.dos_date, m.dos_time);
    // Replaces the "T" of the ISO form. The year runs from 1980 to 2107, always four digits, so
    // the "T" always stands at index 10.
    date[10] = ' ';
    char line[128];
    std::snprintf(line, sizeof line, "%10" PRIu64 " %10" PRIu64 " %5s %-9s %s %s %c ", m.size,
                  m.packed, Ratio(m.size, m.packed).c_str(), MethodName(m.method), date.c_str(),
                  Hex8(m.crc32).c_str(), (m.flags & flag::kEncrypted) ? '*' : ' ');
    // The name is appended outside the fixed buffer, so its length cannot cut the line short.
    out_.Line(line + ShownName(m.name));
    size_ += m.size;
    packed_ += m.packed;
    ++count_;
  }
  void End() override {
    // The 42 spaces span the columns from method to the encryption mark with their separators; the
    // " %41s" below has the same width, so the member count starts under the names.
    out_.Line("---------- ---------- -----" + std::string(42, ' ') + "----");
    char line[128];
    std::snprintf(line, sizeof line, "%10" PRIu64 " %10" PRIu64 " %5s %41s%" PRIu64 " member%s",
                  size_, packed_, Ratio(size_, packed_).c_str(), "", count_,
                  count_ == 1 ? "" : "s");
    out_.Line(line);
  }

 private:
  MessageOut& out_;
  uint64_t size_ = 0;
  uint64_t packed_ = 0;
  uint64_t count_ = 0;
};

class JsonListing : public Listing {
 public:
  JsonListing(MessageOut& out, std::string_view archive) : out_(out) {
    out_.Line("{");
    out_.Line("  \"archive\": " + JsonString(archive) + ",");
    // The line stays open: the first Add ends it, or End closes it as "[]" when there are no
    // members.
    out_.Write("  \"members\": [");
  }
  void Add(const ListedMember& m) override {
    // The comma goes before each member but the first, because a member cannot know whether
    // another follows.
    out_.Line(first_ ? "" : ",");
    first_ = false;
    auto boolean = [](bool b) { return b ? "true" : "false"; };
    out_.Write("    {\"name\": " + JsonString(m.name) + ", \"size\": " + std::to_string(m.size) +
               ", \"packed\": " + std::to_string(m.packed) + ", \"method\": " +
               std::to_string(m.method) + ", \"method_name\": \"" + MethodName(m.method) +
               "\", \"modified\": \"" + IsoDateTime(m.dos_date, m.dos_time) + "\", \"crc32\": \"" +
               Hex8(m.crc32) + "\", \"encrypted\": " + boolean(m.flags & flag::kEncrypted) +
               ", \"directory\": " + boolean(m.directory) +
               ", \"offset\": " + std::to_string(m.offset) + "}");
  }
  void End() override {
    if (first_) {
      out_.Line("]");
    } else {
      out_.Line("");
      out_.Line("  ]");
    }
    out_.Line("}");
  }

 private:
  MessageOut& out_;
  bool first_ = true;
};

}  // namespace

// The listing keeps a reference to out, which must outlive it.
std::unique_ptr<Listing> MakeTextListing(MessageOut& out) {
  return std::make_unique<TextListing>(out);
}

std::unique_ptr<Listing> MakeJsonListing(MessageOut& out, std::string_view archive) {
  return std::make_unique<JsonListing>(out, archive);
}

// Only unpacks the bit fields and checks no ranges: 0x1A81 gives 1993-04-01, but a zero date word
// gives 1980-00-00. Seconds are stored halved.
std::string IsoDateTime(uint16_t dos_date, uint16_t dos_time) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", 1980 + (dos_date >> 9),
                (dos_date >> 5) & 15, dos_date & 31, dos_time >> 11, (dos_time >> 5) & 63,
                (dos_time & 31) * 2);
  return text;
}

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  size_t i = 0;
  while (i < text.size()) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    if (b < 0x80) {
      if (b == '"' || b == '\\') {
        json += '\\';
        json += static_cast<char>(b);
      } else if (b < 0x20 || b == 0x7F) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", b);
        json += escape;
      } else {
        json += static_cast<char>(b);
      }
      ++i;
      continue;
    }
    // A UTF-8 sequence, checked as ShownName checks it.
    int length = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? (b <= 0xEF ? 3 : 0) : b >= 0xC2 ? 2 : 0;
    char32_t value = length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
    // The length is checked against the text before any continuation byte is read.
    bool valid = length > 0 && i + static_cast<size_t>(length) <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      const uint8_t next = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
      valid = (next & 0xC0) == 0x80;
      value = value << 6 | (next & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 decodes to 0), surrogates (ED A0 80 is D800) and values
    // past 10FFFF.
    valid = valid && !(length == 3 && value < 0x800) && !(length == 4 && value < 0x10000) &&
            value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
    if (!valid) {
      json += "\\ufffd";
      ++i;
      continue;
    }
    json.append(text.substr(i, static_cast<size_t>(length)));
    i += static_cast<size_t>(length);
  }
  json += '"';
  return json;
}

std::string Ratio(uint64_t size, uint64_t packed) {
  // Also keeps the division below from dividing by zero.
  if (size == 0) return "0%";
  // Converted before subtracting, since the unsigned difference would wrap when packed exceeds
  // size.
  const long double saved = (static_cast<long double>(size) - static_cast<long double>(packed)) *
                            100 / static_cast<long double>(size);
  // The cast truncates toward zero, so the half is added away from zero: size 3, packed 5 gives
  // -66.67, then -67.17, then "-67%".
  return std::to_string(static_cast<long long>(saved < 0 ? saved - 0.5L : saved + 0.5L)) + "%";
}

}  // namespace pakout
