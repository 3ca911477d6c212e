// CSV and vCard through a list: import with the log and duplicates, the
// list's own format read as UTF-8, and the round trip of random records
// through an export of each format and an import into a new list.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <random>

#include "engine/engine.h"
#include "exchange/field_names.h"
#include "jobs/ascii_format.h"
#include "jobs/ascii_import.h"
#include "jobs/contact_export.h"
#include "jobs/contact_import.h"
#include "jobs/list_check.h"
#include "lists/reindex.h"
#include "records/editable_field.h"
#include "tests/support/output_fixture.h"

namespace {

using output_tests::Fields;
using records::RecordField;

constexpr std::string_view kToday = "19910305";

class ContactExchangeTest : public output_tests::OutputTest {
 protected:
  struct Imported {
    output::ImportResult result;
    exchange::ImportCounts counts;
    std::vector<std::string> log;
  };
  Imported Import(output::ImportFormat format, const std::string& bytes,
                  output::ImportOptions options = {}) {
    Imported imported;
    exchange::ImportReport report([&](std::string_view line) { imported.log.emplace_back(line); });
    size_t at = 0;
    imported.result = output::ImportContacts(
        format,
        [&](char* buffer, size_t size) {
          size_t n = std::min(size, bytes.size() - at);
          std::memcpy(buffer, bytes.data() + at, n);
          at += n;
          return n;
        },
        session_->store, session_->record, kToday, nullptr, &report, options);
    store::FlushListFiles(session_->store.list);
    imported.counts = report.Counts();
    return imported;
  }
  std::vector<std::string> LastNames() {
    std::vector<std::string> names;
    store::ListFileSet& list = session_->store.list;
    for (int32_t ref = 1; ref < engine::RecSlots(list.data); ++ref) {
      records::AddressRecord r;
      engine::GetRec(list.data, ref, &r);
      if (records::RecordStatus(r) == 0) names.push_back(r.LastName.Str());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(ContactExchangeTest, FormatsByExtension) {
  struct Case {
    std::string name;
    output::ImportFormat format;
  };
  const Case cases[] = {
      {"a.csv", output::ImportFormat::kCsv},         {"/x/B.CSV", output::ImportFormat::kCsv},
      {"c.vcf", output::ImportFormat::kVcard},       {"d.VCard", output::ImportFormat::kVcard},
      {"e.asc", output::ImportFormat::kAscii},       {"csv", output::ImportFormat::kAscii},
      {"dir.csv/file", output::ImportFormat::kAscii}};
  for (const Case& c : cases) EXPECT_EQ(output::FormatOfFile(c.name), c.format) << c.name;
}

TEST_F(ContactExchangeTest, WhatIsNotAFileOfTheFormat) {
  struct Case {
    std::string name;
    output::ImportFormat format;
    std::string bytes;
    bool incompatible;
    int32_t added;
  };
  const Case cases[] = {
      {"an empty CSV file", output::ImportFormat::kCsv, "", false, 0},
      {"a header alone (an empty list's export)", output::ImportFormat::kCsv, "Last Name\r\n",
       false, 0},
      {"no column known", output::ImportFormat::kCsv, "foo,bar\r\n1,2\r\n", true, 0},
      {"an empty vCard file", output::ImportFormat::kVcard, "", false, 0},
      {"text without a card", output::ImportFormat::kVcard, "hello\r\n", true, 0},
      {"a row that fills no field", output::ImportFormat::kCsv,
       "Last Name,E-mail\r\n,a@b\r\nLee,\r\n", false, 1},
      {"a quote never closed", output::ImportFormat::kCsv,
       "Last Name,Remarks\r\nLee,\"a\r\nb\"\r\nNg,\"open\r\nKim,x\r\n", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Imported imported = Import(c.format, c.bytes);
    EXPECT_EQ(imported.result.incompatible, c.incompatible);
    EXPECT_EQ(imported.result.added, c.added);
  }
  ExpectSound();
}

TEST_F(ContactExchangeTest, DuplicatesSkippedAgainstTheListAndTheFileItself) {
  Add(Fields{.first = "Ann", .last = "Lee", .zip = "16501"});
  const std::string csv =
      "Last Name,First Name,ZIP/Postal Code\r\n"
      "Lee,Ann,16501\r\n"  // in the list already
      "lee,ann,16501\r\n"  // keys are in capitals: the same
      "Lee,Ann,16502\r\n"  // another ZIP
      "Abel,Bob,\r\n"
      "Abel,Bob,\r\n";  // the row before it
  Imported imported = Import(output::ImportFormat::kCsv, csv, {.skip_duplicates = true});
  EXPECT_EQ(imported.result.added, 2);
  EXPECT_EQ(imported.counts.duplicates, 3);
  EXPECT_EQ(exchange::CountsSuffix(imported.counts), ", 3 duplicates skipped");
  EXPECT_EQ(imported.log, (std::vector<std::string>{"row 2: skipped as a duplicate: Lee, Ann 16501",
                                                    "row 3: skipped as a duplicate: lee, ann 16501",
                                                    "row 6: skipped as a duplicate: Abel, Bob"}));
  EXPECT_EQ(LastNames(), (std::vector<std::string>{"Abel", "Lee", "Lee"}));
  // Without the option every row is added.
  EXPECT_EQ(Import(output::ImportFormat::kCsv, csv).result.added, 5);
  ExpectSound();
}

TEST_F(ContactExchangeTest, TheListsOwnFormatInUtf8) {
  struct Case {
    std::string name;
    std::string bytes;
    bool utf8;
    std::string first_name;
  };
  const Case cases[] = {
      {"UTF-8 with a letter beyond ASCII", "\"Zo\xC3\xAB\",\"Ng\"\r\n\x1A", true, "Zo\x89"},
      {"UTF-8 with a letter code page 437 lacks", "\"\xC5\x81ukasz\",\"Ng\"\r\n", true, "Lukasz"},
      {"CP437 is not valid UTF-8", "\"Zo\x89\",\"Ng\"\r\n", false, "Zo\x89"},
      {"ASCII alone", "\"Zoe\",\"Ng\"\r\n", false, "Zoe"},
      {"a bad byte after the 1Ah does not count", "\"Zo\xC3\xAB\"\r\n\x1A\xFF", true, "Zo\x89"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir_ / "in.asc", std::ios::binary) << c.bytes;
    bool utf8 = output::FileIsUtf8("in.asc");
    EXPECT_EQ(utf8, c.utf8);
    exchange::ImportReport report;
    textfile::TextReader file;
    ASSERT_EQ(file.Open("in.asc"), 0);
    output::ImportRecords(file, session_->store, session_->record, kToday, nullptr, &report,
                          {.utf8 = utf8});
    EXPECT_EQ(session_->record.record.FirstName.Str(), c.first_name);
  }
  store::FlushListFiles(session_->store.list);
  ExpectSound();
}

// A value of several MB in each format is read in bounded memory: it is cut
// to its field, logged with its first 80 characters and its whole length,
// and the fields after it are kept. Blanks after a value cut nothing.
TEST_F(ContactExchangeTest, AHugeValueIsCutLoggedByItsStartAndLengthAndTheRestKept) {
  constexpr size_t kHuge = 3 << 20;
  std::string letters;  // a, b, c ... with a comma and a quote now and then
  for (size_t i = 0; i < kHuge; ++i) {
    letters += i % 1000 == 998 ? ',' : i % 1000 == 999 ? '"' : static_cast<char>('a' + i % 26);
  }
  std::string csv_quoted;  // the same as a quoted CSV value writes it
  for (char c : letters) c == '"' ? csv_quoted += "\"\"" : csv_quoted += c;
  std::string plain(kHuge, 'p');
  std::string folded;  // vCard lines of 74, folded
  for (size_t i = 0; i < kHuge; i += 74) folded += (i ? "\r\n " : "") + plain.substr(i, 74);
  auto cut = [](std::string where, std::string field, const std::string& shown, size_t length,
                const std::string& kept) {
    return where + ": " + field + " cut: \"" + shown + "...\" (" + std::to_string(length) +
           " characters) kept as \"" + kept + "\"";
  };
  std::string e80, e_line;
  for (int i = 0; i < 80; ++i) e80 += "\xC3\xA9";
  for (int i = 0; i < 12; ++i) e_line += "=C3=A9";
  std::string qp;  // é, twelve to a line, with soft line breaks
  for (size_t i = 0; i < kHuge / 12; ++i) qp += (i ? "=\r\n" : "") + e_line;
  struct Case {
    std::string name;
    output::ImportFormat format;
    bool utf8;  // the list's own format read as UTF-8
    std::string bytes;
    std::vector<std::string> log;
    std::map<RecordField, std::string> kept;
  };
  const Case cases[] = {
      {"CSV, unquoted",
       output::ImportFormat::kCsv,
       false,
       "Last Name,Remarks,City\r\nLee," + plain + ",Erie\r\n",
       {cut("row 2", "Remarks", plain.substr(0, 80), kHuge, plain.substr(0, 60))},
       {{RecordField::kLastName, "Lee"}, {RecordField::kCity, "Erie"}}},
      {"CSV, quoted with separators and doubled quotes inside",
       output::ImportFormat::kCsv,
       false,
       "Last Name,Remarks,City\r\nLee,\"" + csv_quoted + "\",Erie\r\n",
       {cut("row 2", "Remarks", letters.substr(0, 80), kHuge, letters.substr(0, 60))},
       {{RecordField::kLastName, "Lee"}, {RecordField::kCity, "Erie"}}},
      {"CSV, blanks after a value",
       output::ImportFormat::kCsv,
       false,
       "Last Name,Remarks,City\r\nLee,\"Smith" + std::string(kHuge, ' ') + "\",Erie\r\n",
       {},
       {{RecordField::kRemarks, "Smith"}, {RecordField::kCity, "Erie"}}},
      {"vCard, a folded NOTE",
       output::ImportFormat::kVcard,
       false,
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann\r\nNOTE:" + folded +
           "\r\nTEL;TYPE=WORK:814 555 0101\r\nEND:VCARD\r\n",
       {cut("card 1", "Remarks", plain.substr(0, 80), kHuge, plain.substr(0, 60))},
       {{RecordField::kLastName, "Lee"}, {RecordField::kOfficeNumber, "555-0101"}}},
      {"vCard 2.1, a quoted-printable NOTE with soft line breaks",
       output::ImportFormat::kVcard,
       false,
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Ann\r\nNOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" +
           qp + "\r\nTEL;WORK;VOICE:814 555 0101\r\nEND:VCARD\r\n",
       {cut("card 1", "Remarks", e80, kHuge / 12 * 12, e80.substr(0, 120))},
       {{RecordField::kRemarks, std::string(60, '\x82')},
        {RecordField::kOfficeNumber, "555-0101"}}},
      {"the list's own format",
       output::ImportFormat::kAscii,
       false,
       "\"Ann\",\"Lee\",\"\",\"\",\"\",\"" + plain + "\",\"\",\"\",\"Erie\"\r\n",
       {cut("line 1", "Organization", plain.substr(0, 80), kHuge, plain.substr(0, 40))},
       {{RecordField::kLastName, "Lee"}, {RecordField::kCity, "Erie"}}},
      {"the list's own format in UTF-8",
       output::ImportFormat::kAscii,
       true,
       "\"Ann\",\"Lee\",\"\",\"\",\"\",\"" +
           [&] {
             std::string e;
             for (size_t i = 0; i < kHuge; ++i) e += "\xC3\xA9";
             return e;
           }() +
           "\",\"\",\"\",\"Erie\"\r\n",
       {cut("line 1", "Organization", e80, kHuge, e80.substr(0, 80))},
       {{RecordField::kOrganization, std::string(40, '\x82')}, {RecordField::kCity, "Erie"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    int64_t cut_count = 0;
    if (c.format == output::ImportFormat::kAscii) {
      std::ofstream(dir_ / "in.asc", std::ios::binary) << c.bytes;
      exchange::ImportReport report([&](std::string_view line) { log.emplace_back(line); });
      textfile::TextReader file;
      ASSERT_EQ(file.Open("in.asc"), 0);
      output::ImportResult result = output::ImportRecords(
          file, session_->store, session_->record, kToday, nullptr, &report, {.utf8 = c.utf8});
      store::FlushListFiles(session_->store.list);
      EXPECT_EQ(result.added, 1);
      cut_count = report.Counts().cut;
    } else {
      Imported imported = Import(c.format, c.bytes);
      EXPECT_EQ(imported.result.added, 1);
      log = imported.log;
      cut_count = imported.counts.cut;
    }
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(cut_count, static_cast<int64_t>(c.log.size()));
    for (const auto& [field, text] : c.kept) {
      EXPECT_EQ(records::FieldText(session_->record.record, field), text)
          << exchange::FieldName(field);
    }
  }
  ExpectSound();
}

// Random records whose fields hold what the forms let a user type (no
// double quote, no blank at either end), with accented letters.
std::vector<records::AddressRecord> RandomRecords(int count) {
  std::mt19937 random(17);
  std::string alphabet = "!#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
  for (char c = '0'; c <= '9'; ++c) alphabet += c;
  for (char c = 'A'; c <= 'Z'; ++c) alphabet += {c, static_cast<char>(c + 32)};
  for (int c = 0x80; c <= 0xFE; ++c) alphabet += static_cast<char>(c);
  alphabet += "   ";
  std::vector<records::AddressRecord> all;
  for (int n = 0; n < count; ++n) {
    records::AddressRecord r;
    records::ClearRecord(r);
    for (int i = 0; i < records::kRecordFieldCount; ++i) {
      screen::FieldRef field = records::EditableField(r, static_cast<RecordField>(i));
      size_t length = n % 25 == 0 ? field.Capacity() : random() % (field.Capacity() + 1);
      std::string s;
      for (size_t k = 0; k < length; ++k) s += alphabet[random() % alphabet.size()];
      if (!s.empty() && s.front() == ' ') s.front() = 'b';
      if (!s.empty() && s.back() == ' ') s.back() = 'e';
      // An area code as people write them: no parentheses in it.
      if (i == 12 || i == 14 || i == 16) {
        for (char& c : s) c = (c == '(' || c == ')') ? '1' : c;
      }
      // A number without an area code that starts with a parenthesis would
      // read as one.
      if ((i == 13 || i == 15 || i == 17) && !s.empty() && s.front() == '(') s.front() = '2';
      field.Assign(s);
    }
    r.RecordStarted.Assign(std::to_string(19800101 + n));
    r.RecordRevised.Assign(n % 3 ? std::to_string(19900101 + n) : std::string());
    if (r.FileMark.Empty()) r.FileMark.Assign("N");
    all.push_back(r);
  }
  return all;
}

TEST_F(ContactExchangeTest, RoundTripThroughEachFormat) {
  std::vector<records::AddressRecord> originals = RandomRecords(400);
  for (const records::AddressRecord& r : originals) Add(r, false);
  store::FlushListFiles(session_->store.list);
  std::vector<std::string> expected;
  for (const records::AddressRecord& r : originals) expected.push_back(output::AsciiLine(r));
  std::sort(expected.begin(), expected.end());

  struct Case {
    output::ExportFormat out;
    output::ImportFormat in;
    std::string file, list;
  };
  const Case cases[] = {
      {output::ExportFormat::kCsv, output::ImportFormat::kCsv, "ASCII/POSTROLL.CSV", "CSVCOPY"},
      {output::ExportFormat::kVcard, output::ImportFormat::kVcard, "ASCII/POSTROLL.VCF", "VCFCOPY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    store::CloseListFiles(session_->store.list);
    session_->store.list_path.Assign("POSTROLL\\POSTROLL");
    lists::OpenCurrentList(*console_, session_->screen, session_->store, session_->record);
    EXPECT_EQ(output::ExportContactsToFile(session_->store, session_->record, session_->listing,
                                           c.file, c.out, false, nullptr),
              400);

    store::CloseListFiles(session_->store.list);
    session_->store.list_path.Assign("POSTROLL\\" + c.list);
    lists::OpenCurrentList(*console_, session_->screen, session_->store, session_->record);
    std::ifstream in(dir_ / c.file, std::ios::binary);
    Imported imported = Import(c.in, std::string(std::istreambuf_iterator<char>(in), {}));
    EXPECT_FALSE(imported.result.incompatible);
    EXPECT_EQ(imported.result.added, 400);
    EXPECT_EQ(imported.counts.cut + imported.counts.transliterated, 0);
    EXPECT_TRUE(imported.counts.not_used.empty());
    EXPECT_TRUE(imported.log.empty()) << imported.log.front();

    std::vector<std::string> copy;
    store::ListFileSet& list = session_->store.list;
    for (int32_t ref = 1; ref < engine::RecSlots(list.data); ++ref) {
      records::AddressRecord r;
      engine::GetRec(list.data, ref, &r);
      if (records::RecordStatus(r) == 0) copy.push_back(output::AsciiLine(r));
    }
    std::sort(copy.begin(), copy.end());
    ASSERT_EQ(copy.size(), expected.size());
    for (size_t i = 0; i < copy.size(); ++i) EXPECT_EQ(copy[i], expected[i]);
    std::vector<std::string> faults = toolcheck::CheckList(dir_.string(), c.list);
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
  }
}

}  // namespace
