// Contacts of today through a list and back, with the real program: Google,
// Outlook and Thunderbird CSV rows and vCards 3.0 and 4.0 with names in
// Polish, Vietnamese, Danish, Icelandic and Japanese, e-mail addresses,
// mobiles and international numbers are imported, stored with their second
// halves, and exported again as CSV and as vCards with every value as it was
// written; the lists stay sound.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/list_check.h"
#include "store/catalog.h"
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
  // Another list in the catalog, with no files yet.
  void AddToCatalog(const std::string& name) {
    store::CatalogState& catalog = session_->store.catalog;
    store::OpenCatalog(catalog);
    store::ClearCatalogEntry(catalog.entry);
    catalog.entry.Description.Assign("LIST " + name);
    catalog.entry.DosName.Assign(name);
    store::AddCatalogEntry(catalog);
    store::CloseCatalog(catalog);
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

// Each source as a file of its own, imported by the program, exported as CSV
// and as vCards, and each export imported into a new list and exported
// again: the second exports equal the first, so every e-mail, mobile,
// number and letter went through the list's files and back.
TEST_F(ContactRoundTripTest, EverySourceRoundTripsThroughTheListAndBack) {
  struct Source {
    const char* file;
    std::string bytes;
    std::vector<std::string> kept;  // values the CSV export must hold as written
  };
  const Source sources[] = {
      {"google.csv",
       "First Name,Last Name,E-mail 1 - Type,E-mail 1 - Value,Phone 1 - Type,Phone 1 - Value,"
       "Phone 2 - Type,Phone 2 - Value\r\n"
       "Th\xE1\xBB\x8B,Nguy\xE1\xBB\x85n,Home,thi@example.vn,Work,+84 28 3822 1234,Mobile,"
       "+84 90 123 4567\r\n",
       {"Nguy\xE1\xBB\x85n", "thi@example.vn", "+84 28 3822 1234", "+84 90 123 4567"}},
      {"outlook.csv",
       "First Name,Last Name,Company,E-mail Address,Mobile Phone,Business Phone\r\n"
       "Mette,\xC3\x98vergaard,The International Society of Mailing List Keepers,"
       "mette@example.dk,+45 20 12 34 56,+45 33 12 34 56\r\n",
       {"\xC3\x98vergaard", "The International Society of Mailing List Keepers", "mette@example.dk",
        "+45 20 12 34 56", "+45 33 12 34 56"}},
      {"thunderbird.csv",
       "First Name,Last Name,Primary Email,Work Phone,Mobile Number\r\n"
       "\xC3\x9E\xC3\xB3ra,Gu\xC3\xB0mundsd\xC3\xB3ttir,thora@example.is,+354 551 2345,"
       "+354 891 2345\r\n",
       {"\xC3\x9E\xC3\xB3ra", "Gu\xC3\xB0mundsd\xC3\xB3ttir", "thora@example.is", "+354 551 2345",
        "+354 891 2345"}},
      {"cards.vcf",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:\xE5\xB1\xB1\xE7\x94\xB0;\xE5\xA4\xAA\xE9\x83\x8E;;;\r\n"
       "EMAIL;TYPE=INTERNET:taro@example.jp\r\nTEL;TYPE=CELL:+81 90 1234 5678\r\n"
       "TEL;TYPE=WORK,VOICE:+81 3 1234 5678\r\nEND:VCARD\r\n"
       "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Nowak;\xC5\x81ukasz;;;\r\n"
       "EMAIL;PREF=1:lukasz@example.pl\r\nTEL;VALUE=uri;TYPE=work:tel:+33-1-23-45-67-89;ext=12\r\n"
       "END:VCARD\r\n",
       {"\xE5\xB1\xB1\xE7\x94\xB0", "\xE5\xA4\xAA\xE9\x83\x8E", "taro@example.jp",
        "+81 90 1234 5678", "\xC5\x81ukasz", "lukasz@example.pl"}},
  };
  int n = 0;
  for (const Source& s : sources) {
    SCOPED_TRACE(s.file);
    std::ofstream(dir_ / s.file, std::ios::binary) << s.bytes;
    const std::string base = "S" + std::to_string(n++);
    for (const char* suffix : {"A", "C", "V"}) AddToCatalog(base + suffix);
    ASSERT_EQ(Tool(std::string("import ") + s.file + " --list " + base + "A").code, 0);
    struct Way {
      const char* format;
      const char* again;  // the list the export is imported into
      const char* ext;
    };
    for (const Way& w : {Way{"csv", "C", ".csv"}, Way{"vcard", "V", ".vcf"}}) {
      SCOPED_TRACE(w.format);
      const std::string out1 = base + "A" + w.ext, out2 = base + w.again + w.ext;
      const std::string format = std::string(" --format ") + w.format;
      ASSERT_EQ(Tool("export --list " + base + "A" + format + " --out " + out1).code, 0);
      tool_run::Outcome again = Tool("import " + out1 + " --list " + base + w.again + format);
      ASSERT_EQ(again.code, 0) << again.output;
      ASSERT_EQ(Tool("export --list " + base + w.again + format + " --out " + out2).code, 0);
      const std::string first = ReadFile(out1);
      EXPECT_EQ(first, ReadFile(out2));
      if (std::string_view(w.format) == "csv") {
        for (const std::string& value : s.kept) {
          EXPECT_NE(first.find("\"" + value + "\""), std::string::npos) << value << "\n" << first;
        }
      }
    }
  }
  const std::vector<std::string> faults = toolcheck::CheckDirectory(dir_.string());
  EXPECT_TRUE(faults.empty()) << faults.front();
}

}  // namespace
