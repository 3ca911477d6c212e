// Key building. The name parts are filtered before they are cut, the mark
// and ZIP keys are cut before they are filtered, and the telephone keys carry
// the name parts unfiltered: stored indexes depend on exactly these rules.
#include "records/record_keys.h"

#include <algorithm>

namespace records {
namespace {

// The first k characters of a field as stored.
std::string_view First(std::string_view text, size_t k) {
  return text.substr(0, std::min(k, text.size()));
}

std::string PhoneKey(const AddressRecord& r, std::string_view area_code, std::string_view number) {
  std::string key = PadRight(KeepKeyChars(area_code), 10);
  key += PadRight(KeepKeyChars(number), 8);
  key += First(r.LastName.View(), 10);
  key += First(r.FirstName.View(), 5);
  key += First(r.Organization.View(), 5);
  return PadRight(UpperKey(key), 38);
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

  std::string name = PadRight(First(KeepKeyChars(r.LastName.View()), 15), 15);
  name += PadRight(First(KeepKeyChars(r.FirstName.View()), 15), 15);
  name += First(r.Organization.View(), 10);
  state.keys.name.Assign(UpperKey(name));

  std::string mark = r.FileMark.Empty() ? std::string(" ") : r.FileMark.Str();
  mark += First(r.LastName.View(), 9);
  mark += First(r.FirstName.View(), 5);
  mark += First(r.Organization.View(), 5);
  state.keys.mark.Assign(UpperKey(KeepKeyChars(mark)));

  std::string zip = r.ZipCode.Str();
  zip += First(r.LastName.View(), 5);
  zip += First(r.FirstName.View(), 5);
  zip += First(r.Organization.View(), 5);
  state.keys.zip.Assign(UpperKey(KeepKeyChars(zip)));

  state.keys.office_phone.Assign(PhoneKey(r, r.OfficeAreaCode.View(), r.OfficeNumber.View()));
  state.keys.home_phone.Assign(PhoneKey(r, r.HomeAreaCode.View(), r.HomeNumber.View()));
}

}  // namespace records
