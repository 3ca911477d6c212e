// Entries into records: telephone numbers divided, incoming text converted
// (transliterations reported, quotes and control characters replaced), the
// full name used when no name is given, addresses and numbers chosen by
// kind, and what is left over logged; the second half: whole values of what
// a field cannot hold, international numbers, e-mail and mobile, and the
// address written in one cell.
#include "exchange/contact_record.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "exchange/phone_split.h"
#include "platform/cp437.h"

namespace {

using records::RecordField;

// Runs two checks on the splitter: a table of hand-written numbers with the parts they must give,
// then pairs that go through JoinPhoneNumber and back. The expectations stream the input text, so
// a failing row names itself without a SCOPED_TRACE.
TEST(PhoneSplitTest, AreaCodeAndNumber) {
  struct Case {
    std::string text, area, number;
  };
  // Ten digits, or eleven starting with 1, come out as a three-digit area code and a number with a
  // hyphen after its third digit, whatever separators were typed: 8146230000 gives 814 and
  // 623-0000. After a foreign country code the remaining groups are run together instead, so 7946
  // 0958 becomes 79460958. A number with no area code to take keeps the form it came in.
  const Case cases[] = {
      {"(814) 623-0000", "814", "623-0000"},
      {"814-623-0000", "814", "623-0000"},
      {"814.623.0000", "814", "623-0000"},
      {"+1 814 623 0000", "814", "623-0000"},
      {"1-814-623-0000", "814", "623-0000"},
      {"8146230000", "814", "623-0000"},
      {"623-0000", "", "623-0000"},  // fits whole: no area code
      {"5550101", "", "5550101"},
      {"+44 20 7946 0958", "+44 20", "79460958"},  // the country code and the first group
      {"030 1234567", "030", "1234567"},
      {"(+49 30) 1234 567", "+49 30", "1234 567"},  // as we write an area code with a blank
      {"(814)", "814", ""},
      {"  ", "", ""},
      {"123456789012", "", "123456789012"},  // one group: no area code to take
  };
  for (const Case& c : cases) {
    exchange::SplitPhone split = exchange::SplitPhoneNumber(c.text);
    EXPECT_EQ(split.area, c.area) << c.text;
    EXPECT_EQ(split.number, c.number) << c.text;
  }
  // What an export writes comes back as it was stored.
  for (auto [area, number] : std::vector<std::pair<std::string, std::string>>{
           {"814", "6230000"}, {"", "623-0000"}, {"+49 30", "1234 567"}, {"814", ""}, {"0", "1"}}) {
    // The joined text has to be one the splitter takes apart without reformatting. The pair 814
    // and 6230000 must come back without a hyphen, although 8146230000 typed as one group gains
    // one. An area code alone and parts of a single digit must survive too.
    exchange::SplitPhone split =
        exchange::SplitPhoneNumber(exchange::JoinPhoneNumber(area, number));
    EXPECT_EQ(split.area, area);
    EXPECT_EQ(split.number, number);
  }
}

TEST(IncomingTextTest, ConvertedWithWhatWasReplacedReported) {
  // An empty log means the conversion was silent. That holds for characters CP437 has, for
  // straight double quotes and for control characters; letters replaced by a similar one, and
  // typographic quotes, give one line each.
  struct Case {
    std::string utf8, cp437;
    std::vector<std::string> log;
  };
  // Some literals are broken in two after a hex escape because the escape takes in every hex digit
  // that follows it: written in one piece, the e after \x9F would become part of the escape. The
  // last row shows that a CR LF pair becomes one blank, not two.
  const Case cases[] = {
      {"Stra\xC3\x9F"
       "e",
       "Stra\xE1"
       "e",
       {}},
      {"\xC5\x81ukasz", "Lukasz", {"card 1: First Name: \xC5\x81 stored as \"L\""}},
      {"Ji\xC5\x99\xC3\xAD", "Jir\xA1", {"card 1: First Name: \xC5\x99 stored as \"r\""}},
      {"say \"hi\"", "say 'hi'", {}},
      {"\xE2\x80\x9Chi\xE2\x80\x9D",
       "'hi'",  // typographic quotes become apostrophes too
       {"card 1: First Name: \xE2\x80\x9C stored as \"'\"",
        "card 1: First Name: \xE2\x80\x9D stored as \"'\""}},
      {"a\tb\r\nc\nd", "a b c d", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    // The report hands each finished line to this callback as a view, and the callback copies it
    // into a string, so the log does not depend on how long the view stays valid. A new report for
    // each row also starts the counters afresh.
    exchange::ImportReport report([&](std::string_view line) { log.emplace_back(line); });
    EXPECT_EQ(exchange::IncomingText(c.utf8, "First Name", &report, "card 1"), c.cp437) << c.utf8;
    EXPECT_EQ(log, c.log) << c.utf8;
    // Holds because every line expected in this table reports a transliteration. A row that logs
    // anything else would need a count of its own here.
    EXPECT_EQ(report.Counts().transliterated, static_cast<int64_t>(c.log.size()));
  }
}

// What a mapping left behind, in a form that compares in one step. Fields that are empty in the
// record have no entry in the map, so a test row lists just the fields it expects to be filled.
struct Outcome {
  std::map<RecordField, std::string> fields;
  std::vector<std::string> log;
};

// Maps a contact without passing a second half, so what a field cannot hold shows up only in the
// log. MapHalved is the counterpart that passes one.
Outcome Map(const exchange::Contact& contact) {
  Outcome outcome;
  exchange::ImportReport report([&](std::string_view line) { outcome.log.emplace_back(line); });
  records::AddressRecord record;
  // The record is declared without an initializer, so it is cleared first; otherwise fields the
  // contact does not set could hold leftover bytes and appear in the outcome.
  records::ClearRecord(record);
  exchange::ContactToRecord(contact, record, &report, "card 1");
  // Goes through every field rather than the expected ones, so a value that lands in a wrong field
  // becomes an extra map entry and fails the comparison.
  for (int i = 0; i < records::kRecordFieldCount; ++i) {
    auto f = static_cast<RecordField>(i);
    if (!records::FieldText(record, f).empty()) {
      outcome.fields[f] = std::string(records::FieldText(record, f));
    }
  }
  return outcome;
}

TEST(ContactRecordTest, ChoicesAndLeftOvers) {
  using exchange::Phone;
  using exchange::PhoneKind;
  using exchange::Place;
  using exchange::PostalAddress;
  // Each row gives a contact, the complete set of fields it must fill and the complete log in
  // order. Both are compared whole, so an unexpected field or an extra log line fails the row as
  // surely as a missing one.
  struct Case {
    std::string name;
    exchange::Contact contact;
    std::map<RecordField, std::string> fields;
    std::vector<std::string> log;
  };
  // Lets a table row build its contact in place: filling one takes statements such as Set and
  // push_back, which an initializer list cannot hold, so each row passes them as a lambda.
  auto contact = [](auto&& fill) {
    exchange::Contact c;
    fill(c);
    return c;
  };
  const Case cases[] = {
      {"the full name split when no name is given",
       contact([](exchange::Contact& c) { c.full_name = "Mary Ann  Smith"; }),
       {{RecordField::kFirstName, "Mary Ann"}, {RecordField::kLastName, "Smith"}},
       {}},
      {"one word is the last name",
       contact([](exchange::Contact& c) { c.full_name = "Cher"; }),
       {{RecordField::kLastName, "Cher"}},
       {}},
      {"an organization's own card has no person's name",
       contact([](exchange::Contact& c) {
         // The full name equals the organization, and that is what keeps it from being split into
         // Acme and Corp as a first and last name.
         c.full_name = "Acme Corp";
         c.Set(RecordField::kOrganization, "Acme Corp");
       }),
       {{RecordField::kOrganization, "Acme Corp"}},
       {}},
      {"work address first, the home one left over",
       contact([](exchange::Contact& c) {
         // The home address is added first on purpose: the work address must win by its kind, not
         // by its position. Its street breaks at the newline, and the rest is joined with the
         // second street part into Address 2 as "Floor 3, Rear". The address not taken is logged
         // with its empty parts skipped.
         c.addresses.push_back({Place::kHome, "9 Elm St", "", "Erie", "PA", "16501", "", "ADR"});
         c.addresses.push_back({Place::kWork, "1 Main St\nFloor 3", "Rear", "Pittsburgh", "PA",
                                "15222", "USA", "ADR"});
       }),
       {{RecordField::kAddress1, "1 Main St"},
        {RecordField::kAddress2, "Floor 3, Rear"},
        {RecordField::kCity, "Pittsburgh"},
        {RecordField::kStateProv, "PA"},
        {RecordField::kZipCode, "15222"},
        {RecordField::kCountry, "USA"}},
       {"card 1: ADR left over: \"9 Elm St, Erie, PA, 16501\""}},
      {"numbers by kind, the others filling what is free",
       contact([](exchange::Contact& c) {
         // Order and kind pull apart here. The work fax takes the fax fields although the home fax
         // comes earlier, and the first number of no particular kind fills the free office field.
         // That leaves no place for the home fax or the last number, which are logged in the order
         // they were added.
         c.phones.push_back({PhoneKind::kOther, "555-0100", "TEL"});
         c.phones.push_back({PhoneKind::kHomeFax, "(814) 555-0109", "TEL"});
         c.phones.push_back({PhoneKind::kHomeVoice, "814 555 0102", "TEL"});
         c.phones.push_back({PhoneKind::kWorkFax, "(412) 555-0108", "TEL"});
         c.phones.push_back({PhoneKind::kOther, "555-0199", "TEL"});
       }),
       {{RecordField::kOfficeNumber, "555-0100"},
        {RecordField::kHomeAreaCode, "814"},
        {RecordField::kHomeNumber, "555-0102"},
        {RecordField::kFaxAreaCode, "412"},
        {RecordField::kFaxNumber, "555-0108"}},
       {"card 1: TEL left over: \"(814) 555-0109\"", "card 1: TEL left over: \"555-0199\""}},
      {"digits past the number's 8 characters are cut",
       contact([](exchange::Contact& c) {
         // With +44 20 taken as the area code, nine digits remain, 794609581. The field holds
         // eight, so the last 1 is dropped and the log shows the number part before and after the
         // cut, not the text as typed.
         c.phones.push_back({PhoneKind::kWorkVoice, "+44 20 7946 09581", "TEL"});
       }),
       {{RecordField::kOfficeAreaCode, "+44 20"}, {RecordField::kOfficeNumber, "79460958"}},
       {"card 1: Office Number cut: \"794609581\" kept as \"79460958\""}},
      {"a street's line break moves the rest to Address 2",
       contact(
           [](exchange::Contact& c) { c.Set(RecordField::kAddress1, "12 Main St\r\nSuite 4"); }),
       {{RecordField::kAddress1, "12 Main St"}, {RecordField::kAddress2, "Suite 4"}},
       {}},
      {"values of nothing logged",
       contact([](exchange::Contact& c) {
         c.Set(RecordField::kLastName, "Lee");
         // An unused value gives two log lines: one naming its source alone, then one with the
         // card and the value.
         c.not_used.emplace_back("EMAIL", "ann@example.org");
       }),
       {{RecordField::kLastName, "Lee"}},
       {"not used: \"EMAIL\"", "card 1: EMAIL not used: \"ann@example.org\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome outcome = Map(c.contact);
    EXPECT_EQ(outcome.fields, c.fields);
    EXPECT_EQ(outcome.log, c.log);
  }
}

// Numbers written with "+" or "00" and a country code other than 1 are
// split by the code and their first group, never as North American ones.
TEST(PhoneSplitTest, InternationalNumbersByTheirCountryCode) {
  struct Case {
    std::string text, area, number;
    // True when the two parts do not say all that was written or would not lead back to it, so the
    // caller should keep the original text beside them. A plain North American number needs no
    // such copy, but the same number with an extension does.
    bool keep_whole;
  };
  // A leading 00 is written as + in the area code, so 0049 89 gives +49 89. Without blanks there
  // is no first group to take, and the area code is the country code alone: +4533123456 gives +45
  // and 33123456. The splitter itself shortens nothing, so the number part may be longer than the
  // field, as in 2345678901.
  const Case cases[] = {
      {"+33 1 23 45 67 89;ext=12", "+33 1", "23456789", true},
      {"+45 33 12 34 56", "+45 33", "123456", true},
      {"+46 18 12 34 56", "+46 18", "123456", true},
      {"+44 20 7946 0958", "+44 20", "79460958", true},
      {"0049 89 1234567", "+49 89", "1234567", true},
      {"+4533123456", "+45", "33123456", true},             // not in groups
      {"+44 (0)20 7946 0958", "+44 20", "79460958", true},  // the trunk 0 is not dialled
      {"+353 1 234 5678", "+353 1", "2345678", true},       // three digits
      {"+7 495 123-45-67", "+7 495", "1234567", true},      // one digit
      {"+81-3-1234-5678", "+81 3", "12345678", true},
      {"+33 1 23 45 67 89 01", "+33 1", "2345678901", true},  // cut to 8 when stored
      {"+1 814 623 0000", "814", "623-0000", false},          // as today
      {"001 814 623 0000", "814", "623-0000", false},
      {"+1 814 623 0000;ext=5", "814", "623-0000", true},  // the extension is whole only
      {"814-623-0000;EXT=5", "814", "623-0000", true},
      {"8146230000", "814", "623-0000", false},            // ten digits without a code: as today
      {"(+49 30) 1234 567", "+49 30", "1234 567", false},  // as we write it
  };
  for (const Case& c : cases) {
    exchange::SplitPhone split = exchange::SplitPhoneNumber(c.text);
    EXPECT_EQ(split.area, c.area) << c.text;
    EXPECT_EQ(split.number, c.number) << c.text;
    EXPECT_EQ(split.keep_whole, c.keep_whole) << c.text;
  }
}

TEST(PhoneSplitTest, CountryCodesArePrefixFree) {
  // A length of 0 means that the digits do not begin with a complete country code.
  struct Case {
    std::string digits;
    size_t length;
  };
  // The digits are passed without + or 00, which is why 0049 finds nothing. 35 and 9 give 0
  // because they are only the start of longer codes, as 3531 and 998 show, while 8312 and 8912
  // begin with no code at all.
  const Case cases[] = {{"1814", 1},  {"74951", 1}, {"331", 2}, {"4420", 2}, {"3531", 3},
                        {"21212", 3}, {"8801", 3},  {"998", 3}, {"8312", 0}, {"8912", 0},
                        {"0049", 0},  {"35", 0},    {"", 0},    {"9", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(exchange::CountryCodeLength(c.digits), c.length) << c.digits;
  }
  // No code is the start of another: every start of digits has at most one.
  for (int n = 0; n < 1000; ++n) {
    char digits[8];
    // Padding to three digits brings in starts with leading zeros, such as 007, so the loop covers
    // all thousand three-digit starts. Three digits and the terminator fit easily in the buffer.
    std::snprintf(digits, sizeof digits, "%03d", n);
    size_t length = exchange::CountryCodeLength(digits);
    // For 353 the length is 3, so 3 and 35 must both give 0. When the length is 0 or 1 there is no
    // shorter start to try and the loop does not run.
    for (size_t shorter = 1; shorter < length; ++shorter) {
      EXPECT_EQ(exchange::CountryCodeLength(std::string(digits, shorter)), 0u) << digits;
    }
  }
}

// The result of a mapping with a second half: the record with its CP437 fields, the half with the
// UTF-8 values the fields cannot hold, and the log. It keeps the record itself, not a map of its
// fields, because WholeText needs record and half together.
struct Halved {
  records::AddressRecord record;
  records::SecondHalf half;
  std::vector<std::string> log;
  std::string Field(RecordField f) const { return std::string(records::FieldText(record, f)); }
  // The whole values are indexed by the field's enum value. The reference points into this object,
  // so it must not outlive it.
  const std::string& Whole(RecordField f) const { return half.whole[static_cast<size_t>(f)]; }
};

// Like Map, but hands the half to ContactToRecord, which then puts whole values, the e-mail
// address and the mobile number there.
Halved MapHalved(const exchange::Contact& contact) {
  Halved out;
  exchange::ImportReport report([&](std::string_view line) { out.log.emplace_back(line); });
  records::ClearRecord(out.record);
  exchange::ContactToRecord(contact, out.record, &report, "card 1", &out.half);
  return out;
}

// A field keeps the transliteration or the cut value as before; the half
// keeps the value as written, and nothing for a value the field holds.
TEST(ContactRecordTest, WholeValuesOfWhatTheFieldCannotHold) {
  // The value and the whole are UTF-8, the stored text is CP437. An empty whole means the field
  // holds the value completely and the half must stay empty for it.
  struct Case {
    RecordField field;
    std::string value, stored, whole;
  };
  // The organization field keeps 40 characters, so this name is stored up to "Mailing Lis" and the
  // half has to keep all 49.
  const std::string kLongOrg = "The International Society of Mailing List Keepers";  // 49
  const Case cases[] = {
      {RecordField::kFirstName, "\xC5\x81ukasz", "Lukasz", "\xC5\x81ukasz"},
      {RecordField::kLastName, "\xC3\x98vergaard", "Overgaard", "\xC3\x98vergaard"},
      {RecordField::kLastName, "Nguy\xE1\xBB\x85n", "Nguyen", "Nguy\xE1\xBB\x85n"},
      {RecordField::kCity, "Reykjav\xC3\xADk", "Reykjav\xA1k", ""},  // CP437 has it
      {RecordField::kFirstName, "\xC3\x9E\xC3\xB3ra", "TH\xA2ra", "\xC3\x9E\xC3\xB3ra"},
      {RecordField::kLastName, "\xE5\xB1\xB1\xE7\x94\xB0", "??", "\xE5\xB1\xB1\xE7\x94\xB0"},
      {RecordField::kOrganization, kLongOrg, kLongOrg.substr(0, 40), kLongOrg},
      {RecordField::kLastName, "  Lee  ", "Lee", ""},  // blanks around are no part of it
      {RecordField::kRemarks, "say \"hi\"", "say 'hi'", "say \"hi\""},
  };
  // The row with two Japanese characters shows one question mark stored for each character, not
  // for each of the six bytes. The remark with straight quotes shows that even a replacement that
  // is not logged makes the half keep the original.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    exchange::Contact contact;
    contact.Set(c.field, c.value);
    Halved out = MapHalved(contact);
    EXPECT_EQ(out.Field(c.field), c.stored);
    EXPECT_EQ(out.Whole(c.field), c.whole);
    // WholeText prefers the half's value and otherwise converts the field back to UTF-8. For
    // Reykjavík the half is empty, so the stored byte A1 must come back as the two bytes C3 AD.
    EXPECT_EQ(records::WholeText(out.record, out.half, c.field),
              c.whole.empty() ? cp437::ToUtf8(c.stored) : c.whole);
  }
}

// The number field's whole value is the number as written: an international
// one, one with an extension, one cut; a number the two parts say wholly
// has none.
TEST(ContactRecordTest, TelephoneNumbersKeptWhole) {
  using exchange::PhoneKind;
  // The rows name the fields to look at because the kind of number decides which pair is filled:
  // office, home or fax.
  struct Case {
    PhoneKind kind;
    std::string number;
    RecordField area_field, number_field;
    std::string area, stored, whole;
    std::vector<std::string> log;
  };
  // Having a whole value does not silence the log: a number cut to eight characters is still
  // reported, while a dropped extension or changed grouping is not. The 0171 row shows that a
  // national number needs a whole value too once it is cut, since its ninth digit would otherwise
  // be lost.
  const Case cases[] = {
      {PhoneKind::kWorkVoice,
       "+33 1 23 45 67 89;ext=12",
       RecordField::kOfficeAreaCode,
       RecordField::kOfficeNumber,
       "+33 1",
       "23456789",
       "+33 1 23 45 67 89;ext=12",
       {}},
      {PhoneKind::kHomeVoice,
       "+45 33 12 34 56",
       RecordField::kHomeAreaCode,
       RecordField::kHomeNumber,
       "+45 33",
       "123456",
       "+45 33 12 34 56",
       {}},
      {PhoneKind::kWorkFax,
       "0049 89 1234567",
       RecordField::kFaxAreaCode,
       RecordField::kFaxNumber,
       "+49 89",
       "1234567",
       "0049 89 1234567",
       {}},
      {PhoneKind::kWorkVoice,
       "+33 1 23 45 67 89 01",
       RecordField::kOfficeAreaCode,
       RecordField::kOfficeNumber,
       "+33 1",
       "23456789",
       "+33 1 23 45 67 89 01",
       {"card 1: Office Number cut: \"2345678901\" kept as \"23456789\""}},
      {PhoneKind::kWorkVoice,
       "+1 814 623 0000",
       RecordField::kOfficeAreaCode,
       RecordField::kOfficeNumber,
       "814",
       "623-0000",
       "",
       {}},
      {PhoneKind::kWorkVoice,
       "0171 123456789",
       RecordField::kOfficeAreaCode,
       RecordField::kOfficeNumber,
       "0171",
       "12345678",
       "0171 123456789",
       {"card 1: Office Number cut: \"123456789\" kept as \"12345678\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    exchange::Contact contact;
    contact.phones.push_back({c.kind, c.number, "TEL"});
    Halved out = MapHalved(contact);
    EXPECT_EQ(out.Field(c.area_field), c.area);
    EXPECT_EQ(out.Field(c.number_field), c.stored);
    EXPECT_EQ(out.Whole(c.number_field), c.whole);
    // The whole number belongs to the number field alone; the area code field must not get a
    // second copy.
    EXPECT_EQ(out.Whole(c.area_field), "");
    EXPECT_EQ(out.log, c.log);
  }
  // Our own export's columns: the area code and the whole number beside it
  // come back as the same fields and whole value.
  exchange::Contact ours;
  // These values are set as fields, not added as phones, so they take another way in than the rows
  // above. The number column repeats the area code, and the import must recognize this, store just
  // 23456789 and report nothing as cut.
  ours.Set(RecordField::kOfficeAreaCode, "+33 1");
  ours.Set(RecordField::kOfficeNumber, "+33 1 23 45 67 89;ext=12");
  Halved back = MapHalved(ours);
  EXPECT_EQ(back.Field(RecordField::kOfficeAreaCode), "+33 1");
  EXPECT_EQ(back.Field(RecordField::kOfficeNumber), "23456789");
  EXPECT_EQ(back.Whole(RecordField::kOfficeNumber), "+33 1 23 45 67 89;ext=12");
  EXPECT_TRUE(back.log.empty());
}

TEST(ContactRecordTest, EmailAndMobileToTheHalf) {
  using exchange::Email;
  using exchange::PhoneKind;
  // The e-mail rows give the address, whether it is preferred, and the source name the log uses.
  // Addresses not taken are logged as not used, but mobiles not taken as left over, so the
  // expected lines differ in form.
  struct Case {
    std::string name;
    std::vector<Email> emails;
    std::vector<exchange::Phone> phones;
    std::string email, mobile;
    std::vector<std::string> log;
  };
  // The preferred address wins over an earlier one, and a doubtful address is kept and logged, not
  // dropped. In the last row the 32nd character is the comma after "six", so the cut value ends
  // there.
  const Case cases[] = {
      {"the first address when none is preferred",
       {{"a@example.org", false, "E-mail Address"}, {"b@example.org", false, "E-mail 2 Address"}},
       {},
       "a@example.org",
       "",
       {"not used: \"E-mail 2 Address\"", "card 1: E-mail 2 Address not used: \"b@example.org\""}},
      {"the preferred one wherever it is",
       {{"a@example.org", false, "EMAIL"}, {"b@example.org", true, "EMAIL"}},
       {},
       "b@example.org",
       "",
       {"not used: \"EMAIL\"", "card 1: EMAIL not used: \"a@example.org\""}},
      {"an address that does not look valid is kept and logged",
       {{"ann at example", false, "EMAIL"}},
       {},
       "ann at example",
       "",
       {"card 1: e-mail address kept, though it is not of the form local@domain: \"ann at "
        "example\""}},
      {"the first mobile; the next is left over",
       {},
       {{PhoneKind::kMobile, "+44 7700 900123", "TEL"},
        {PhoneKind::kMobile, "07700 900124", "TEL"}},
       "",
       "+44 7700 900123",
       {"card 1: TEL left over: \"07700 900124\""}},
      {"a mobile longer than 32 characters is cut",
       {},
       {{PhoneKind::kMobile, "+44 7700 900123 (only after six, please)", "Mobile Phone"}},
       "",
       "+44 7700 900123 (only after six,",
       {"card 1: Mobile cut: \"+44 7700 900123 (only after six, please)\" kept as \"+44 7700 "
        "900123 (only after six,\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exchange::Contact contact;
    contact.emails = c.emails;
    contact.phones = c.phones;
    Halved out = MapHalved(contact);
    EXPECT_EQ(out.half.email, c.email);
    EXPECT_EQ(out.half.mobile, c.mobile);
    EXPECT_EQ(out.log, c.log);
    // Neither takes a telephone field of the record.
    EXPECT_EQ(out.Field(RecordField::kOfficeNumber), "");
    EXPECT_EQ(out.Field(RecordField::kHomeNumber), "");
  }
}

TEST(ContactRecordTest, CityLines) {
  // When read is false the other columns are left empty and are not compared.
  struct Case {
    std::string line;
    bool read;
    std::string city, region, postal_code;
  };
  // A line counts as a city line in two shapes: city, comma, region and postal code, or a
  // five-digit code before the city. Five digits are not enough by themselves, as the Hauptstraße
  // row shows, and neither is a comma without a postal code, as in "Paris, France".
  const Case cases[] = {
      {"Erie, PA 16501", true, "Erie", "PA", "16501"},
      {"Mountain View, CA 94043-1351", true, "Mountain View", "CA", "94043-1351"},
      {"Toronto, ON M5V 2T6", true, "Toronto", "ON", "M5V 2T6"},
      {"75001 Paris", true, "Paris", "", "75001"},
      {"80331 M\xC3\xBCnchen", true, "M\xC3\xBCnchen", "", "80331"},
      {"Leeds LS1 4DY", false, "", "", ""},
      {"12 High St", false, "", "", ""},  // a street, not a postal code
      {"1600 Amphitheatre Pkwy", false, "", "", ""},
      {"221 Baker Street", false, "", "", ""},
      {"12345 Hauptstra\xC3\x9F"
       "e",
       false, "", "", ""},
      {"Paris, France", false, "", "", ""},
      {"Erie", false, "", "", ""},
  };
  for (const Case& c : cases) {
    exchange::CityLine parts;
    EXPECT_EQ(exchange::ReadCityLine(c.line, parts), c.read) << c.line;
    // After a refused line the test says nothing about what the parts contain, so callers should
    // not rely on them either.
    if (!c.read) continue;
    EXPECT_EQ(parts.city, c.city) << c.line;
    EXPECT_EQ(parts.region, c.region) << c.line;
    EXPECT_EQ(parts.postal_code, c.postal_code) << c.line;
  }
}

// An address in one cell: its lines to Address 1 and 2, a city line read
// into its fields, a line after it the country; else the lines stay and
// Address 2's whole value keeps them one to a line.
TEST(ContactRecordTest, AnAddressInOneCell) {
  // The last column is empty unless Address 2 had to take several lines joined by commas.
  struct Case {
    std::string street;
    std::map<RecordField, std::string> fields;
    std::string address2_whole;
  };
  // In the last row "Leeds LS1 4DY" is not read as a city line, so City and Zip Code stay empty
  // and the line joins the one before it in Address 2. The field shows them with a comma, and the
  // whole value keeps the line break so that the two lines can be told apart again.
  const Case cases[] = {
      {"1600 Amphitheatre Pkwy\nMountain View, CA 94043\nUSA",
       {{RecordField::kAddress1, "1600 Amphitheatre Pkwy"},
        {RecordField::kCity, "Mountain View"},
        {RecordField::kStateProv, "CA"},
        {RecordField::kZipCode, "94043"},
        {RecordField::kCountry, "USA"}},
       ""},
      {"10 Rue de Rivoli\r\nB\xC3\xA2timent A\r\n75001 Paris",
       {{RecordField::kAddress1, "10 Rue de Rivoli"},
        {RecordField::kAddress2, "B\x83timent A"},
        {RecordField::kCity, "Paris"},
        {RecordField::kZipCode, "75001"}},
       ""},
      {"Flat 3\n12 High St\nLeeds LS1 4DY",
       {{RecordField::kAddress1, "Flat 3"}, {RecordField::kAddress2, "12 High St, Leeds LS1 4DY"}},
       "12 High St\nLeeds LS1 4DY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.street);
    exchange::Contact contact;
    exchange::PostalAddress a;
    a.place = exchange::Place::kWork;
    a.street = c.street;
    a.source = "Business Address";
    contact.addresses.push_back(a);
    Halved out = MapHalved(contact);
    // Collects the filled fields as Map does, so that a line put into an unexpected field fails
    // the comparison.
    std::map<RecordField, std::string> fields;
    for (int i = 0; i < records::kRecordFieldCount; ++i) {
      auto f = static_cast<RecordField>(i);
      if (!out.Field(f).empty()) fields[f] = out.Field(f);
    }
    EXPECT_EQ(fields, c.fields);
    EXPECT_EQ(out.Whole(RecordField::kAddress2), c.address2_whole);
    // Moving lines between fields or joining them loses nothing, so it must not be logged.
    EXPECT_TRUE(out.log.empty());
  }
}

}  // namespace

namespace {

// One entry, one line of the log: line breaks inside a value show as \n
// and \r.
TEST(ImportReportTest, AValueOfSeveralLinesIsLoggedOnOne) {
  std::vector<std::string> log;
  exchange::ImportReport report([&](std::string_view line) { log.emplace_back(line); });
  // Calls the report directly, without a contact. The value mixes a bare LF with a CR LF pair, and
  // each control character must show as its own two-character escape, so the pair appears as \r\n
  // in the log.
  report.Cut("card 2", "Address 1", "12 Main Street\nBuilding 7\r\nFloor 3 of the long tower",
             "12 Main Street");
  report.LeftOver("card 2", "ADR", "PO Box 5\nErie");
  // An ASSERT, because the checks below index the log and must not run if a line is missing or a
  // value was spread over several entries.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0],
            "card 2: Address 1 cut: \"12 Main Street\\nBuilding 7\\r\\nFloor 3 of the long "
            "tower\" kept as \"12 Main Street\"");
  EXPECT_EQ(log[1], "card 2: ADR left over: \"PO Box 5\\nErie\"");
}

}  // namespace
