// Key building. The name parts are filtered before they are cut, the mark
// and ZIP keys are cut before they are filtered, and the telephone keys carry
// the name parts unfiltered: stored indexes depend on exactly these rules.
#include "record_data/record_keys.h"

#include <algorithm>
#include <cstdint>

namespace records {
namespace {

// The first k characters of a field as stored.
std::string_view First(std::string_view text, size_t k) {
  return text.substr(0, std::min(k, text.size()));
}

bool IsKeyChar(char c) {
  auto b = static_cast<unsigned char>(c);
  return (b >= 0x30 && b <= 0x39) || (b >= 0x40 && b <= 0x5A) || (b >= 0x61 && b <= 0x7B);
}

char UpperChar(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A key under construction, in a buffer long enough for every field it is
// made of (so that building keys, as a reindex does for every record,
// reserves no memory). Each step is one of the text steps below.
class KeyText {
 public:
  void Add(std::string_view text) {
    for (char c : text) Put(c);
  }
  // KeepKeyChars(text), of which at most limit characters.
  void AddKept(std::string_view text, size_t limit = SIZE_MAX) {
    for (char c : text) {
      if (limit == 0) break;
      if (IsKeyChar(c)) {
        Put(c);
        --limit;
      }
    }
  }
  // PadRight from the place start: blanks up to start + n.
  void PadFrom(size_t start, size_t n) {
    while (size_ < start + n) Put(' ');
  }
  void Keep() {
    size_t kept = 0;
    for (size_t i = 0; i < size_; ++i) {
      if (IsKeyChar(chars_[i])) chars_[kept++] = chars_[i];
    }
    size_ = kept;
  }
  void Upper() {
    for (size_t i = 0; i < size_; ++i) chars_[i] = UpperChar(chars_[i]);
  }
  size_t Size() const { return size_; }
  std::string_view View() const { return std::string_view(chars_, size_); }

 private:
  void Put(char c) {
    if (size_ < sizeof chars_) chars_[size_++] = c;
  }
  char chars_[256];
  size_t size_ = 0;
};

// PadRight(KeepKeyChars(area), 10) + PadRight(KeepKeyChars(number), 8) + the
// first 10, 5 and 5 characters of last name, first name and organization,
// in capitals, padded to 38.
void PhoneKey(const AddressRecord& r, std::string_view area_code, std::string_view number,
              CountedString<38>& key) {
  KeyText k;
  k.AddKept(area_code);
  k.PadFrom(0, 10);
  const size_t at = k.Size();
  k.AddKept(number);
  k.PadFrom(at, 8);
  k.Add(First(r.LastName.View(), 10));
  k.Add(First(r.FirstName.View(), 5));
  k.Add(First(r.Organization.View(), 5));
  k.Upper();
  k.PadFrom(0, 38);
  key.Assign(k.View());
}

}  // namespace

std::string KeepKeyChars(std::string_view text) {
  std::string kept;
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if ((b >= 0x30 && b <= 0x39) || (b >= 0x40 && b <= 0x5A) || (b >= 0x61 && b <= 0x7B)) {
      kept.push_back(c);
    }
  }
  return kept;
}

std::string UpperKey(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string PadRight(std::string_view text, size_t n) {
  std::string padded(text);
  if (padded.size() < n) padded.append(n - padded.size(), ' ');
  return padded;
}

void BuildKeys(RecordState& state) {
  const AddressRecord& r = state.record;

  // Each name part filtered, then cut to 15 and padded to 15.
  KeyText name;
  name.AddKept(r.LastName.View(), 15);
  name.PadFrom(0, 15);
  name.AddKept(r.FirstName.View(), 15);
  name.PadFrom(15, 15);
  name.Add(First(r.Organization.View(), 10));
  name.Upper();
  state.keys.name.Assign(name.View());

  // Cut, then filtered: a missing mark counts as a blank, which the filter drops.
  KeyText mark;
  mark.Add(r.FileMark.Empty() ? std::string_view(" ") : r.FileMark.View());
  mark.Add(First(r.LastName.View(), 9));
  mark.Add(First(r.FirstName.View(), 5));
  mark.Add(First(r.Organization.View(), 5));
  mark.Keep();
  mark.Upper();
  state.keys.mark.Assign(mark.View());

  KeyText zip;
  zip.Add(r.ZipCode.View());
  zip.Add(First(r.LastName.View(), 5));
  zip.Add(First(r.FirstName.View(), 5));
  zip.Add(First(r.Organization.View(), 5));
  zip.Keep();
  zip.Upper();
  state.keys.zip.Assign(zip.View());

  PhoneKey(r, r.OfficeAreaCode.View(), r.OfficeNumber.View(), state.keys.office_phone);
  PhoneKey(r, r.HomeAreaCode.View(), r.HomeNumber.View(), state.keys.home_phone);
}

}  // namespace records
