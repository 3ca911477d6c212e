// vCards of versions 2.1, 3.0 and 4.0, several to a file, in UTF-8 or
// UTF-16 (utf8_text.h) with any line ends: folded lines unfolded,
// quoted-printable values (with their soft line breaks) decoded, the
// CHARSET parameter honoured, escapes undone, and each card read into an
// address-book entry. Lines are read as the bytes arrive and a value keeps
// only its first bytes (kept_value.h), so that a card of any size takes
// little memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/contact.h"
#include "exchange/kept_value.h"
#include "exchange/utf8_text.h"

namespace exchange {

struct VcardProperty {
  std::string name;  // in capitals, without its group ("item1.TEL" is TEL)
  // Parameters in capitals: TYPE=WORK,VOICE and the bare WORK of version
  // 2.1 both give ("TYPE", "WORK") ...; values lose their quotes.
  std::vector<std::pair<std::string, std::string>> params;
  std::string value;  // UTF-8, decoded, escapes still in place
  // Characters of the value past the part kept (KeptValue::Beyond); in a
  // structured value they belong to its last component kept.
  uint64_t beyond = 0;
  bool HasType(std::string_view type) const;  // any case
};

class VcardReader {
 public:
  // Fills buffer with up to size bytes; 0 at the end of the file.
  using Source = std::function<size_t(char* buffer, size_t size)>;
  // A card keeps no more properties than this; the rest are counted.
  static constexpr size_t kMostProperties = 1024;
  explicit VcardReader(Source source) : text_(std::move(source)) {}

  // The properties of the next card; false when no card is left. Text
  // outside cards, and the cards nested in a card, are passed over.
  bool NextCard(std::vector<VcardProperty>& card);
  int64_t CardNumber() const { return cards_; }
  // The properties of the last card past kMostProperties, passed over.
  int64_t PropertiesPassedOver() const { return passed_over_; }

 private:
  bool NextProperty(VcardProperty& property);
  bool ReadPhysicalLine();
  void BeginPhysicalLine(int first);
  void Take(char c);
  void Decode(char c);
  void StartLine();
  void FinishLine();

  Utf8Text text_;
  std::string buffer_;
  size_t pos_ = 0;
  bool ended_ = false;
  int crs_ = 0;  // CRs that ended the last line, the LF that may follow them unseen
  int64_t cards_ = 0;
  int64_t passed_over_ = 0;

  // The logical line being read: its name and parameters up to the first
  // colon outside quotes, then its value as it is decoded.
  bool line_open_ = false;
  bool in_value_ = false;
  bool head_quoted_ = false;
  bool skip_first_ = false;  // the blank that folds a line onto the one before
  std::string head_;
  VcardProperty property_;  // the name and parameters, once the colon has come
  std::string charset_;
  bool decode_quoted_printable_ = false;
  bool soft_breaks_ = false;    // the head names QUOTED-PRINTABLE: a line ending in "=" goes on
  bool held_equals_ = false;    // a "=" that may end the physical line
  std::string quoted_pending_;  // "=" or "=X" waiting for its hex digits
  KeptValue value_;
  bool have_ready_ = false;
  VcardProperty ready_;  // a logical line read whole
};

// Reads one content line ("NAME;PARAM=V:value") into a property: false when
// it has no colon.
bool ParseContentLine(std::string_view line, VcardProperty& property);

// The components of a structured value (N, ADR, ORG) split at each
// unescaped ";", each with its escapes undone.
std::vector<std::string> Components(std::string_view value);
// A text value with its escapes undone: \n and \N a line break, \, \; \\ the
// character itself.
std::string Unescape(std::string_view value);

// The card as an address-book entry: N, FN, ORG, TITLE, ADR, TEL (CELL a
// mobile; a tel: URI's ";ext=" kept with the number), EMAIL (PREF or pref=1
// marks the preferred one), NOTE and
// the X-POSTROLL- properties; every other property's value is listed as not
// used, save those that only describe the card (VERSION, PRODID, UID, REV,
// KIND, LABEL).
Contact CardToContact(const std::vector<VcardProperty>& card);

}  // namespace exchange
