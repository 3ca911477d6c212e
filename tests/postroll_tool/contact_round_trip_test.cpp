// A contact of today through a list and back, with the real program: a
// Google CSV row with a name outside code page 437, an e-mail address, a
// mobile and an international number with an extension is imported, stored
// with its second half, and exported again as CSV and as a vCard with every
// value as it was written; the list stays sound.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "jobs/list_check.h"
#include "tests/support/output_fixture.h"
#include "tests/support/tool_run.h"

namespace {

tool_run::Outcome Tool(const std::string& arguments) {
  return tool_run::RunCommand(std::string(POSTROLL_TOOL_BINARY) + " " + arguments);
}

class ContactRoundTripTest : public output_tests::OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    store::CloseListFiles(session_->store.list);  // the tool works on the files alone
  }
};

TEST_F(ContactRoundTripTest, EveryValueComesBackAsWritten) {
  std::ofstream(dir_ / "google.csv", std::ios::binary)
      << "Name,Given Name,Family Name,E-mail 1 - Type,E-mail 1 - Value,Phone 1 - Type,"
         "Phone 1 - Value,Phone 2 - Type,Phone 2 - Value\r\n"
         "\xC5\x81ukasz Nowak,\xC5\x81ukasz,Nowak,* Work,lukasz@example.pl,Work,"
         "+33 1 23 45 67 89;ext=12,Mobile,+48 601 234 567\r\n";
  tool_run::Outcome in = Tool("import google.csv");
  ASSERT_EQ(in.code, 0) << in.output;

  tool_run::Outcome csv = Tool("export --format csv --out out.csv");
  ASSERT_EQ(csv.code, 0) << csv.output;
  const std::string exported = ReadFile("out.csv");
  for (const char* value : {"\"\xC5\x81ukasz\"", "\"Nowak\"", "\"lukasz@example.pl\"",
                            "\"+48 601 234 567\"", "\"+33 1 23 45 67 89;ext=12\""}) {
    EXPECT_NE(exported.find(value), std::string::npos) << value << "\n" << exported;
  }
  tool_run::Outcome vcf = Tool("export --format vcard --out out.vcf");
  ASSERT_EQ(vcf.code, 0) << vcf.output;
  const std::string card = ReadFile("out.vcf");
  for (const char* line : {"N:Nowak;\xC5\x81ukasz", "EMAIL;TYPE=INTERNET:lukasz@example.pl",
                           "TEL;TYPE=CELL:+48 601 234 567"}) {
    EXPECT_NE(card.find(line), std::string::npos) << line << "\n" << card;
  }
  // The list's own export keeps the record's own fields, as always.
  ASSERT_EQ(Tool("export").code, 0);
  EXPECT_NE(ReadFile("ASCII/POSTROLL.ASC").find("\"Lukasz\",\"Nowak\""), std::string::npos);
  const std::vector<std::string> faults = toolcheck::CheckDirectory(dir_.string());
  EXPECT_TRUE(faults.empty()) << faults.front();
}

}  // namespace
