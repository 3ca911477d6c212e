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
#include "exchange/vcard_writer.h"
#include "jobs/ascii_format.h"
#include "jobs/ascii_import.h"
#include "jobs/contact_export.h"
#include "jobs/contact_import.h"
#include "jobs/label_text.h"
#include "jobs/list_check.h"
#include "lists/reindex.h"
#include "records/editable_field.h"
#include "tests/support/output_fixture.h"

namespace {

using output_tests::Fields;
using records::RecordField;

// The date handed to each import here in place of the clock, so that a record which arrives
// without a start date gets the same one on every run.
constexpr std::string_view kToday = "19910305";

// The tests work on the one list open in the fixture's session. Files are fed to the import from
// strings in memory, and the list or the session's record is read afterwards. Imports in one test
// add to the same list unless the test switches lists, so counts are taken from each import's
// result and not from the size of the list.
class ContactExchangeTest : public output_tests::OutputTest {
 protected:
  struct Imported {
    output::ImportResult result;
    exchange::ImportCounts counts;
    std::vector<std::string> log;
  };
  // Runs one import and gathers what it tells in three ways: its result, its counts and its log
  // lines. The session's record is left as the import left it, which other tests rely on to read
  // the last record's fields.
  Imported Import(output::ImportFormat format, const std::string& bytes,
                  output::ImportOptions options = {}) {
    Imported imported;
    // A log line arrives as a view, which owns no characters, so it is copied into a string before
    // the callback returns. The report refers to the local result by reference and lives only
    // inside this call.
    exchange::ImportReport report([&](std::string_view line) { imported.log.emplace_back(line); });
    size_t at = 0;
    imported.result = output::ImportContacts(
        format,
        [&](char* buffer, size_t size) {
          // Hands out the next piece, as large as the buffer or as what is left. Once all bytes
          // are given, n is 0, and an empty file gives 0 on the first call. The position is kept
          // outside the lambda, so it lasts from one call to the next.
          size_t n = std::min(size, bytes.size() - at);
          std::memcpy(buffer, bytes.data() + at, n);
          at += n;
          return n;
        },
        session_->store, session_->record, kToday, nullptr, &report, options);
    // The list is flushed before the caller looks at its files. The counts are taken after the
    // import has returned, when the report has seen every row.
    store::FlushListFiles(session_->store.list);
    imported.counts = report.Counts();
    return imported;
  }
  // Walks the slots of the data file from 1 up to, not including, RecSlots, and sorts the names so
  // that a test need not know the order of the slots. Equal names stay in the result: two records
  // named Lee give two entries.
  std::vector<std::string> LastNames() {
    std::vector<std::string> names;
    store::ListFileSet& list = session_->store.list;
    for (int32_t ref = 1; ref < engine::RecSlots(list.data); ++ref) {
      records::AddressRecord r;
      engine::GetRec(list.data, ref, &r);
      // A slot can hold a record whose status is not 0, and such a record is not counted as part
      // of the list.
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
  // Only an extension on the last part of the path counts, in capitals or not. A bare "csv" has no
  // dot and "dir.csv/file" has its dot in the directory, so both fall to the list's own format, as
  // does any extension tried here other than those of CSV and vCard.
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
  // The two results are independent of each other. Empty input is an acceptable file that adds
  // nothing, while content without a known column or card is incompatible. In the last case both
  // apply: the Lee row, with a line break inside closed quotes, is added, then the open quote at
  // "open takes in the rest of the file, so neither Ng nor Kim is added.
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
    // The cases share one list, which grows from case to case; the added count is that of this
    // import alone.
    Imported imported = Import(c.format, c.bytes);
    EXPECT_EQ(imported.result.incompatible, c.incompatible);
    EXPECT_EQ(imported.result.added, c.added);
  }
  ExpectSound();
}

TEST_F(ContactExchangeTest, DuplicatesSkippedAgainstTheListAndTheFileItself) {
  Add(Fields{.first = "Ann", .last = "Lee", .zip = "16501"});
  // The header is row 1, so the data rows are 2 to 6 in the log. The key compared covers the name
  // and the ZIP, without regard to case.
  const std::string csv =
      "Last Name,First Name,ZIP/Postal Code\r\n"
      "Lee,Ann,16501\r\n"  // in the list already
      "lee,ann,16501\r\n"  // keys are in capitals: the same
      "Lee,Ann,16502\r\n"  // another ZIP
      "Abel,Bob,\r\n"
      "Abel,Bob,\r\n";  // the row before it
  Imported imported = Import(output::ImportFormat::kCsv, csv, {.skip_duplicates = true});
  // Of five rows, row 4 (the other ZIP) and row 5 (the first Abel) are added. Rows 2 and 3 match
  // the record added above, and row 6 matches row 5, so a row must count as part of the list as
  // soon as it is added.
  EXPECT_EQ(imported.result.added, 2);
  EXPECT_EQ(imported.counts.duplicates, 3);
  EXPECT_EQ(exchange::CountsSuffix(imported.counts), ", 3 duplicates skipped");
  // The log shows the values as the file spells them, "lee, ann" in small letters, though the
  // comparison ignores case. A record without a ZIP ends after the first name, with no blank left
  // behind.
  EXPECT_EQ(imported.log, (std::vector<std::string>{"row 2: skipped as a duplicate: Lee, Ann 16501",
                                                    "row 3: skipped as a duplicate: lee, ann 16501",
                                                    "row 6: skipped as a duplicate: Abel, Bob"}));
  // One Lee was there before the import; the other Lee and the single Abel come from it.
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
  // In code page 437 the byte 89h is the letter that UTF-8 writes as C3 AB, so both spellings must
  // end as the same record text. 89h alone can't start a UTF-8 character, which marks that file as
  // not UTF-8. Pure ASCII reports false, and loses nothing by it, since its bytes mean the same in
  // both. The 1Ah ends the text, so the FFh behind it isn't examined.
  const Case cases[] = {
      {"UTF-8 with a letter beyond ASCII", "\"Zo\xC3\xAB\",\"Ng\"\r\n\x1A", true, "Zo\x89"},
      {"UTF-8 with a letter code page 437 lacks", "\"\xC5\x81ukasz\",\"Ng\"\r\n", true, "Lukasz"},
      {"CP437 is not valid UTF-8", "\"Zo\x89\",\"Ng\"\r\n", false, "Zo\x89"},
      {"ASCII alone", "\"Zoe\",\"Ng\"\r\n", false, "Zoe"},
      {"a bad byte after the 1Ah does not count", "\"Zo\xC3\xAB\"\r\n\x1A\xFF", true, "Zo\x89"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before the next line reads it.
    std::ofstream(dir_ / "in.asc", std::ios::binary) << c.bytes;
    bool utf8 = output::FileIsUtf8("in.asc");
    EXPECT_EQ(utf8, c.utf8);
    exchange::ImportReport report;
    textfile::TextReader file;
    ASSERT_EQ(file.Open("in.asc"), 0);
    output::ImportRecords(file, session_->store, session_->record, kToday, nullptr, &report,
                          {.utf8 = utf8});
    // Each file has a single record, and the session's record still holds it after the import.
    EXPECT_EQ(session_->record.record.FirstName.Str(), c.first_name);
  }
  store::FlushListFiles(session_->store.list);
  ExpectSound();
}

// A value of several MB in each format is read in bounded memory: it is cut
// to its field, logged with its first 80 characters and its whole length,
// and the fields after it are kept. Blanks after a value cut nothing.
TEST_F(ContactExchangeTest, AHugeValueIsCutLoggedByItsStartAndLengthAndTheRestKept) {
  // 3 << 20 is 3,145,728, the number of characters in each value and the length the log must give.
  constexpr size_t kHuge = 3 << 20;
  std::string letters;  // a, b, c ... with a comma and a quote now and then
  for (size_t i = 0; i < kHuge; ++i) {
    // The first comma comes at index 998 and the first quote at 999, so the 80 characters the log
    // shows are letters only, while the rest of the value still tests separators and quotes.
    letters += i % 1000 == 998 ? ',' : i % 1000 == 999 ? '"' : static_cast<char>('a' + i % 26);
  }
  std::string csv_quoted;  // the same as a quoted CSV value writes it
  // Each of the 3,145 quotes in the text is written twice, so the file holds more bytes than the
  // value has characters. The expected length stays kHuge, because the log counts the value after
  // the quotes are undone.
  for (char c : letters) c == '"' ? csv_quoted += "\"\"" : csv_quoted += c;
  std::string plain(kHuge, 'p');
  std::string folded;  // vCard lines of 74, folded
  // Each later piece starts on a new line after one blank. Unfolding drops the line break and that
  // blank, so the pieces join to exactly kHuge letters again. The last piece is shorter, 62
  // letters, since 74 doesn't divide the length.
  for (size_t i = 0; i < kHuge; i += 74) folded += (i ? "\r\n " : "") + plain.substr(i, 74);
  // Builds the log line expected for a cut, in the form: row 2: Remarks cut: "ppp..." (3145728
  // characters) kept as "ppp". The shown part is the first 80 characters and the kept part is what
  // the field has room for.
  auto cut = [](std::string where, std::string field, const std::string& shown, size_t length,
                const std::string& kept) {
    return where + ": " + field + " cut: \"" + shown + "...\" (" + std::to_string(length) +
           " characters) kept as \"" + kept + "\"";
  };
  std::string e80, e_line;
  // Each é takes two bytes in UTF-8, so this is 80 characters in 160 bytes. A substr on it counts
  // bytes: 120 gives the 60 characters Remarks keeps, and 80 gives the 40 that Organization keeps.
  for (int i = 0; i < 80; ++i) e80 += "\xC3\xA9";
  for (int i = 0; i < 12; ++i) e_line += "=C3=A9";
  std::string qp;  // é, twelve to a line, with soft line breaks
  // One line is twelve letters of six characters each, 72, plus the "=" that marks a soft line
  // break. There are 262,144 lines, and as 12 divides kHuge evenly the decoded value has kHuge
  // characters. Decoding must remove the breaks, or the length and the shown start would differ.
  for (size_t i = 0; i < kHuge / 12; ++i) qp += (i ? "=\r\n" : "") + e_line;
  struct Case {
    std::string name;
    output::ImportFormat format;
    bool utf8;  // the list's own format read as UTF-8
    std::string bytes;
    std::vector<std::string> log;
    // Fields read back from the record after the import, in the record's own code page, where é is
    // the single byte 82h. Most cases check a field that comes after the huge one, to show that
    // reading went on at the right place.
    std::map<RecordField, std::string> kept;
  };
  // In each cut case a short value follows the huge one: Erie, or a phone number whose 814 goes to
  // the area code, leaving 555-0101. The case with blanks expects an empty log, since dropping
  // trailing blanks loses no text. In the list's own format the huge value is the sixth field,
  // Organization, and Erie is the ninth, City.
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
             // Makes 3,145,728 characters in twice as many bytes. The log must still give kHuge,
             // so the length is counted in characters and not in bytes.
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
    // The list's own format is read here through a TextReader on a real file, with the case's utf8
    // flag passed on; the other two formats go through Import from memory.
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
    // Every log line expected here is about a cut, so the counter must equal the number of lines,
    // and be 0 for the case with blanks.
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
  // The seed is fixed and the numbers are reduced with % instead of a library distribution, whose
  // results may differ between implementations, so each run builds the same records.
  std::mt19937 random(17);
  std::string alphabet = "!#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
  for (char c = '0'; c <= '9'; ++c) alphabet += c;
  for (char c = 'A'; c <= 'Z'; ++c) alphabet += {c, static_cast<char>(c + 32)};
  // The counter is an int because a char that is signed could not reach FEh. The range leaves out
  // FFh, the no-break space of code page 437.
  for (int c = 0x80; c <= 0xFE; ++c) alphabet += static_cast<char>(c);
  // Three blanks among 223 characters make a blank three times as likely as any other, so that
  // values of several words come up.
  alphabet += "   ";
  std::vector<records::AddressRecord> all;
  for (int n = 0; n < count; ++n) {
    records::AddressRecord r;
    records::ClearRecord(r);
    for (int i = 0; i < records::kRecordFieldCount; ++i) {
      screen::FieldRef field = records::EditableField(r, static_cast<RecordField>(i));
      // Each 25th record, starting with the first, fills every field to its capacity; with 400
      // records that is 16. For the others the length runs from 0 to the capacity, both included.
      size_t length = n % 25 == 0 ? field.Capacity() : random() % (field.Capacity() + 1);
      std::string s;
      for (size_t k = 0; k < length; ++k) s += alphabet[random() % alphabet.size()];
      // The order of these two lines doesn't matter to a value of one blank: it becomes "b" here
      // and is then no blank for the next line.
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
    // Overwrites the random text the loop put there. Each record needs a start date of its own,
    // since an import gives today's to a record without one. Every third record has no revision
    // date, so the empty value makes the trip as well.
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
  // The expected lines come from the records in memory and not from the list, so a change made
  // while storing them would show too. They are sorted because the copy is compared by content and
  // not by slot.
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
    // In the second pass the open list is still the copy made by the first, so the path is set
    // back to the original before the export. The files are closed before the path changes, and
    // the list is opened again after it.
    store::CloseListFiles(session_->store.list);
    session_->store.list_path.Assign("POSTROLL\\POSTROLL");
    lists::OpenCurrentList(*console_, session_->screen, session_->store, session_->record);
    EXPECT_EQ(output::ExportContactsToFile(session_->store, session_->record, session_->listing,
                                           c.file, c.out, false, nullptr),
              400);

    store::CloseListFiles(session_->store.list);
    // From here the session works on a list of another name, so what is read below can only come
    // from the import and not from the original records.
    session_->store.list_path.Assign("POSTROLL\\" + c.list);
    lists::OpenCurrentList(*console_, session_->screen, session_->store, session_->record);
    std::ifstream in(dir_ / c.file, std::ios::binary);
    Imported imported = Import(c.in, std::string(std::istreambuf_iterator<char>(in), {}));
    EXPECT_FALSE(imported.result.incompatible);
    EXPECT_EQ(imported.result.added, 400);
    // The values come from the code page and fit their fields, so after the way through the file
    // none may need shortening or a substitute letter.
    EXPECT_EQ(imported.counts.cut + imported.counts.transliterated, 0);
    EXPECT_TRUE(imported.counts.not_used.empty());
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(imported.log.empty()) << imported.log.front();

    std::vector<std::string> copy;
    store::ListFileSet& list = session_->store.list;
    for (int32_t ref = 1; ref < engine::RecSlots(list.data); ++ref) {
      records::AddressRecord r;
      engine::GetRec(list.data, ref, &r);
      if (records::RecordStatus(r) == 0) copy.push_back(output::AsciiLine(r));
    }
    std::sort(copy.begin(), copy.end());
    // Stops the test if the sizes differ, because the loop below uses one index for both vectors.
    ASSERT_EQ(copy.size(), expected.size());
    for (size_t i = 0; i < copy.size(); ++i) EXPECT_EQ(copy[i], expected[i]);
    std::vector<std::string> faults = toolcheck::CheckList(dir_.string(), c.list);
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
  }
}

// What each import hands the store: the record and its second half, as
// the record state holds them when the store adds the record.
struct Stored {
  records::AddressRecord record;
  records::SecondHalf half;
};

class ContactHalfTest : public ContactExchangeTest {
 protected:
  // Imports like Import does, but takes a copy of each record and its half at the moment of the
  // store callback. The record state is used again for the next contact, so reading it after the
  // import would give only the last one. The log is optional and may be null.
  std::vector<Stored> ImportStored(output::ImportFormat format, const std::string& bytes,
                                   std::vector<std::string>* log = nullptr) {
    std::vector<Stored> stored;
    exchange::ImportReport report([&](std::string_view line) {
      if (log) log->emplace_back(line);
    });
    size_t at = 0;
    records::RecordState& rec = session_->record;
    output::ImportContacts(
        format,
        [&](char* buffer, size_t size) {
          size_t n = std::min(size, bytes.size() - at);
          std::memcpy(buffer, bytes.data() + at, n);
          at += n;
          return n;
        },
        session_->store, rec, kToday,
        [&](int32_t) {
          stored.push_back({rec.record, rec.half});
        },
        &report, {});
    store::FlushListFiles(session_->store.list);
    return stored;
  }
  // Needs both parts: the record holds text that may be shortened or transliterated, while the
  // half keeps the value as it was written.
  static std::string Whole(const Stored& s, RecordField f) {
    return records::WholeText(s.record, s.half, f);
  }
};

// Contacts as real exports write them, in Polish, Vietnamese, Icelandic and
// Japanese, with e-mails, mobiles and international numbers.
const std::string kGoogleCsv =
    "First Name,Last Name,Organization 1 - Name,E-mail 1 - Type,E-mail 1 - Value,"
    "Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,Address 1 - Street,"
    "Address 1 - City,Address 1 - Postal Code\r\n"
    "\xC5\x81ukasz,Nowak,,* Work,lukasz@example.pl,Work,+48 22 123 45 67,Mobile,"
    "+48 601 234 567,ul. \xC5\x9Awi\xC4\x99tokrzyska 1,Warszawa,00-001\r\n"
    "Th\xE1\xBB\x8B,Nguy\xE1\xBB\x85n,,Home,thi@example.vn,Work,+84 28 3822 1234,,,,"
    "H\xE1\xBB\x93 Ch\xC3\xAD Minh,700000\r\n"
    "\xC3\x9E\xC3\xB3ra,Gu\xC3\xB0mundsd\xC3\xB3ttir,,,,Home,+354 551 2345,Mobile,"
    "+354 891 2345,Laugavegur 1,Reykjav\xC3\xADk,101\r\n"
    "\xE5\xA4\xAA\xE9\x83\x8E,\xE5\xB1\xB1\xE7\x94\xB0,\xE6\xA0\xAA\xE5\xBC\x8F\xE4"
    "\xBC\x9A\xE7\xA4\xBE,Work,taro@example.jp,Work,+81 3-1234-5678,,,,\xE6\x9D\xB1\xE4"
    "\xBA\xAC,100-0001\r\n"
    ",,,,only@example.org,,,,,,,\r\n";

// An Outlook export: a long organization, an address in one cell that has
// no city line, and one that has.
const std::string kOutlookCsv =
    "First Name,Last Name,Company,Business Address,Home Address,E-mail Address,Mobile Phone\r\n"
    "Mette,\xC3\x98vergaard,The International Society of Mailing List Keepers,"
    "\"Flat 3\n12 High St\nLeeds LS1 4DY\",,mette@example.dk,+45 20 12 34 56\r\n"
    "Bob,Abel,,,\"22 Oak Ave\nToronto, ON M5V 2T6\nCanada\",,+1 416 555 0199\r\n";

// A Thunderbird export and a phone's vCard 4.0 file.
const std::string kThunderbirdCsv =
    "First Name,Last Name,Display Name,Primary Email,Secondary Email,Work Phone,Mobile Number,"
    "Home Address,Home City,Home ZipCode,Home Country\r\n"
    "J\xC3\xB3n,\xC3\x9E\xC3\xB3rsson,J\xC3\xB3n \xC3\x9E\xC3\xB3rsson,jon@example.is,"
    "jon@old.example,+354 551 2345,+354 891 2345,Laugavegur 1,Reykjav\xC3\xADk,101,"
    "\xC3\x8Dsland\r\n";
// Lines end in a bare LF. The first card has two addresses, of which the one marked PREF=1 is
// expected, and phone numbers as tel: URIs, one with an extension. The second card has an e-mail
// and nothing else.
const std::string kPhoneCards =
    "BEGIN:VCARD\nVERSION:4.0\nFN:\xE4\xBD\x90\xE8\x97\xA4 \xE9\x9B\xAA\n"
    "N:\xE4\xBD\x90\xE8\x97\xA4;\xE9\x9B\xAA;;;\n"
    "EMAIL;PREF=1:yuki@example.jp\nEMAIL:yuki@home.example\n"
    "TEL;VALUE=uri;TYPE=work:tel:+33-1-23-45-67-89;ext=12\n"
    "TEL;VALUE=uri;TYPE=cell:tel:+81-90-1234-5678\n"
    "ADR;TYPE=work:;;\xE4\xB8\xB8\xE3\x81\xAE\xE5\x86\x85 1-1;\xE5\x8D\x83\xE4\xBB\xA3"
    "\xE7\x94\xB0;\xE6\x9D\xB1\xE4\xBA\xAC;100-0005;\xE6\x97\xA5\xE6\x9C\xAC\n"
    "END:VCARD\n"
    "BEGIN:VCARD\nVERSION:3.0\nEMAIL;TYPE=INTERNET:bare@example.org\nEND:VCARD\n";

TEST_F(ContactHalfTest, AnImportFillsEachRecordsHalfBeforeTheStoreAddsIt) {
  std::vector<std::string> log;
  std::vector<Stored> stored = ImportStored(output::ImportFormat::kCsv, kGoogleCsv, &log);
  // Five rows, five records; the test stops here otherwise, as the checks below index into the
  // vector.
  ASSERT_EQ(stored.size(), 5u);
  // The record keeps the transliteration; the half the name as written.
  EXPECT_EQ(stored[0].record.FirstName.Str(), "Lukasz");
  // The code page has no such first letter, so the record alone could not give the name back.
  EXPECT_EQ(Whole(stored[0], RecordField::kFirstName), "\xC5\x81ukasz");
  EXPECT_EQ(stored[0].half.email, "lukasz@example.pl");
  EXPECT_EQ(stored[0].half.mobile, "+48 601 234 567");
  // "+48 22 123 45 67" is split after the country and city codes, and the blanks in the rest are
  // dropped: "+48 22" and "1234567". The spacing of the original can't be rebuilt from these, so
  // the half keeps the whole number.
  EXPECT_EQ(stored[0].record.OfficeAreaCode.Str(), "+48 22");
  EXPECT_EQ(stored[0].record.OfficeNumber.Str(), "1234567");
  EXPECT_EQ(Whole(stored[0], RecordField::kOfficeNumber), "+48 22 123 45 67");
  EXPECT_EQ(stored[1].record.LastName.Str(), "Nguyen");
  EXPECT_EQ(Whole(stored[1], RecordField::kLastName), "Nguy\xE1\xBB\x85n");
  EXPECT_EQ(Whole(stored[1], RecordField::kCity), "H\xE1\xBB\x93 Ch\xC3\xAD Minh");
  EXPECT_EQ(Whole(stored[2], RecordField::kLastName), "Gu\xC3\xB0mundsd\xC3\xB3ttir");
  EXPECT_EQ(stored[2].half.mobile, "+354 891 2345");
  EXPECT_EQ(stored[2].record.HomeAreaCode.Str(), "+354 551");
  // Two characters without a likeness in the code page become one question mark each; the half
  // still has the real name.
  EXPECT_EQ(stored[3].record.LastName.Str(), "??");
  EXPECT_EQ(Whole(stored[3], RecordField::kLastName), "\xE5\xB1\xB1\xE7\x94\xB0");
  EXPECT_EQ(Whole(stored[3], RecordField::kOrganization),
            "\xE6\xA0\xAA\xE5\xBC\x8F\xE4\xBC\x9A\xE7\xA4\xBE");
  EXPECT_EQ(stored[3].record.OfficeAreaCode.Str(), "+81 3");
  // A contact of an e-mail address alone is a record.
  EXPECT_EQ(stored[4].half.email, "only@example.org");
  EXPECT_TRUE(records::FieldText(stored[4].record, RecordField::kLastName).empty());
  EXPECT_EQ(LastNames().size(), 5u);
  ExpectSound();
}

// The CSV row and the card of a record with its half carry every whole
// value, e-mail and mobile, and read back as the same record and half.
TEST_F(ContactHalfTest, ExportsWriteWholeValuesAndReadBackTheSame) {
  std::string cards;
  // Despite its name this also takes the cards. By index, 0 to 4 are the Google rows, 5 and 6 the
  // Outlook rows, 7 the Thunderbird row, and 8 and 9 the phone's cards. The checks below depend on
  // this order.
  std::vector<Stored> from_csv = ImportStored(output::ImportFormat::kCsv, kGoogleCsv);
  for (const Stored& s : ImportStored(output::ImportFormat::kCsv, kOutlookCsv)) {
    from_csv.push_back(s);
  }
  for (const Stored& s : ImportStored(output::ImportFormat::kCsv, kThunderbirdCsv)) {
    from_csv.push_back(s);
  }
  for (const Stored& s : ImportStored(output::ImportFormat::kVcard, kPhoneCards)) {
    from_csv.push_back(s);
  }
  ASSERT_EQ(from_csv.size(), 10u);
  EXPECT_EQ(from_csv[7].half.email, "jon@example.is");
  EXPECT_EQ(from_csv[8].record.OfficeAreaCode.Str(), "+33 1");
  EXPECT_EQ(Whole(from_csv[8], RecordField::kOfficeNumber), "+33-1-23-45-67-89;ext=12");
  EXPECT_EQ(from_csv[8].half.email, "yuki@example.jp");
  EXPECT_EQ(Whole(from_csv[8], RecordField::kAddress1), "\xE4\xB8\xB8\xE3\x81\xAE\xE5\x86\x85 1-1");
  EXPECT_EQ(from_csv[9].half.email, "bare@example.org");  // a card of an e-mail alone
  EXPECT_EQ(Whole(from_csv[5], RecordField::kOrganization),
            "The International Society of Mailing List Keepers");
  // The cell has three lines and none that reads as a city line. The first goes to Address1; the
  // other two share Address2, joined by a comma in the record and by the original line break in
  // the half.
  EXPECT_EQ(from_csv[5].record.Address2.Str(), "12 High St, Leeds LS1 4DY");
  EXPECT_EQ(Whole(from_csv[5], RecordField::kAddress2), "12 High St\nLeeds LS1 4DY");
  // Here "Toronto, ON M5V 2T6" is recognized as the city line, so the cell is taken apart and its
  // last line becomes the country.
  EXPECT_EQ(from_csv[6].record.City.Str(), "Toronto");
  EXPECT_EQ(from_csv[6].record.Country.Str(), "Canada");
  EXPECT_EQ(from_csv[6].half.mobile, "+1 416 555 0199");
  for (const Stored& s : from_csv) cards += exchange::RecordToVcard(s.record, s.half);
  std::string csv = output::CsvHeaderRow();
  for (const Stored& s : from_csv) csv += output::CsvRecordRow(s.record, s.half);
  // The e-mail and the mobile are the last two columns of a row, which the line end in the
  // searched text proves.
  EXPECT_NE(csv.find(",\"lukasz@example.pl\",\"+48 601 234 567\"\r\n"), std::string::npos);
  EXPECT_NE(csv.find("\"\xC5\x81ukasz\""), std::string::npos);
  EXPECT_NE(csv.find("\"+48 22 123 45 67\""), std::string::npos);
  // The family name comes first, then the given name, then three empty parts, all from the half;
  // the record itself has only question marks here.
  EXPECT_NE(cards.find("N:\xE5\xB1\xB1\xE7\x94\xB0;\xE5\xA4\xAA\xE9\x83\x8E;;;\r\n"),
            std::string::npos);
  EXPECT_NE(cards.find("EMAIL;TYPE=INTERNET:taro@example.jp\r\n"), std::string::npos);
  EXPECT_NE(cards.find("TEL;TYPE=CELL:+354 891 2345\r\n"), std::string::npos);

  struct Case {
    output::ImportFormat format;
    std::string bytes;
  };
  for (const Case& c :
       {Case{output::ImportFormat::kCsv, csv}, Case{output::ImportFormat::kVcard, cards}}) {
    SCOPED_TRACE(c.format == output::ImportFormat::kCsv ? "CSV" : "vCard");
    std::vector<std::string> log;
    // Nothing is skipped as a duplicate, since the default options are used, so the contacts are
    // added again beside the first ones and the two vectors match index by index.
    std::vector<Stored> back = ImportStored(c.format, c.bytes, &log);
    ASSERT_EQ(back.size(), from_csv.size());
    for (size_t i = 0; i < back.size(); ++i) {
      SCOPED_TRACE(i);
      for (int f = 0; f < records::kRecordFieldCount; ++f) {
        auto field = static_cast<RecordField>(f);
        // The start date an import gives a record without one is today's.
        if (field == RecordField::kRecordStarted) continue;
        EXPECT_EQ(records::FieldText(back[i].record, field),
                  records::FieldText(from_csv[i].record, field))
            << exchange::FieldName(field);
      }
      // Compares the whole half at once, so a whole value that appears on one side only is an
      // error even when the record's fields agree.
      EXPECT_EQ(back[i].half, from_csv[i].half);
    }
  }
  ExpectSound();
}

TEST(SheetLabelTextTest, NamesAsWrittenFromTheHalf) {
  records::AddressRecord r;
  records::ClearRecord(r);
  r.FirstName.Assign("Lukasz");
  r.LastName.Assign("Overgaard");
  r.Address1.Assign("Flat 3");
  r.Address2.Assign("12 High St, Leeds LS1 4DY");
  r.City.Assign("Leeds");
  r.ZipCode.Assign("LS1 4DY");
  records::SecondHalf half;
  // With an empty half the lines come from the record. The name parts share a line, as do the two
  // address fields, joined by a blank, and the fields left empty give no line.
  EXPECT_EQ(output::SheetLabelLines(r, half),
            (std::vector<std::string>{"Lukasz Overgaard", "Flat 3 12 High St, Leeds LS1 4DY",
                                      "Leeds", "LS1 4DY"}));
  // The whole texts are indexed by the number of the field, the same RecordField value that names
  // it elsewhere.
  half.whole[static_cast<size_t>(RecordField::kFirstName)] = "\xC5\x81ukasz";
  half.whole[static_cast<size_t>(RecordField::kLastName)] = "\xC3\x98vergaard";
  // This text has a line break, yet the label is expected to keep the address on one line with the
  // comma, as a break inside it would add a line to the label.
  half.whole[static_cast<size_t>(RecordField::kAddress2)] = "12 High St\nLeeds LS1 4DY";
  EXPECT_EQ(output::SheetLabelLines(r, half),
            (std::vector<std::string>{"\xC5\x81ukasz \xC3\x98vergaard",
                                      "Flat 3 12 High St, Leeds LS1 4DY", "Leeds", "LS1 4DY"}));
}

}  // namespace
