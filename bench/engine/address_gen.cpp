// The benchmark's address generator and key builder. Names come from lists
// of common names (so that many records share a last name, as in a real
// list); ZIP codes are mostly five digits, some ZIP+4 and Canadian postal
// codes; about a third of the records have no home telephone.
#include "address_gen.h"

#include <cstring>
#include <string_view>

namespace bench {
namespace {

// Pick indexes this array with a number below its length, so adding, removing or moving a name
// changes the records and search prefixes drawn from it. Names with a space, period, hyphen or
// apostrophe exercise KeepKeyChars: "van der Berg" becomes "VANDERBERG" in the name key.
constexpr std::string_view kLastNames[] = {
    "Smith",    "Johnson",   "Williams",   "Brown",       "Jones",    "Garcia",       "Miller",
    "Davis",    "Rodriguez", "Martinez",   "Hernandez",   "Lopez",    "Gonzalez",     "Wilson",
    "Anderson", "Thomas",    "Taylor",     "Moore",       "Jackson",  "Martin",       "Lee",
    "Perez",    "Thompson",  "White",      "Harris",      "Sanchez",  "Clark",        "Ramirez",
    "Lewis",    "Robinson",  "Walker",     "Young",       "Allen",    "King",         "Wright",
    "Scott",    "Torres",    "Nguyen",     "Hill",        "Flores",   "Green",        "Adams",
    "Nelson",   "Baker",     "Hall",       "Rivera",      "Campbell", "Mitchell",     "Carter",
    "Roberts",  "Gomez",     "Phillips",   "Evans",       "Turner",   "Diaz",         "Parker",
    "Cruz",     "Edwards",   "Collins",    "Reyes",       "Stewart",  "Morris",       "Morales",
    "Murphy",   "Cook",      "Rogers",     "Gutierrez",   "Ortiz",    "Morgan",       "Cooper",
    "Peterson", "Bailey",    "Reed",       "Kelly",       "Howard",   "Ramos",        "Kim",
    "Cox",      "Ward",      "Richardson", "Watson",      "Brooks",   "Chavez",       "Wood",
    "James",    "Bennett",   "Gray",       "Mendoza",     "Ruiz",     "Hughes",       "Price",
    "Alvarez",  "Castillo",  "Sanders",    "Patel",       "Myers",    "Long",         "Ross",
    "Foster",   "Jimenez",   "O'Neil",     "Smith-Jones", "McDonald", "van der Berg", "St. John",
    "DeLuca",   "Kowalski",  "Novak",      "Schmidt",     "Fischer",  "Weber",        "Meyer",
    "Wagner",   "Becker",    "Schulz",     "Hoffmann",    "Koch",     "Richter",      "Klein",
    "Wolf",     "Neumann",   "Schwarz",    "Zimmermann",  "Braun",    "Hartmann",     "Lange",
};

constexpr std::string_view kFirstNames[] = {
    "James",   "Mary",      "Robert",   "Patricia",  "John",    "Jennifer", "Michael",  "Linda",
    "David",   "Elizabeth", "William",  "Barbara",   "Richard", "Susan",    "Joseph",   "Jessica",
    "Thomas",  "Sarah",     "Charles",  "Karen",     "Daniel",  "Lisa",     "Matthew",  "Nancy",
    "Anthony", "Betty",     "Mark",     "Margaret",  "Donald",  "Sandra",   "Steven",   "Ashley",
    "Paul",    "Kimberly",  "Andrew",   "Emily",     "Joshua",  "Donna",    "Kenneth",  "Michelle",
    "Kevin",   "Carol",     "Brian",    "Amanda",    "George",  "Dorothy",  "Timothy",  "Melissa",
    "Ronald",  "Deborah",   "Edward",   "Stephanie", "Jason",   "Rebecca",  "Jeffrey",  "Sharon",
    "Ryan",    "Laura",     "Jacob",    "Cynthia",   "Gary",    "Kathleen", "Nicholas", "Amy",
    "Eric",    "Angela",    "Jonathan", "Shirley",   "Stephen", "Anna",     "Larry",    "Brenda",
    "Justin",  "Pamela",    "Scott",    "Emma",      "Brandon", "Nicole",   "Mary Ann", "Jean-Luc",
};

constexpr std::string_view kOrgWords[] = {
    "General", "Acme",     "United", "Pacific",   "Atlantic", "Northern", "Summit",  "Pioneer",
    "Liberty", "Keystone", "Harbor", "Evergreen", "Frontier", "Heritage", "Premier", "Metro",
};
constexpr std::string_view kOrgKinds[] = {
    "Wheel Corp.", "Insurance", "Hardware", "Bank",  "Foods Inc.", "Printing", "Motors",
    "Supply Co.",  "Dental",    "Realty",   "Press", "Church",     "School",   "Clinic",
};
constexpr std::string_view kStreets[] = {
    "Main St.", "Oak Ave.", "Maple Dr.", "Cedar Ln.", "Elm St.",      "Washington Blvd.",
    "Lake Rd.", "Hill St.", "Park Ave.", "Pine St.",  "Sunset Blvd.", "River Rd.",
};

struct City {
  std::string_view name;
  std::string_view state;
  // Held as an int, so Boston's 021 is written 21 and MakeRecord puts the zero back. That handles
  // one lost zero only, so values must lie between 10 and 999.
  int zip_low;  // first three ZIP digits
  int area;     // a telephone area code of the place
};
constexpr City kCities[] = {
    {"Erie", "PA", 165, 814},       {"Pittsburgh", "PA", 152, 412}, {"Boston", "MA", 21, 617},
    {"Chicago", "IL", 606, 312},    {"Houston", "TX", 770, 713},    {"Phoenix", "AZ", 850, 602},
    {"Denver", "CO", 802, 303},     {"Seattle", "WA", 981, 206},    {"Atlanta", "GA", 303, 404},
    {"Miami", "FL", 331, 305},      {"Portland", "OR", 972, 503},   {"Columbus", "OH", 432, 614},
    {"Nashville", "TN", 372, 615},  {"Omaha", "NE", 681, 402},      {"Buffalo", "NY", 142, 716},
    {"Sacramento", "CA", 958, 916}, {"Madison", "WI", 537, 608},    {"Tulsa", "OK", 741, 918},
};

// The list length N is deduced from the array, so a longer list needs no change here. One number
// is drawn per call, and the view returned points at static text that outlives the record.
template <size_t N>
std::string_view Pick(Random& r, const std::string_view (&list)[N]) {
  return list[r.Below(N)];
}

// Draws one number per digit, so leading zeros are kept: a count of 4 can give "0072".
std::string Digits(Random& r, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>('0' + r.Below(10));
  return s;
}

// A field is a length byte followed by up to capacity characters, so it takes capacity + 1 bytes
// of the record. Longer text is cut. Bytes after the text are not cleared, which is why MakeRecord
// zeroes the record first. The capacity must fit the length byte, so at most 255.
void SetField(Record& rec, int offset, int capacity, std::string_view text) {
  const size_t n = text.size() < static_cast<size_t>(capacity) ? text.size() : capacity;
  rec[offset] = static_cast<uint8_t>(n);
  std::memcpy(&rec[offset + 1], text.data(), n);
}

// The stored length is held to the capacity, so a wrong length byte cannot carry the view into the
// next field. The view points into rec and is good only while that record exists unchanged.
std::string_view Field(const Record& rec, int offset, int capacity) {
  const size_t n = rec[offset] < capacity ? rec[offset] : capacity;
  return std::string_view(reinterpret_cast<const char*>(&rec[offset + 1]), n);
}

// Field offsets and capacities of the record layout.
constexpr int kFirst = 4, kLast = 30, kOrg = 139, kAddr1 = 180, kCity = 262, kState = 288,
              kCountry = 314, kZip = 340, kOffArea = 356, kOffNum = 367, kHomeArea = 376,
              kHomeNum = 387, kStarted = 416, kMark = 495;

// Besides digits and letters the ranges let '@' and '{' through, the characters just before 'A'
// and just after 'z'. Spaces, hyphens, periods, apostrophes and bytes from 128 up are dropped; the
// cast to uint8_t keeps those high bytes from comparing as negative.
std::string KeepKeyChars(std::string_view s) {
  std::string out;
  for (char c : s) {
    auto b = static_cast<uint8_t>(c);
    if ((b >= '0' && b <= '9') || (b >= '@' && b <= 'Z') || (b >= 'a' && b <= '{')) out += c;
  }
  return out;
}
// Changes a to z only, independent of the locale; '{' stays as it is.
std::string UpperKey(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}
// Only lengthens: a string already longer than n comes back whole, so callers that need a fixed
// width must cut with First before padding.
std::string PadRight(std::string s, size_t n) {
  if (s.size() < n) s.append(n - s.size(), ' ');
  return s;
}
std::string First(std::string_view s, size_t n) {
  return std::string(s.substr(0, n));
}

// Area and number get fixed widths of 10 and 8, so keys sort by telephone first. "555-1234"
// becomes "5551234" and one space. The names follow unfiltered and without padding between them,
// so Lee, Mary gives "LEEMARY". At most 10 + 8 + 10 + 5 + 5 = 38 characters result, the key length
// in kKeyLens. A record without a telephone starts with 18 spaces and sorts ahead of the numbered
// ones.
std::string PhoneKey(std::string_view area, std::string_view number, std::string_view last,
                     std::string_view first, std::string_view org) {
  std::string key = PadRight(KeepKeyChars(area), 10) + PadRight(KeepKeyChars(number), 8) +
                    First(last, 10) + First(first, 5) + First(org, 5);
  return PadRight(UpperKey(key), 38);
}

}  // namespace

void MakeRecord(uint64_t n, Record& rec) {
  // Each record has a generator of its own, seeded from n, so records can be made in any order.
  // Within a record the draws form one sequence: an added or removed Below call changes the fields
  // drawn after it.
  Random r(0x5EED0000ull + n * 7919);
  // Fields not set below thus read as empty. Bytes 0 to 3 belong to no field and stay zero, and
  // the rebuild on our engine counts on that to tell live records from deleted slots.
  rec.fill(0);
  const std::string_view last = Pick(r, kLastNames);
  const std::string_view first = Pick(r, kFirstNames);
  const City& city = kCities[r.Below(std::size(kCities))];
  SetField(rec, kFirst, 25, first);
  SetField(rec, kLast, 25, last);
  // Two records in three get an organization; the rest keep a zero length byte and add nothing to
  // their keys.
  if (r.Below(3) != 0) {
    SetField(rec, kOrg, 40,
             std::string(Pick(r, kOrgWords)) + " " + std::string(Pick(r, kOrgKinds)));
  }
  SetField(rec, kAddr1, 40,
           std::to_string(1 + r.Below(9999)) + " " + std::string(Pick(r, kStreets)));
  SetField(rec, kCity, 25, city.name);
  SetField(rec, kState, 25, city.state);
  SetField(rec, kCountry, 25, "USA");
  // Of the 20 values, 0 gives the Canadian code, 1 to 3 give ZIP+4 and 4 to 19 leave five digits:
  // 5, 15 and 80 percent.
  const uint64_t zip_kind = r.Below(20);
  // For Boston, "0" + "21" + two digits such as "47" gives "02147"; for Chicago, "606" + "14"
  // gives "60614". The two digits are drawn even when the Canadian code then replaces them.
  std::string zip =
      std::string(city.zip_low < 100 ? "0" : "") + std::to_string(city.zip_low) + Digits(r, 2);
  if (zip_kind == 0) {
    zip = "L9B 1PB";  // a Canadian postal code
  } else if (zip_kind < 4) {
    zip += '-';
    zip += Digits(r, 4);
  }
  SetField(rec, kZip, 15, zip);
  SetField(rec, kOffArea, 10, std::to_string(city.area));
  SetField(rec, kOffNum, 8, Digits(r, 3) + "-" + Digits(r, 4));
  if (r.Below(3) != 0) {
    SetField(rec, kHomeArea, 10, std::to_string(city.area));
    SetField(rec, kHomeNum, 8, Digits(r, 3) + "-" + Digits(r, 4));
  }
  SetField(rec, kStarted, 8, "1992" + Digits(r, 1) + Digits(r, 1) + "15");
  // The zero ends the string, since SetField's string_view finds its length by looking for it.
  const char mark[2] = {static_cast<char>('A' + r.Below(26)), 0};
  SetField(rec, kMark, 1, mark);
}

void BuildKeys(const Record& rec, Keys& keys) {
  const std::string_view last = Field(rec, kLast, 25), first = Field(rec, kFirst, 25),
                         org = Field(rec, kOrg, 40);
  // Filtering comes before cutting, so the 15 characters are all kept ones. Last and first name
  // are padded to fixed columns and the organization is neither filtered nor padded, so the key
  // has 30 to 40 characters. Smith, Mary, "Acme Bank" gives "SMITH" and 10 spaces, "MARY" and 11
  // spaces, then "ACME BANK".
  keys[0] = UpperKey(PadRight(First(KeepKeyChars(last), 15), 15) +
                     PadRight(First(KeepKeyChars(first), 15), 15) + First(org, 10));
  std::string mark(Field(rec, kMark, 1));
  if (mark.empty()) mark.assign(1, ' ');
  // Here the parts are cut first and filtered afterwards, so dropped characters use up room: "van
  // der Berg" is cut to "van der B" and gives "VANDERB". At most 1 + 9 + 5 + 5 = 20 characters.
  keys[1] = UpperKey(KeepKeyChars(mark + First(last, 9) + First(first, 5) + First(org, 5)));
  keys[2] = PhoneKey(Field(rec, kOffArea, 10), Field(rec, kOffNum, 8), last, first, org);
  keys[3] = PhoneKey(Field(rec, kHomeArea, 10), Field(rec, kHomeNum, 8), last, first, org);
  // The ZIP loses its hyphen or space: "02147-1234" starts the key as "021471234". At most 15 + 5
  // + 5 + 5 = 30 characters.
  keys[4] = UpperKey(KeepKeyChars(std::string(Field(rec, kZip, 15)) + First(last, 5) +
                                  First(first, 5) + First(org, 5)));
}

std::string NamePrefix(uint64_t n) {
  Random r(0xFACE0000ull + n);
  // Filtered and put in capitals exactly as the last name in keys[0]; otherwise a prefix of
  // "O'Neil" would not match its own records.
  const std::string name = UpperKey(KeepKeyChars(Pick(r, kLastNames)));
  // The length is 1 to 6, or up to the whole name if shorter: "LEE" gives 1 to 3 characters. The
  // name must not be empty after filtering, since Below(0) would divide by zero.
  return name.substr(0, 1 + r.Below(name.size() < 6 ? name.size() : 6));
}

}  // namespace bench
