// The second half's rules on their own: which addresses look like e-mail,
// the e-mail key, and when a field's whole value is kept.
#include "record_data/second_half.h"

#include <gtest/gtest.h>

namespace {

TEST(SecondHalfTest, EmailAddressesAndTheirKeys) {
  struct Case {
    const char* email;
    bool valid;
  };
  const Case cases[] = {
      {"ann@example.com", true},    {"a.b+c@mail.example.org", true}, {"ann@localhost", false},
      {"@example.com", false},      {"ann@@example.com", false},      {"ann@example.", false},
      {"ann@.example", false},      {"ann lee@example.com", false},   {"", false},
      {"ann@ex\tample.com", false}, {"ann@b@c.com", false},
  };
  for (const Case& c : cases) EXPECT_EQ(records::EmailLooksValid(c.email), c.valid) << c.email;
  EXPECT_FALSE(records::EmailLooksValid(std::string(250, 'a') + "@b.co"));  // over 254 bytes
  EXPECT_EQ(records::EmailKey("Ann.Lee@Example.com"), "ANN.LEE@EXAMPLE.COM");
  EXPECT_EQ(records::EmailKey(std::string(50, 'x') + "@b.co"), std::string(40, 'X'));
  EXPECT_EQ(records::EmailKey("\xC5\x81ukasz@p.pl"),
            "\xC5\x81UKASZ@P.PL");  // bytes beyond ASCII stay
}

TEST(SecondHalfTest, AWholeValueIsKeptOnlyWhenTheFieldCannotHoldIt) {
  records::AddressRecord record;
  records::ClearRecord(record);
  records::SecondHalf half;
  EXPECT_TRUE(half.Empty());
  // "Łukasz" is stored as its transliteration "Lukasz": the whole value stays.
  record.FirstName.Assign("Lukasz");
  records::KeepWholeValue(half, records::RecordField::kFirstName, "\xC5\x81ukasz", "Lukasz");
  EXPECT_EQ(records::WholeText(record, half, records::RecordField::kFirstName), "\xC5\x81ukasz");
  EXPECT_FALSE(half.Empty());
  // "José" is held exactly (82h): no whole value, and the text is the field's.
  record.LastName.Assign("Jos\x82");
  records::KeepWholeValue(half, records::RecordField::kLastName, "Jos\xC3\xA9", "Jos\x82");
  EXPECT_TRUE(half.whole[static_cast<size_t>(records::RecordField::kLastName)].empty());
  EXPECT_EQ(records::WholeText(record, half, records::RecordField::kLastName), "Jos\xC3\xA9");
  // Typed again as the field holds it: the whole value goes.
  records::KeepWholeValue(half, records::RecordField::kFirstName, "Lukasz", "Lukasz");
  EXPECT_TRUE(half.Empty());
}

}  // namespace
