// The second half's rules that do not touch a file: whole values, the e-mail
// test and the e-mail key.
#include "record_data/second_half.h"

#include <algorithm>

#include "platform/cp437.h"

namespace records {

// One non-empty string anywhere is enough to make the half count as filled; a freshly built
// SecondHalf is empty.
bool SecondHalf::Empty() const {
  if (!email.empty() || !mobile.empty()) return false;
  for (const std::string& w : whole) {
    if (!w.empty()) return false;
  }
  return true;
}

std::string WholeText(const AddressRecord& record, const SecondHalf& half, RecordField field) {
  const std::string& whole = half.whole[static_cast<size_t>(field)];
  if (!whole.empty()) return whole;
  return cp437::ToUtf8(FieldText(record, field));
}

void KeepWholeValue(SecondHalf& half, RecordField field, std::string_view value,
                    std::string_view stored) {
  std::string& whole = half.whole[static_cast<size_t>(field)];
  // Compared in UTF-8 after converting the stored text back, so a cut value and a replaced letter
  // both show up as a difference. An exact match also drops a whole value left from earlier text,
  // which WholeText would otherwise go on returning.
  if (cp437::ToUtf8(stored) == value) {
    whole.clear();
  } else {
    whole.assign(value);
  }
}

bool EmailLooksValid(std::string_view email) {
  if (email.empty() || email.size() > kEmailCapacity) return false;
  for (char c : email) {
    // Without the unsigned cast, UTF-8 bytes from 0x80 up would be negative where char is signed
    // and be refused as blanks.
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
  }
  const size_t at = email.find('@');
  if (at == 0 || at == std::string_view::npos ||
      email.find('@', at + 1) != std::string_view::npos) {
    return false;
  }
  const std::string_view domain = email.substr(at + 1);
  const size_t dot = domain.find('.');
  // Only the domain's first dot is tested: "b.c" has it at 1 and passes (2 < 3), "b." fails (2 <
  // 2).
  return dot != std::string_view::npos && dot > 0 && dot + 1 < domain.size();
}

std::string EmailKey(std::string_view email) {
  std::string key(email.substr(0, std::min(email.size(), kEmailKeyLength)));
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

}  // namespace records
