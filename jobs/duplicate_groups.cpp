// Finding groups: the three keys of every live record (name key, loose
// name key, e-mail address), sorted, and records that share any key joined
// into one group (a record equal to two others by different keys joins them
// all).
#include "jobs/duplicate_groups.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <utility>

#include "engine/data_file.h"
#include "platform/cp437.h"
#include "record_data/record_keys.h"
#include "store/record_writes.h"

namespace output {

namespace {

// The plain letters of CP437's accented ones from 80h to A5h (blank where
// the byte is no letter).
constexpr std::string_view kFolded[] = {
    "C", "U", "E", "A", "A", "A", "A", "C", "E", "E", "E", "I", "I", "I", "A", "A", "E", "AE", "AE",
    "O", "O", "O", "U", "U", "Y", "O", "U", "",  "",  "",  "",  "",  "A", "I", "O", "U", "N",  "N"};

// Bytes are CP437. Anything that is not a letter is dropped, so "O'Brien" and "OBRIEN" both give
// "OBRIEN", and text without letters gives an empty string.
std::string FoldedLetters(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Unsigned first: where char is signed, a byte from 80h up would be negative and miss the
    // ranges below.
    auto b = static_cast<uint8_t>(c);
    if (b >= 'a' && b <= 'z') {
      out += static_cast<char>(b - 32);
    } else if (b >= 'A' && b <= 'Z') {
      out += c;
    } else if (b >= 0x80 && b <= 0xA5) {
      // 81h (ü) takes entry 1, "U"; a blank entry adds nothing.
      out += kFolded[b - 0x80];
    } else if (b == 0xE1) {
      out += "SS";
    }
  }
  return out;
}

// Addresses compared without regard to case: the ASCII letters in capitals
// (the whole address, not the index's 40 bytes).
std::string EmailGroupKey(std::string_view email) {
  std::string key(email);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

// Returns the root that stands for i's group, the entry that is its own parent. On the way each
// visited entry is pointed at its grandparent, which shortens later walks: with 3→2→1→0, Find(3)
// sets parent[3] to 1, steps to 1 and ends at 0.
int Find(std::vector<int>& parent, int i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

}  // namespace

// Müller, Anna, 12345 gives MULLER, A and 12345 with a 01h byte between them; "Mueller" gives
// another key, since ü folds to a single U.
std::string LooseNameKey(const records::AddressRecord& record) {
  std::string last = FoldedLetters(record.LastName.View());
  std::string first = FoldedLetters(record.FirstName.View());
  std::string zip = records::UpperKey(records::KeepKeyChars(record.ZipCode.View()));
  // The folded names hold only A to Z, so the 01h bytes keep the end of one part from being read
  // as the start of the next. substr is valid on an empty first name and leaves that part empty.
  return last + '\x01' + first.substr(0, 1) + '\x01' + zip;
}

std::vector<std::vector<records::DataRef>> DuplicateGroups(store::ListFileSet& list) {
  struct Entry {
    records::DataRef ref;
    std::string name_key;
  };
  std::vector<Entry> entries;
  std::vector<std::pair<std::string, int>> name_keys, loose_keys, email_keys;
  records::RecordState state;
  // Slots are counted from 1. The one state buffer is refilled for each slot, so whatever must
  // outlive the turn is copied out of it.
  for (int32_t ref = 1; ref < engine::RecSlots(list.data); ++ref) {
    store::ReadRecord(list, ref, state);
    if (records::RecordStatus(state.record) != 0) continue;
    records::BuildKeys(state);
    // Keys carry the position in entries, not the ref: skipped records leave gaps in the refs,
    // while parent needs an index without gaps.
    int index = static_cast<int>(entries.size());
    entries.push_back({ref, state.keys.name.Str()});
    name_keys.emplace_back(state.keys.name.Str(), index);
    // A record without a last name has no loose key: organizations are
    // matched by their name keys alone.
    if (!state.record.LastName.Empty()) loose_keys.emplace_back(LooseNameKey(state.record), index);
    // Without this test all records that have no address would share the empty key and fall into
    // one group.
    if (!state.half.email.empty()) email_keys.emplace_back(EmailGroupKey(state.half.email), index);
  }
  std::vector<int> parent(entries.size());
  std::iota(parent.begin(), parent.end(), 0);
  // Sorting puts equal keys side by side, so comparing neighbours is enough. parent is shared by
  // the three passes: if entries 0 and 1 share a name key and 1 and 2 an address, the first pass
  // links 1 to 0, the last links 2 to 0, and all three form one group.
  for (auto* keys : {&name_keys, &loose_keys, &email_keys}) {
    std::sort(keys->begin(), keys->end());
    for (size_t i = 1; i < keys->size(); ++i) {
      if ((*keys)[i].first != (*keys)[i - 1].first) continue;
      // The roots are linked, not the entries themselves, so that everything already joined to
      // either one comes along.
      int a = Find(parent, (*keys)[i].second), b = Find(parent, (*keys)[i - 1].second);
      if (a != b) parent[a] = b;
    }
  }
  std::map<int, std::vector<int>> members;
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) members[Find(parent, i)].push_back(i);
  std::vector<std::vector<int>> groups;
  for (auto& [root, group] : members) {
    if (group.size() < 2) continue;
    // Members joined by a loose key or an address may differ in name key; the ref settles equal
    // names, which makes the order the same on every run.
    std::sort(group.begin(), group.end(), [&](int a, int b) {
      return std::tie(entries[a].name_key, entries[a].ref) <
             std::tie(entries[b].name_key, entries[b].ref);
    });
    groups.push_back(group);
  }
  // Relies on the members being sorted already, as front() must be each group's first by name;
  // groups under two were dropped, so it exists.
  std::sort(groups.begin(), groups.end(), [&](const auto& a, const auto& b) {
    return std::tie(entries[a.front()].name_key, entries[a.front()].ref) <
           std::tie(entries[b.front()].name_key, entries[b.front()].ref);
  });
  std::vector<std::vector<records::DataRef>> result;
  for (const auto& group : groups) {
    std::vector<records::DataRef> refs;
    for (int i : group) refs.push_back(entries[i].ref);
    result.push_back(std::move(refs));
  }
  return result;
}

std::string DuplicateLine(const records::AddressRecord& r) {
  std::string name = r.LastName.Str();
  if (!r.FirstName.Empty()) name += (name.empty() ? "" : ", ") + r.FirstName.Str();
  std::string place = r.City.Str();
  if (!r.ZipCode.Empty()) place += (place.empty() ? "" : " ") + r.ZipCode.Str();
  // The word is added only to a date that is there; otherwise the part would not be empty and
  // would be listed alone.
  std::string started = r.RecordStarted.Empty() ? "" : "started " + r.RecordStarted.Str();
  std::string line;
  for (const std::string& part : {name, r.Organization.Str(), r.Address1.Str(), place, started}) {
    if (part.empty()) continue;
    if (!line.empty()) line += "; ";
    line += part;
  }
  // The parts are joined as CP437 and converted once, at the end.
  return cp437::ToUtf8(line);
}

// Unlike the version above, this one converts nothing: the texts go into the line as WholeText and
// the second half give them.
std::string DuplicateLine(const records::AddressRecord& r, const records::SecondHalf& half) {
  using records::RecordField;
  auto text = [&](RecordField f) { return records::WholeText(r, half, f); };
  std::string name = text(RecordField::kLastName);
  const std::string first = text(RecordField::kFirstName);
  if (!first.empty()) name += (name.empty() ? "" : ", ") + first;
  std::string place = text(RecordField::kCity);
  const std::string zip = text(RecordField::kZipCode);
  if (!zip.empty()) place += (place.empty() ? "" : " ") + zip;
  const std::string start = text(RecordField::kRecordStarted);
  const std::string started = start.empty() ? "" : "started " + start;
  std::string line;
  for (const std::string& part : {name, text(RecordField::kOrganization),
                                  text(RecordField::kAddress1), place, half.email, started}) {
    if (part.empty()) continue;
    if (!line.empty()) line += "; ";
    line += part;
  }
  return line;
}

}  // namespace output
