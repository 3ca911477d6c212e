// The five keys of a record and their text steps: the O'Neil example byte for
// byte, the edge cases as one table, and random records against the keys
// the text steps give one after the other.
#include "record_data/record_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

std::string Blanks(size_t n) {
  return std::string(n, ' ');
}

// The home area code and number stay unset, so the home telephone key starts with 10 + 8 = 18
// blanks.
records::RecordState ONeil() {
  records::RecordState s;
  s.record.LastName.Assign("O'Neil");
  s.record.FirstName.Assign("Mary Ann");
  s.record.Organization.Assign("General Wheel Corp.");
  s.record.ZipCode.Assign("L9B 1PB");
  s.record.FileMark.Assign("X");
  s.record.OfficeAreaCode.Assign("814");
  s.record.OfficeNumber.Assign("623-0000");
  return s;
}

TEST(BuildKeysTest, TheONeilExample) {
  records::RecordState s = ONeil();
  records::BuildKeys(s);
  // Both names are filtered and padded to 15 places, then come the organization's first ten
  // characters, blank included: 15 + 15 + 10 = 40.
  EXPECT_EQ(s.keys.name.Str(), "ONEIL" + Blanks(10) + "MARYANN" + Blanks(8) + "GENERAL WH");
  EXPECT_EQ(s.keys.name.Length(), 40u);
  // Here the parts are cut before they are filtered: the first five characters of "Mary Ann" are
  // "Mary " with its blank, which then goes, leaving MARY and not MARYA.
  EXPECT_EQ(s.keys.mark.Str(), "XONEILMARYGENER");
  // The last name gives five characters here, "O'Nei", and loses the apostrophe afterwards: ONEI.
  EXPECT_EQ(s.keys.zip.Str(), "L9B1PBONEIMARYGENER");
  // Area code in 10 places, number in 8, then "O'Neil", "Mary " and "Gener" unfiltered, 16
  // characters; four blanks fill the 34 up to 38.
  EXPECT_EQ(s.keys.office_phone.Str(), "814" + Blanks(7) + "6230000 O'NEILMARY GENER" + Blanks(4));
  EXPECT_EQ(s.keys.home_phone.Str(), Blanks(18) + "O'NEILMARY GENER" + Blanks(4));
  EXPECT_EQ(s.keys.home_phone.Length(), 38u);
  // The record itself is not touched.
  EXPECT_EQ(s.record.LastName, "O'Neil");
}

// Every key buffer is overwritten, however long the keys before were.
TEST(BuildKeysTest, OverwritesEveryKeyBuffer) {
  records::RecordState s = ONeil();
  records::BuildKeys(s);
  records::ClearRecord(s.record);
  records::BuildKeys(s);
  // The name and telephone keys have padded parts, so an empty record still gives blanks. The mark
  // and ZIP keys are filtered as a whole and never padded, so they shrink to nothing.
  EXPECT_EQ(s.keys.name.Str(), Blanks(30));
  EXPECT_EQ(s.keys.mark.Str(), "");
  EXPECT_EQ(s.keys.zip.Str(), "");
  EXPECT_EQ(s.keys.office_phone.Str(), Blanks(38));
  EXPECT_EQ(s.keys.home_phone.Str(), Blanks(38));
}

struct KeyCase {
  const char* name;
  // The record's fields (office and home numbers share the office example).
  const char* last;
  const char* first;
  const char* org;
  const char* zip;
  const char* mark;
  const char* area;
  const char* number;
  // Expected keys; nullptr where the case says nothing about a key.
  const char* name_key;
  const char* mark_key;
  const char* zip_key;
  // Stands for the home key as well, because the test gives both telephones the same area code and
  // number.
  const char* office_key;
};

// Runs of blanks as literals, which the compiler joins to their neighbours, so that an expected
// key can be read part by part against its column widths.
#define B5 "     "
#define B10 B5 B5
#define B15 B10 B5
#define B20 B10 B10

// Whether a part is filtered or cut first shows in the results: "O'Neil-Smithson-Brown" is
// filtered to ONEILSMITHSONBROWN and then cut to the 15 letters ONEILSMITHSONBR. Where a literal
// is split after a hex escape, as between \x82 and ESPA, the split is needed: E is a hex digit and
// would be read as part of the escape.
const KeyCase kCases[] = {
    {"hyphen and blank vanish from the name", "Smith-Jones", "", "", "", "", "", "",
     "SMITHJONES" B5 B15, nullptr, nullptr, nullptr},
    {"the same name in capitals with a blank", "SMITH JONES", "", "", "", "", "", "",
     "SMITHJONES" B5 B15, nullptr, nullptr, nullptr},
    {"20-letter names give their first 15", "Abcdefghijklmnopqrst", "Uvwxyzabcdefghijklmn", "", "",
     "", "", "", "ABCDEFGHIJKLMNOUVWXYZABCDEFGHI", "ABCDEFGHIUVWXY", "ABCDEUVWXY", nullptr},
    {"names are filtered before they are cut", "O'Neil-Smithson-Brown", "", "", "", "", "", "",
     "ONEILSMITHSONBR" B15, nullptr, nullptr, nullptr},
    {"the apostrophe stays in the telephone keys only", "O'Neil", "", "", "", "", "", "",
     "ONEIL" B10 B15, "ONEIL", "ONEI",
     B10 "        "
         "O'NEIL" B10 "    "},
    {"AT&T Corp. in every key", "", "", "AT&T Corp.", "", "", "", "", B15 B15 "AT&T CORP.", "ATT",
     "ATT",
     B10 "        "
         "AT&T " B15},
    {"an empty mark leaves no blank", "Allen", "", "", "", "", "", "", nullptr, "ALLEN", nullptr,
     nullptr},
    {"mark N and Allen", "Allen", "Bob", "", "", "N", "", "", nullptr, "NALLENBOB", nullptr,
     nullptr},
    {"a mark holding a blank vanishes too", "Allen", "", "", "", " ", "", "", nullptr, "ALLEN",
     nullptr, nullptr},
    {"no name and no organization", "", "", "", "15522-01", "B", "814", "555-1212", B15 B15, "B",
     "1552201",
     "814"
     "       "
     "5551212 " B20},
    {"at sign and left brace survive, bar, right brace and tilde do not", "a@b{c|d}e~f", "", "", "",
     "", "", "", "A@B{CDEF" B5 "  " B15, "A@B{CDE", "A@B{C", nullptr},
    {"lower case becomes upper case everywhere", "smith", "jo", "acme", "l9b 1pb", "x", "",
     "mu4-1234", "SMITH" B10 "JO" B10 "   ACME", "XSMITHJOACME", "L9B1PBSMITHJOACME",
     B10 "MU41234 SMITHJOACME" B5 "    "},
    {"a short area code is padded to ten", "", "", "", "", "", "1", "2", nullptr, nullptr, nullptr,
     "1"
     "         "
     "2"
     "       " B20},
    {"code-page letters leave the filtered parts and stay in the others", "M\x81ller", "Jos\x82",
     "Espa\xA4ola", "", "", "", "",
     "MLLER" B10 "JOS" B10 "  "
     "ESPA\xA4OLA",
     "MLLERJOSESPA", "MLLEJOSESPA",
     B10 "        "
         "M\x81LLERJOS\x82"
         "ESPA\xA4" B5},
};

TEST(BuildKeysTest, EdgeCases) {
  for (const KeyCase& tc : kCases) {
    SCOPED_TRACE(tc.name);
    records::RecordState s;
    s.record.LastName.Assign(tc.last);
    s.record.FirstName.Assign(tc.first);
    s.record.Organization.Assign(tc.org);
    s.record.ZipCode.Assign(tc.zip);
    s.record.FileMark.Assign(tc.mark);
    s.record.OfficeAreaCode.Assign(tc.area);
    s.record.OfficeNumber.Assign(tc.number);
    s.record.HomeAreaCode.Assign(tc.area);
    s.record.HomeNumber.Assign(tc.number);
    records::BuildKeys(s);
    if (tc.name_key) {
      EXPECT_EQ(s.keys.name.Str(), tc.name_key);
    }
    if (tc.mark_key) {
      EXPECT_EQ(s.keys.mark.Str(), tc.mark_key);
    }
    if (tc.zip_key) {
      EXPECT_EQ(s.keys.zip.Str(), tc.zip_key);
    }
    if (tc.office_key) {
      EXPECT_EQ(s.keys.office_phone.Str(), tc.office_key);
      EXPECT_EQ(s.keys.home_phone, s.keys.office_phone);
    }
    // Checked for every case, also those with nullptr for the key: telephone keys have a fixed
    // length, while the name key has 30 places plus up to ten of the organization.
    EXPECT_EQ(s.keys.office_phone.Length(), 38u);
    EXPECT_GE(s.keys.name.Length(), 30u);
  }
}

TEST(KeyTextStepsTest, KeepUpperAndPad) {
  // Every byte: the kept ones are 30h-39h, 40h-5Ah and 61h-7Bh.
  std::string all;
  // The counter is an int because a char could not reach 256 to end the loop.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  // In byte order, as the filter keeps the order of its input. The at sign is the byte just before
  // A and the left brace the one just after z, so both fall inside the kept ranges.
  std::string kept = "0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz{";
  EXPECT_EQ(records::KeepKeyChars(all), kept);
  EXPECT_EQ(records::KeepKeyChars("O'Neil, Jr."), "ONeilJr");

  std::string upper = all;
  for (char& c : upper) {
    // Upper case lies 32 below lower case: 'a' is 61h and 'A' 41h. Spelled out so that the
    // expected text depends on no locale.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  EXPECT_EQ(records::UpperKey(all), upper);
  EXPECT_EQ(records::UpperKey("\x82\x81\xA4{"), "\x82\x81\xA4{");  // no folding beyond a-z

  EXPECT_EQ(records::PadRight("ab", 5), "ab   ");
  // PadRight only lengthens; text already longer than the width comes back whole. A key part with
  // a fixed width must therefore be cut separately.
  EXPECT_EQ(records::PadRight("abcdef", 3), "abcdef");
  EXPECT_EQ(records::PadRight("", 2), "  ");
}

// The keys as the text steps define them, one step after the other: what
// BuildKeys (which builds them in one buffer) must give for any record.
records::RecordKeys KeysByTheSteps(const records::AddressRecord& r) {
  using records::KeepKeyChars, records::PadRight, records::UpperKey;
  // Takes at most k characters, fewer if the text is shorter. The result is a view into text, so
  // it has to be used while that text still lives.
  auto first = [](std::string_view text, size_t k) {
    return text.substr(0, std::min(k, text.size()));
  };
  records::RecordKeys keys;
  // Filter, cut, pad, in this order: cutting first would let dropped characters use up some of the
  // 15 places.
  std::string name = PadRight(first(KeepKeyChars(r.LastName.View()), 15), 15);
  name += PadRight(first(KeepKeyChars(r.FirstName.View()), 15), 15);
  name += first(r.Organization.View(), 10);
  keys.name.Assign(UpperKey(name));
  // The blank standing in for an empty mark is removed by the filter below, so the key then starts
  // with the last name.
  std::string mark = r.FileMark.Empty() ? std::string(" ") : r.FileMark.Str();
  // Cut first, filtered after: of "O'Neil-Smithson" the nine characters "O'Neil-Sm" are taken, and
  // seven, ONEILSM, remain.
  mark += std::string(first(r.LastName.View(), 9)) + std::string(first(r.FirstName.View(), 5)) +
          std::string(first(r.Organization.View(), 5));
  keys.mark.Assign(UpperKey(KeepKeyChars(mark)));
  // The ZIP code goes in at full length and without padding, so where the last name begins depends
  // on how many of its characters survive.
  std::string zip = r.ZipCode.Str() + std::string(first(r.LastName.View(), 5)) +
                    std::string(first(r.FirstName.View(), 5)) +
                    std::string(first(r.Organization.View(), 5));
  keys.zip.Assign(UpperKey(KeepKeyChars(zip)));
  auto phone = [&](std::string_view area, std::string_view number) {
    // Only the area code and number are filtered and held to columns; the name parts follow as
    // typed, one right after the other. At most 10 + 8 + 10 + 5 + 5 = 38 places are filled, and
    // the final padding makes up for short names.
    std::string key = PadRight(KeepKeyChars(area), 10) + PadRight(KeepKeyChars(number), 8);
    key += std::string(first(r.LastName.View(), 10)) + std::string(first(r.FirstName.View(), 5)) +
           std::string(first(r.Organization.View(), 5));
    return PadRight(UpperKey(key), 38);
  };
  keys.office_phone.Assign(phone(r.OfficeAreaCode.View(), r.OfficeNumber.View()));
  keys.home_phone.Assign(phone(r.HomeAreaCode.View(), r.HomeNumber.View()));
  return keys;
}

TEST(BuildKeysTest, RandomRecordsGiveTheKeysOfTheTextSteps) {
  // A fixed seed gives the same records on every run, so the index printed with a failure leads
  // back to the same record.
  std::mt19937 rng(20261221);
  // Letters of both cases, digits, blanks, punctuation, accented letters.
  const std::string alphabet = "aZ09 '-.,@{|\x82\x8E\xA4";
  auto text = [&](size_t capacity) {
    // The length runs from 0 to the capacity, both included, so empty and completely filled fields
    // come up too.
    std::string t(rng() % (capacity + 1), ' ');
    for (char& c : t) c = alphabet[rng() % alphabet.size()];
    return t;
  };
  for (int i = 0; i < 20000; ++i) {
    records::RecordState s;
    records::AddressRecord& r = s.record;
    // Names of up to 25 characters and organizations of up to 40 are longer than any key takes of
    // them, so the cuts are exercised as well as the padding.
    r.LastName.Assign(text(25));
    r.FirstName.Assign(text(25));
    r.Organization.Assign(text(40));
    r.ZipCode.Assign(text(15));
    r.FileMark.Assign(text(1));
    r.OfficeAreaCode.Assign(text(10));
    r.OfficeNumber.Assign(text(8));
    r.HomeAreaCode.Assign(text(10));
    r.HomeNumber.Assign(text(8));
    records::BuildKeys(s);
    const records::RecordKeys want = KeysByTheSteps(r);
    // ASSERT ends the test at the first record that differs, where EXPECT could report thousands.
    ASSERT_EQ(s.keys.name.Str(), want.name.Str()) << i;
    ASSERT_EQ(s.keys.mark.Str(), want.mark.Str()) << i;
    ASSERT_EQ(s.keys.zip.Str(), want.zip.Str()) << i;
    ASSERT_EQ(s.keys.office_phone.Str(), want.office_phone.Str()) << i;
    ASSERT_EQ(s.keys.home_phone.Str(), want.home_phone.Str()) << i;
  }
}

}  // namespace
