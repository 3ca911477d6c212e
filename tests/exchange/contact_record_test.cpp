// Entries into records: telephone numbers divided, incoming text converted
// (transliterations reported, quotes and control characters replaced), the
// full name used when no name is given, addresses and numbers chosen by
// kind, and what is left over logged.
#include "exchange/contact_record.h"

#include <gtest/gtest.h>

#include "exchange/phone_split.h"

namespace {

using records::RecordField;

TEST(PhoneSplitTest, AreaCodeAndNumber) {
  struct Case {
    std::string text, area, number;
  };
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
    exchange::SplitPhone split =
        exchange::SplitPhoneNumber(exchange::JoinPhoneNumber(area, number));
    EXPECT_EQ(split.area, area);
    EXPECT_EQ(split.number, number);
  }
}

TEST(IncomingTextTest, ConvertedWithWhatWasReplacedReported) {
  struct Case {
    std::string utf8, cp437;
    std::vector<std::string> log;
  };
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
    exchange::ImportReport report([&](std::string_view line) { log.emplace_back(line); });
    EXPECT_EQ(exchange::IncomingText(c.utf8, "First Name", &report, "card 1"), c.cp437) << c.utf8;
    EXPECT_EQ(log, c.log) << c.utf8;
    EXPECT_EQ(report.Counts().transliterated, static_cast<int64_t>(c.log.size()));
  }
}

struct Outcome {
  std::map<RecordField, std::string> fields;
  std::vector<std::string> log;
};

Outcome Map(const exchange::Contact& contact) {
  Outcome outcome;
  exchange::ImportReport report([&](std::string_view line) { outcome.log.emplace_back(line); });
  records::AddressRecord record;
  records::ClearRecord(record);
  exchange::ContactToRecord(contact, record, &report, "card 1");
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
  struct Case {
    std::string name;
    exchange::Contact contact;
    std::map<RecordField, std::string> fields;
    std::vector<std::string> log;
  };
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
         c.full_name = "Acme Corp";
         c.Set(RecordField::kOrganization, "Acme Corp");
       }),
       {{RecordField::kOrganization, "Acme Corp"}},
       {}},
      {"work address first, the home one left over",
       contact([](exchange::Contact& c) {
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

}  // namespace
