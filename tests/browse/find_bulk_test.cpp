// Searches over a list of 2,000 generated records, typed through the find
// screens: each must land where an independent computation says, that is on
// the first record, in the order of (key, DataRef), whose key is not less
// than the search key, or on the last record when every key is less.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "record_data/record_keys.h"
#include "tests/records/watched_console.h"

namespace {

using journey::SeedRecord;
using records::IndexOrder;
using watched::kEsc;
using watched::kTab;
using watched::PushScript;

// Exact duplicates count towards this total, and Seed must give back one DataRef for each of the
// records.
constexpr int kRecords = 2000;

// Draws all its values from one seeded engine, so the records and the searches made after them
// form a single sequence: adding, removing or moving a draw changes everything generated later.
class Generator {
 public:
  explicit Generator(uint32_t seed) : rng_(seed) {}

  // Answers 0 to n - 1. n must be above zero, since the remainder by zero is undefined; Prefix
  // returns early on an empty string for this reason.
  int Below(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }

  // Names from syllables, now and then with a hyphen, an apostrophe, a blank
  // or an accented letter (code page 437) inside.
  std::string Name(int max_len) {
    // The literal bounds 28, 7 and 4 used below are the sizes of these three tables and must
    // change with them.
    static const char* const kSyllables[] = {
        "al", "ber", "co", "dun", "el", "fox", "gra", "hil", "is", "jo", "ka", "lo", "mi",  "no",
        "pe", "qu",  "ri", "smi", "th", "ur",  "vo",  "wa",  "xe", "yo", "zu", "an", "ste", "mar"};
    static const char kAccents[] = {'\x81', '\x82', '\x84', '\x8A', '\x94', '\xA0', '\xA4'};
    static const char kMarks[] = {'-', '\'', ' ', '.'};
    std::string name;
    int parts = 1 + Below(3);
    for (int i = 0; i < parts; ++i) {
      if (i > 0 && Chance(15)) name += kMarks[Below(4)];
      if (Chance(10)) name += kAccents[Below(7)];
      name += kSyllables[Below(28)];
    }
    // Only an unaccented first letter is raised; a leading accented byte falls outside a to z and
    // stays as it is.
    if (name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    // A name has at most 14 characters (three syllables of 3, three accents, two marks), so only
    // the short limits of 5 and 6 ever cut. The cut may end just after a blank mark, which the
    // loop below removes.
    if (static_cast<int>(name.size()) > max_len) name.resize(max_len);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
  }
  std::string Digits(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + Below(10));
    return s;
  }
  std::string Zip() {
    switch (Below(5)) {
      case 0:
        return "";
      case 1: {
        std::string z = "L" + Digits(1) + "B " + Digits(1) + "P" + "B";
        return z;
      }
      case 2:
        return "15" + Digits(3) + "-" + Digits(4);
      default:
        // Cases 3 and 4 both come here, so about two fifths of the fresh records share 40 codes,
        // 15500 to 15539, and many searches must be decided by what follows the ZIP in the key.
        return std::to_string(15500 + Below(40));  // many records share a code
    }
  }
  std::string AreaCode() {
    static const char* const kCodes[] = {"", "", "814", "800", "412", "011-44-82", "312", "9"};
    return kCodes[Below(8)];
  }
  std::string Number() { return Chance(20) ? "" : Digits(3) + "-" + Digits(4); }
  std::string Mark() {
    // Below(8) leaves out the terminating zero. N stands three times, so it is drawn three times
    // in eight.
    static const char kMarkLetters[] = "ABNNNX19";
    return std::string(1, kMarkLetters[Below(8)]);
  }
  std::string Lower(std::string s) {
    // Each capital has an even chance of being lowered, which gives mixed case: "Baker" may stay
    // or become "baker". Accented bytes are left alone.
    for (char& c : s) {
      if (c >= 'A' && c <= 'Z' && Chance(50)) c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
  }
  std::string Prefix(const std::string& s) {
    if (s.empty()) return s;
    // Takes 1 to 6 characters, or fewer when s is shorter.
    std::string p = s.substr(0, 1 + Below(std::min<int>(6, static_cast<int>(s.size()))));
    while (!p.empty() && p.back() == ' ') p.pop_back();
    return p;
  }

 private:
  std::mt19937 rng_;
};

std::vector<SeedRecord> GenerateRecords(Generator& gen) {
  std::vector<SeedRecord> out;
  while (static_cast<int>(out.size()) < kRecords) {
    if (!out.empty() && gen.Chance(5)) {
      // A copy has the same key as its source in every order, so only the DataRef separates the
      // two; this is what tests that a search lands on the first of equal keys.
      out.push_back(out[gen.Below(static_cast<int>(out.size()))]);  // an exact duplicate
      continue;
    }
    SeedRecord r;
    r.last = gen.Chance(4) ? "" : gen.Name(25);
    r.first = gen.Chance(10) ? "" : gen.Name(25);
    // A record without a last name always gets an organization, so no record lacks both.
    r.organization = (r.last.empty() || gen.Chance(30)) ? gen.Name(40) + " Corp." : "";
    r.zip = gen.Zip();
    r.office_area = gen.AreaCode();
    r.office_number = gen.Number();
    r.home_area = gen.AreaCode();
    r.home_number = gen.Number();
    r.mark = gen.Mark();
    out.push_back(r);
  }
  return out;
}

// What a user types into a search screen; empty fields are left with TAB.
struct Search {
  IndexOrder order;
  // By name these are last name, first name and organization; by phone, area code and number, with
  // c unused; by mark or ZIP, that value and then last and first name.
  std::string a, b, c;  // the screen's fields in input order
};

// Needs keys already built by BuildKeys. Records and searches both pass through here, so the two
// sides are compared in the same form.
std::string OrderKey(const records::RecordState& s, IndexOrder order) {
  switch (order) {
    case IndexOrder::kName:
      return s.keys.name.Str();
    case IndexOrder::kOfficePhone:
      return s.keys.office_phone.Str();
    case IndexOrder::kHomePhone:
      return s.keys.home_phone.Str();
    case IndexOrder::kMark:
      return s.keys.mark.Str();
    case IndexOrder::kZip:
      return s.keys.zip.Str();
  }
  return {};
}

// The search key as the search builds it: the typed fields on an empty record.
std::string SearchKeyOf(const Search& s) {
  records::RecordState state;
  // Clearing first leaves the fields that were not typed empty when the key is built.
  records::ClearRecord(state.record);
  records::AddressRecord& r = state.record;
  switch (s.order) {
    case IndexOrder::kName:
      r.LastName.Assign(s.a), r.FirstName.Assign(s.b), r.Organization.Assign(s.c);
      break;
    case IndexOrder::kOfficePhone:
      r.OfficeAreaCode.Assign(s.a), r.OfficeNumber.Assign(s.b);
      break;
    case IndexOrder::kHomePhone:
      r.HomeAreaCode.Assign(s.a), r.HomeNumber.Assign(s.b);
      break;
    case IndexOrder::kMark:
      r.FileMark.Assign(s.a), r.LastName.Assign(s.b), r.FirstName.Assign(s.c);
      break;
    case IndexOrder::kZip:
      r.ZipCode.Assign(s.a), r.LastName.Assign(s.b), r.FirstName.Assign(s.c);
      break;
  }
  records::BuildKeys(state);
  return OrderKey(state, s.order);
}

// Each field cut to one less than its width, so that none fills up and moves
// on by itself, and without outer blanks, which leaving it would trim.
Search Normalized(Search s) {
  // The widths are those of the name screen, replaced below for the other orders. A full phone
  // number has 8 characters and its field is 8 wide, so "555-1234" is searched as "555-123".
  int widths[3] = {25, 25, 40};
  if (s.order == IndexOrder::kOfficePhone || s.order == IndexOrder::kHomePhone) {
    widths[0] = 10, widths[1] = 8;
  } else if (s.order == IndexOrder::kMark) {
    widths[0] = 2, widths[1] = 25, widths[2] = 25;  // the mark is one character
  } else if (s.order == IndexOrder::kZip) {
    widths[0] = 15, widths[1] = 25, widths[2] = 25;
  }
  std::string* fields[3] = {&s.a, &s.b, &s.c};
  for (int i = 0; i < 3; ++i) {
    std::string& f = *fields[i];
    // The cut comes before the trim, because it can leave a blank at the new end.
    if (static_cast<int>(f.size()) > widths[i] - 1) f.resize(widths[i] - 1);
    size_t first = f.find_first_not_of(' ');
    // A field of blanks only has no first non-blank and becomes empty.
    f = first == std::string::npos ? "" : f.substr(first, f.find_last_not_of(' ') - first + 1);
  }
  // An empty ZIP starts the search at once: nothing after it is typed.
  if (s.order == IndexOrder::kZip && s.a.empty()) s.b.clear(), s.c.clear();
  return s;
}

// The keys typed, from the main menu to the viewer's R.
std::string ScriptOf(const Search& s) {
  // Indexed by the numeric value of IndexOrder, as the sorted array in the test is; entry 0 only
  // fills the place before the first order.
  static const char kLetter[] = {0, 'N', 'O', 'H', 'F', 'Z'};
  std::string keys = std::string("F") + kLetter[static_cast<int>(s.order)];
  std::vector<std::string> fields = {s.a, s.b, s.c};
  // The phone searches type two fields, so the unused third is dropped.
  if (s.order == IndexOrder::kOfficePhone || s.order == IndexOrder::kHomePhone) fields.pop_back();
  // Fields after the last non-empty one are not visited: Esc ends the input.
  while (fields.size() > 1 && fields.back().empty()) fields.pop_back();
  // Last name "Baker" and first name "Tom" give F, N, Baker, TAB, Tom, Esc, R. Mark "A" with last
  // name "Ba" gives F, F, A, Ba, Esc, R, with no TAB after the mark; an empty mark would need one.
  for (size_t i = 0; i < fields.size(); ++i) {
    keys += fields[i];
    bool last = i + 1 == fields.size();
    // A one-character mark moves on by itself; every other field is left
    // with TAB, the last one with Esc.
    bool moves_on = s.order == IndexOrder::kMark && i == 0 && !fields[i].empty();
    // Tested before moves_on, so a mark typed alone is still followed by the Esc that ends the
    // input.
    if (last) {
      keys += kEsc;
    } else if (!moves_on) {
      keys += kTab;
    }
  }
  return keys + "R";
}

// Makes 180 searches: 40 by name, 30 by each phone, 40 by mark and 40 by ZIP. They mix values
// taken from records, whole or in part, with made-up values that need not match any record, and
// with empty input.
std::vector<Search> GenerateSearches(Generator& gen, const std::vector<SeedRecord>& recs) {
  std::vector<Search> out;
  auto any = [&]() -> const SeedRecord& { return recs[gen.Below(static_cast<int>(recs.size()))]; };
  for (int i = 0; i < 40; ++i) {
    const SeedRecord& r = any();
    switch (i % 8) {
      case 0:
        out.push_back({IndexOrder::kName, gen.Lower(gen.Prefix(r.last)), "", ""});
        break;
      case 1:
        out.push_back({IndexOrder::kName, r.last, r.first, ""});
        break;
      case 2:
        out.push_back({IndexOrder::kName, r.last, r.first, r.organization.substr(0, 20)});
        break;
      case 3:
        out.push_back({IndexOrder::kName, gen.Name(6), "", ""});
        break;
      case 4:
        out.push_back({IndexOrder::kName, "", "", ""});
        break;
      case 5:
        out.push_back({IndexOrder::kName, "Zzzz", "", ""});
        break;
      case 6:
        out.push_back({IndexOrder::kName, "", gen.Prefix(r.first), ""});
        break;
      default:
        out.push_back({IndexOrder::kName, gen.Prefix(r.last), "", gen.Prefix(r.organization)});
        break;
    }
  }
  for (IndexOrder order : {IndexOrder::kOfficePhone, IndexOrder::kHomePhone}) {
    for (int i = 0; i < 30; ++i) {
      const SeedRecord& r = any();
      const std::string& area = order == IndexOrder::kOfficePhone ? r.office_area : r.home_area;
      const std::string& number =
          order == IndexOrder::kOfficePhone ? r.office_number : r.home_number;
      switch (i % 5) {
        case 0:
          out.push_back({order, area, "", ""});
          break;
        case 1:
          out.push_back({order, area, number, ""});
          break;
        case 2:
          out.push_back({order, gen.Digits(1 + gen.Below(3)), "", ""});
          break;
        case 3:
          out.push_back({order, "", gen.Prefix(number), ""});
          break;
        default:
          // i is 4, 9, 14, 19, 24 or 29 here, so the even ones type 99999 and the odd ones leave
          // the screen empty.
          out.push_back({order, i % 2 ? "" : "99999", "", ""});
          break;
      }
    }
  }
  for (int i = 0; i < 40; ++i) {
    const SeedRecord& r = any();
    // C, Z and 0 are marks that no generated record has, and b and n are lower-case forms of marks
    // that some can have.
    static const char* const kMarks[] = {"", "A", "b", "n", "X", "1", "9", "C", "Z", "0"};
    std::string mark = kMarks[gen.Below(10)];
    switch (i % 4) {
      case 0:
        out.push_back({IndexOrder::kMark, mark, "", ""});
        break;
      case 1:
        out.push_back({IndexOrder::kMark, r.mark, gen.Prefix(r.last), ""});
        break;
      case 2:
        out.push_back({IndexOrder::kMark, r.mark, r.last.substr(0, 20), gen.Prefix(r.first)});
        break;
      default:
        out.push_back({IndexOrder::kMark, mark, gen.Name(5), ""});
        break;
    }
  }
  for (int i = 0; i < 40; ++i) {
    const SeedRecord& r = any();
    switch (i % 5) {
      case 0:
        out.push_back({IndexOrder::kZip, gen.Lower(gen.Prefix(r.zip)), "", ""});
        break;
      case 1:
        if (r.zip.empty()) {
          out.push_back({IndexOrder::kZip, "", "", ""});
        } else {
          out.push_back({IndexOrder::kZip, gen.Lower(r.zip), gen.Prefix(r.last), ""});
        }
        break;
      case 2:
        out.push_back({IndexOrder::kZip, "", "", ""});
        break;
      case 3:
        // Generated ZIPs are empty or begin with 1 or L, so this lies past them in either letter
        // case.
        out.push_back({IndexOrder::kZip, "zzz", "", ""});
        break;
      default:
        if (r.zip.empty()) {
          out.push_back({IndexOrder::kZip, gen.Digits(2), "", ""});
        } else {
          out.push_back({IndexOrder::kZip, r.zip, r.last.substr(0, 20), r.first.substr(0, 20)});
        }
        break;
    }
  }
  return out;
}

class FindBulkTest : public watched::WatchedJourney {};

TEST_F(FindBulkTest, EverySearchLandsWhereTheSortedKeysSay) {
  Start();
  Generator gen(19910305);
  std::vector<SeedRecord> recs = GenerateRecords(gen);
  std::vector<int32_t> refs = Seed(recs);
  // The loop below pairs refs[i] with recs[i], so a shorter list must stop the test here.
  ASSERT_EQ(refs.size(), static_cast<size_t>(kRecords));

  // Every order sorted by (key, DataRef), from the records themselves.
  std::vector<std::pair<std::string, int32_t>> sorted[6];
  for (size_t i = 0; i < recs.size(); ++i) {
    records::RecordState state;
    state.record = journey::MakeRecord(recs[i]);
    records::BuildKeys(state);
    for (IndexOrder order : {IndexOrder::kName, IndexOrder::kOfficePhone, IndexOrder::kHomePhone,
                             IndexOrder::kMark, IndexOrder::kZip}) {
      sorted[static_cast<int>(order)].emplace_back(OrderKey(state, order), refs[i]);
    }
  }
  // Pairs compare by key and then by DataRef, which puts duplicates in ascending DataRef order.
  for (auto& s : sorted) std::sort(s.begin(), s.end());

  std::vector<Search> searches = GenerateSearches(gen, recs);
  int beyond_seen = 0;
  for (const Search& typed : searches) {
    const Search s = Normalized(typed);
    const auto& order = sorted[static_cast<int>(s.order)];
    // DataRef 0 sorts before any record's, so the bound is the first record with an equal key.
    // With (A, 7), (B, 3), (B, 9), a search for B finds 3, while a search for C reaches the end
    // and expects the last record, 9.
    auto it = std::lower_bound(order.begin(), order.end(), std::make_pair(SearchKeyOf(s), 0));
    bool beyond = it == order.end();
    int32_t expected = beyond ? order.back().second : it->second;
    beyond_seen += beyond;

    // Emptied for each search, so that a pause recorded by an earlier one cannot answer the check
    // below.
    watched_->pauses.clear();
    watched_->screens.clear();
    PushScript(*console_, ScriptOf(s));
    // A failed pass ends the test, since the next script assumes it starts at the main menu.
    ASSERT_TRUE(Pass());
    std::string what = "order " + std::to_string(static_cast<int>(s.order)) + " typed [" + s.a +
                       "] [" + s.b + "] [" + s.c + "]";
    EXPECT_EQ(session_->record.current, expected) << what;
    // Checked both ways: the message must appear when every key is less than the search key, and
    // must not appear otherwise.
    EXPECT_EQ(watched_->Paused("BEYOND RECORD RANGE - GETTING LAST RECORD", 19), beyond) << what;
    // Keys left over would be read as the start of the next search's script.
    EXPECT_EQ(console_->PendingInput(), 0u) << what;
  }
  // Makes sure the searches included at least one past the last key; otherwise that path would go
  // untested unnoticed.
  EXPECT_GT(beyond_seen, 0);
  ExpectSound();
}

}  // namespace
