// ASCII import: how lines become records (as one table of cases), lines
// read whole (with every line the two-piece reader could read taken exactly
// as it took it), the screen with its three messages, and the round trip of
// 5,000 records through export and import.
#include "jobs/ascii_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "engine/engine.h"
#include "jobs/ascii_export.h"
#include "jobs/ascii_format.h"
#include "jobs/list_check.h"
#include "listing_screens/import_screen.h"
#include "lists/reindex.h"
#include "records/editable_field.h"
#include "screen/edit_field.h"
#include "tests/support/output_fixture.h"

namespace {

using output_tests::Fields;
using output_tests::RecordOf;
using records::RecordField;

constexpr std::string_view kToday = "19910305";
const std::string kSep = "\",\"";

// The 22 field texts of a record, in record order.
std::vector<std::string> Texts(const records::AddressRecord& r) {
  std::vector<std::string> texts;
  for (int i = 0; i < records::kRecordFieldCount; ++i) {
    texts.emplace_back(records::FieldText(r, static_cast<RecordField>(i)));
  }
  return texts;
}

// A record as the import leaves it: the fields given (by position), today
// as start date and N as mark when those are empty.
std::vector<std::string> Imported(std::map<int, std::string> fields) {
  std::vector<std::string> texts(records::kRecordFieldCount);
  for (auto& [i, text] : fields) texts[i] = text;
  if (texts[18].empty()) texts[18] = kToday;
  if (texts[21].empty()) texts[21] = "N";
  return texts;
}

std::string LineOf(const std::vector<std::string>& fields) {
  std::string line = "\"";
  for (size_t i = 0; i < fields.size(); ++i) line += (i ? kSep : "") + fields[i];
  return line + "\"";
}

TEST(CleanFieldTest, CutToSixtyThenTrimmed) {
  EXPECT_EQ(output::CleanField("  Smith "), "Smith");
  EXPECT_EQ(output::CleanField("   "), "");
  EXPECT_EQ(output::CleanField("\tA B\t"), "\tA B\t");  // only blanks go
  EXPECT_EQ(output::CleanField(std::string(5, ' ') + std::string(60, 'a')), std::string(55, 'a'));
  EXPECT_EQ(output::CleanField(std::string(59, 'a') + " b"), std::string(59, 'a'));
}

class ImportTest : public output_tests::OutputTest {
 protected:
  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // Imports the bytes; the records of the list in slot order afterwards.
  output::ImportResult Import(const std::string& bytes) {
    WriteFile("in.asc", bytes);
    textfile::TextReader file;
    EXPECT_EQ(file.Open("in.asc"), 0);
    output::ImportResult result =
        output::ImportRecords(file, session_->store, session_->record, kToday, nullptr);
    store::FlushListFiles(session_->store.list);
    return result;
  }
  std::vector<std::vector<std::string>> Records() {
    std::vector<std::vector<std::string>> all;
    store::ListFileSet& list = session_->store.list;
    for (int32_t ref = 1; ref < engine::RecSlots(list.data); ++ref) {
      records::AddressRecord r;
      engine::GetRec(list.data, ref, &r);
      if (records::RecordStatus(r) == 0) all.push_back(Texts(r));
    }
    return all;
  }
};

TEST_F(ImportTest, LinesBecomeRecords) {
  using RecordTexts = std::vector<std::vector<std::string>>;
  struct Case {
    std::string name;
    std::string bytes;
    RecordTexts records;
    bool incompatible;
  };
  std::string long_last(30, 'L');
  std::vector<std::string> x_mark(22), full(22);
  x_mark[0] = "Ann";
  x_mark[21] = "X";
  // A 400-character line whose first eight fields take 200 characters: 55
  // characters of the first piece and 145 of the second follow them.
  std::vector<std::string> wide = {std::string(20, 'f'),
                                   std::string(20, 'l'),
                                   std::string(20, 't'),
                                   std::string(25, 's'),
                                   std::string(25, 'p'),
                                   std::string(25, 'o'),
                                   std::string(20, 'a'),
                                   std::string(20, 'b'),
                                   std::string(25, 'c'),
                                   std::string(25, 'e'),
                                   std::string(25, 'y'),
                                   std::string(15, 'z'),
                                   std::string(10, '1'),
                                   std::string(8, '2'),
                                   std::string(10, '3'),
                                   std::string(8, '4'),
                                   std::string(10, '5'),
                                   std::string(8, '6'),
                                   std::string(8, '7'),
                                   std::string(8, '8'),
                                   "",
                                   ""};
  std::string wide_line = LineOf(wide);
  std::map<int, std::string> wide_fields;
  for (int i = 0; i < 20; ++i) wide_fields[i] = wide[i];
  const Case cases[] = {
      {"a last field X is the mark",
       LineOf(x_mark) + "\r\n",
       {Imported({{0, "Ann"}, {21, "X"}})},
       false},
      {"an empty last field gives N",
       LineOf(std::vector<std::string>(22)) + "\r\n",
       {Imported({})},
       false},
      {"three fields",
       "\"Ann\",\"Lee\",\"Dr.\"\r\n",
       {Imported({{0, "Ann"}, {1, "Lee"}, {2, "Dr."}})},
       false},
      {"blanks inside the quotes",
       "\"Joe\",\"  Smith \",\"Mr.\",\"Joe\"\r\n",
       {Imported({{0, "Joe"}, {1, "Smith"}, {2, "Mr."}, {3, "Joe"}})},
       false},
      {"a field longer than its capacity",
       "\"Ann\",\"" + long_last + "\"\r\n",
       {Imported({{0, "Ann"}, {1, std::string(25, 'L')}})},
       false},
      {"no opening quote but a separator: the first character stays",
       "XJoe\",\"Lee\"\r\n",
       {Imported({{0, "XJoe"}, {1, "Lee"}})},
       false},
      {"no opening quote before a name",
       "Smith\",\"John\",\"\",\"Acme\"\r\n",
       {Imported({{0, "Smith"}, {1, "John"}, {3, "Acme"}})},
       false},
      {"a double quote inside a field",
       "\"Jo\"e\",\"Lee\"\r\n",
       {Imported({{0, "Jo\"e"}, {1, "Lee"}})},
       false},
      {"dates and marks as the file gives them",
       LineOf({"A", "B", "", "", "", "", "", "",         "",         "",     "",
               "",  "",  "", "", "", "", "", "19800101", "19900202", "note", "Q"}) +
           "\r\n",
       {Imported(
           {{0, "A"}, {1, "B"}, {18, "19800101"}, {19, "19900202"}, {20, "note"}, {21, "Q"}})},
       false},
      {"fields past the end of the line are empty", "\"Ann\"\r\n", {Imported({{0, "Ann"}})}, false},
      {"a second line that is empty", "\"Ann\"\r\n\r\n\"Bob\"\r\n", {Imported({{0, "Ann"}})}, true},
      {"CR LF and then 1Ah",
       "\"Ann\"\r\n\"Bob\"\r\n\x1A",
       {Imported({{0, "Ann"}}), Imported({{0, "Bob"}})},
       false},
      {"CR LF and no 1Ah",
       "\"Ann\"\r\n\"Bob\"\r\n",
       {Imported({{0, "Ann"}}), Imported({{0, "Bob"}})},
       false},
      {"no line end at all", "\"Ann\"", {Imported({{0, "Ann"}})}, false},
      {"the text before a 1Ah is the last line",
       "\"Ann\",\"Lee\"\x1A\"Bob\"\r\n",
       {Imported({{0, "Ann"}, {1, "Lee"}})},
       false},
      {"lines ended by LF alone",
       "\"Ann\"\n\"Bob\"\n",
       {Imported({{0, "Ann"}}), Imported({{0, "Bob"}})},
       false},
      {"empty lines at the end", "\"Ann\"\r\n\r\n\r\n", {Imported({{0, "Ann"}})}, false},
      {"empty lines at the end, then 1Ah",
       "\"Ann\"\r\n\"Bob\"\r\n\n\r\n\x1A",
       {Imported({{0, "Ann"}}), Imported({{0, "Bob"}})},
       false},
      {"empty lines before a last line",
       "\"Ann\"\r\n\r\n\r\n\"Bob\"",
       {Imported({{0, "Ann"}})},
       true},
      {"an empty file", "", {}, false},
      {"only 1Ah: the export of an empty list", "\x1A", {}, false},
      {"only empty lines", "\r\n\r\n", {}, false},
      {"no quote and no separator", "Ann,Lee\r\n\"Bob\"\r\n", {}, true},
      {"a 400-character line", wide_line + "\r\n", {Imported(wide_fields)}, false},
  };
  ASSERT_EQ(wide_line.size(), 400u);
  ASSERT_EQ(wide_line.find(kSep + std::string(25, 'c')), 197u);  // field 9 from column 201
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    output::ImportResult result = Import(c.bytes);
    RecordTexts records = Records();
    RecordTexts expected = c.records;
    std::sort(records.begin(), records.end());  // slots are reused last in, first out
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(records, expected);
    EXPECT_EQ(result.incompatible, c.incompatible);
    EXPECT_EQ(result.added, static_cast<int32_t>(records.size()));
    ExpectSound();
    for (int32_t ref = 1; ref < engine::RecSlots(session_->store.list.data); ++ref) {
      records::AddressRecord r;
      engine::GetRec(session_->store.list.data, ref, &r);
      if (records::RecordStatus(r) == 0) Unseed(ref);
    }
  }
}

// Values longer than their field are cut as always, and each one cut is
// counted and logged with what was kept.
TEST_F(ImportTest, ValuesLongerThanTheirFieldAreCountedAndLogged) {
  struct Case {
    std::string name;
    std::string bytes;
    int64_t cut;
    std::vector<std::string> log;
  };
  std::string r60(60, 'r');
  const Case cases[] = {
      {"a last name of 30 characters",
       "\"Ann\",\"" + std::string(30, 'L') + "\"\r\n",
       1,
       {"line 1: Last Name cut: \"" + std::string(30, 'L') + "\" kept as \"" +
        std::string(25, 'L') + "\""}},
      {"exactly the capacity, blanks around it", "\"  " + std::string(25, 'F') + "  \"\r\n", 0, {}},
      {"remarks of 70 characters: the first 60 kept",
       LineOf({"A", "", "", "", "", "", "",
               "",  "", "", "", "", "", "",
               "",  "", "", "", "", "", r60 + "0123456789"}) +
           "\r\n",
       1,
       {"line 1: Remarks cut: \"" + r60 + "0123456789\" kept as \"" + r60 + "\""}},
      {"blanks before 60 characters: 55 kept",
       LineOf({"A", "", "", "", "", "", "", "", "", "",           "",
               "",  "", "", "", "", "", "", "", "", "     " + r60}) +
           "\r\n",
       1,
       {"line 1: Remarks cut: \"" + r60 + "\" kept as \"" + std::string(55, 'r') + "\""}},
      {"two fields on the second line",
       "\"Ann\"\r\n\"Bob\",\"Lee\",\"" + std::string(21, 'T') +
           "\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"" + std::string(16, '9') + "\"\r\n",
       2,
       {"line 2: Title cut: \"" + std::string(21, 'T') + "\" kept as \"" + std::string(20, 'T') +
            "\"",
        "line 2: ZIP/Postal Code cut: \"" + std::string(16, '9') + "\" kept as \"" +
            std::string(15, '9') + "\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    exchange::ImportReport report([&](std::string_view line) { log.emplace_back(line); });
    WriteFile("in.asc", c.bytes);
    textfile::TextReader file;
    ASSERT_EQ(file.Open("in.asc"), 0);
    output::ImportResult result =
        output::ImportRecords(file, session_->store, session_->record, kToday, nullptr, &report);
    EXPECT_FALSE(result.incompatible);
    EXPECT_EQ(report.Counts().cut, c.cut);
    EXPECT_EQ(log, c.log);
  }
  store::FlushListFiles(session_->store.list);
  ExpectSound();
}

TEST_F(ImportTest, AFullLineOf536CharactersImportsAsItWasExported) {
  std::vector<std::string> fields = {std::string(25, 'f'), std::string(25, 'l'),
                                     std::string(20, 't'), std::string(30, 's'),
                                     std::string(30, 'p'), std::string(40, 'o'),
                                     std::string(40, 'a'), std::string(40, 'b'),
                                     std::string(25, 'c'), std::string(25, 'e'),
                                     std::string(25, 'y'), std::string(15, 'z'),
                                     std::string(10, '1'), std::string(8, '2'),
                                     std::string(10, '3'), std::string(8, '4'),
                                     std::string(10, '5'), std::string(8, '6'),
                                     "19910305",           "19920307",
                                     std::string(60, 'r'), "X"};
  std::string line = LineOf(fields);
  ASSERT_EQ(line.size(), 536u);
  // Twice, and a line after it, to see that the next line starts in the right place.
  output::ImportResult result = Import(line + "\r\n" + line + "\r\n\"Ann\"\r\n\x1A");
  EXPECT_FALSE(result.incompatible);
  auto records = Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0], fields);
  EXPECT_EQ(records[1], fields);
  EXPECT_EQ(records[2], Imported({{0, "Ann"}}));
}

// A line of any length is read to its end in bounded memory: a first value
// of 3 MB is cut to its field and logged as cut, and every field after it
// (across the reader's buffer ends) is kept; so is a value of blanks with
// text only past the part the reader keeps.
TEST_F(ImportTest, AValueOfAnyLengthIsCutAndTheFieldsAfterItKept) {
  const std::string huge(3 << 20, 'F');
  const std::string blanks_then_text = std::string(5000, ' ') + "late";
  std::vector<std::string> log;
  exchange::ImportReport report([&](std::string_view line) { log.emplace_back(line); });
  WriteFile("in.asc", LineOf({huge, "Lee", "", "", "", "", "", "", "Erie"}) + "\r\n" +
                          LineOf({"Ann", "Ray", "", "", "", "", "", "", blanks_then_text}) +
                          "\r\n");
  textfile::TextReader file;
  ASSERT_EQ(file.Open("in.asc"), 0);
  output::ImportResult result =
      output::ImportRecords(file, session_->store, session_->record, kToday, nullptr, &report);
  store::FlushListFiles(session_->store.list);
  EXPECT_FALSE(result.incompatible);
  EXPECT_EQ(result.added, 2);
  auto records = Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0][0], std::string(25, 'F'));
  EXPECT_EQ(records[0][1], "Lee");
  EXPECT_EQ(records[0][8], "Erie");
  EXPECT_EQ(records[1][8], "");  // 60 blanks kept, then trimmed
  EXPECT_EQ(report.Counts().cut, 2);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].rfind("line 1: First Name cut: \"FFFF", 0), 0u) << log[0].substr(0, 80);
  EXPECT_EQ(log[1].rfind("line 2: City cut: ", 0), 0u) << log[1].substr(0, 80);
}

TEST_F(ImportTest, ImportingTheSameFileTwiceAddsEveryRecordTwice) {
  Import("\"Ann\",\"Lee\"\r\n\"Bob\",\"Ray\"\r\n");
  Import("\"Ann\",\"Lee\"\r\n\"Bob\",\"Ray\"\r\n");
  EXPECT_EQ(Records().size(), 4u);
  EXPECT_EQ(engine::LiveRecs(session_->store.list.data), 4);
  ExpectSound();
}

// The reader of fixed 255-character pieces, as lines were read before lines
// were taken whole:
// the first piece holds the first eight fields, the rest of it joined with a
// second piece and cut at 255 the other fourteen.
records::AddressRecord ReadInPieces(const std::string& line) {
  std::string first = line.substr(0, 255);
  std::string second = line.size() >= 255 ? line.substr(255, 255) : std::string();
  records::AddressRecord r;
  records::ClearRecord(r);
  // The opening quote is dropped; any other first character is text.
  std::string rest = !first.empty() && first[0] == '"' ? first.substr(1) : first;
  auto take = [&](int i) {
    std::string field;
    size_t at = rest.find(kSep);
    if (at == std::string::npos) {
      field = rest;
      if (!field.empty() && field.back() == '"') field.pop_back();
      rest.clear();
    } else {
      field = rest.substr(0, at);
      rest.erase(0, at + kSep.size());
    }
    records::EditableField(r, static_cast<RecordField>(i)).Assign(output::CleanField(field));
  };
  for (int i = 0; i < 8; ++i) take(i);
  rest = (rest + second).substr(0, std::min<size_t>(255, rest.size() + second.size()));
  for (int i = 8; i < 22; ++i) take(i);
  return r;
}

// Whether the pieces reader could take the line as it stands: the first
// eight fields with their separators in the first 255 characters, the rest
// of the line no longer than 255, the line no longer than 510.
bool WithinPieces(const std::string& line) {
  if (line.size() > 510) return false;
  size_t p = line.empty() ? 0 : 1;
  for (int i = 0; i < 8; ++i) {
    size_t at = line.find(kSep, p);
    if (at == std::string::npos) return line.size() <= 255;
    p = at + kSep.size();
  }
  return p <= 255 && line.size() - p <= 255;
}

TEST(WholeLineReaderTest, ReadsEveryLineWithinThePiecesAsThePiecesDid) {
  std::mt19937 random(7);
  const std::string letters = "ab \"xyz,Q";
  int within = 0, beyond = 0, differ_beyond = 0;
  for (int n = 0; n < 20000; ++n) {
    int count = static_cast<int>(random() % 26);
    int longest = 1 + static_cast<int>(random() % 70);
    std::string line = random() % 8 ? "\"" : "X";
    for (int i = 0; i < count; ++i) {
      if (i) line += kSep;
      int length = static_cast<int>(random() % longest);
      for (int k = 0; k < length; ++k) line += letters[random() % letters.size()];
    }
    if (random() % 4) line += "\"";
    if (!output::InAsciiFormat(line)) continue;
    records::AddressRecord whole;
    records::ClearRecord(whole);
    output::ReadAsciiLine(line, whole);
    bool same = Texts(whole) == Texts(ReadInPieces(line));
    if (WithinPieces(line)) {
      ++within;
      EXPECT_TRUE(same) << line;
    } else {
      ++beyond;
      differ_beyond += !same;
    }
  }
  // The sample holds plenty of both kinds, and beyond the pieces' limits the
  // whole-line reader does read differently.
  EXPECT_GT(within, 5000);
  EXPECT_GT(beyond, 1000);
  EXPECT_GT(differ_beyond, 500);
}

TEST_F(ImportTest, TheScreenNamesAFileThatCannotBeOpened) {
  console_->RecordWrites(true);
  console_->PushText("NoSuch.asc\r x ");
  output::ImportAscii(*console_, session_->screen, session_->store, session_->record);
  EXPECT_TRUE(console_->WasWritten(
      "Enter ASCII File Name Including Full Path Name [Example: C:\\Dbases\\longlist.asc]"));
  EXPECT_TRUE(console_->WasWritten("NoSuch.asc"));  // as typed, small letters kept
  // Name and message centred: 10 + 15 + the bell = 26, from column 27.
  EXPECT_EQ(console_->TextAt(11, 27, 51), "NoSuch.asc FILE NOT FOUND");
  EXPECT_EQ(console_->AttrAt(27, 11), 0x70);
  EXPECT_EQ(console_->AttrAt(37, 11), 0x0C);
  EXPECT_GE(console_->Bells(), 1);
  EXPECT_FALSE(console_->WasWritten("All Finished with Task - Wait one..."));
  EXPECT_EQ(console_->PendingInput(), 2u);  // the space bar took " "; "x " is left
}

TEST_F(ImportTest, TheScreenCountsTheRecordsAndFinishes) {
  WriteFile("in.asc", "\"Ann\",\"Lee\"\r\n\"Bob\",\"Ray\"\r\n\x1A");
  console_->RecordWrites(true);
  console_->PushText("in.asc\r");
  int64_t before = console_->NowMs();
  output::ImportAscii(*console_, session_->screen, session_->store, session_->record);
  EXPECT_TRUE(console_->WasWritten("Reading ASCII merge file: "));
  EXPECT_TRUE(console_->WasWritten("      2"));
  EXPECT_EQ(console_->TextAt(13, 10, 31), "Add Record No.:      2");
  EXPECT_EQ(console_->AttrAt(10, 13), 0x0C);  // the second time in the heading colours
  EXPECT_EQ(console_->AttrAt(25, 13), 0x70);
  EXPECT_TRUE(console_->WasWritten("All Finished with Task - Wait one..."));
  EXPECT_GE(console_->NowMs() - before, 700);
  EXPECT_EQ(console_->TextAt(21, 1, 80), std::string(80, ' '));
  EXPECT_EQ(Records().size(), 2u);
  EXPECT_EQ(Records()[0][18], "19910305");  // today by the test's clock
  ExpectSound();
}

// The import log is a new file: a link at its name is removed, not
// written through.
TEST_F(ImportTest, TheLogIsNeverWrittenThroughALink) {
  WriteFile("victim", "precious");
  std::filesystem::create_symlink(dir_ / "victim", dir_ / "ASCII" / "IMPORT.LOG");
  WriteFile("in.csv", "Last Name\r\nLee\r\n");
  console_->PushText("in.csv\r ");
  output::ImportAscii(*console_, session_->screen, session_->store, session_->record);
  EXPECT_EQ(Records().size(), 1u);
  EXPECT_EQ(ReadFile("victim"), "precious");
  EXPECT_FALSE(std::filesystem::is_symlink(dir_ / "ASCII" / "IMPORT.LOG"));
  EXPECT_EQ(ReadFile("ASCII/IMPORT.LOG"),
            "Import of in.csv into POSTROLL\r\n1 record added to POSTROLL\r\n");
}

TEST_F(ImportTest, TheScreenNamesALineNotInTheFormatAndKeepsWhatCameBefore) {
  WriteFile("in.asc", "\"Ann\",\"Lee\"\r\n\r\n\"Bob\"\r\n");
  console_->RecordWrites(true);
  console_->PushText("in.asc\r ");
  output::ImportAscii(*console_, session_->screen, session_->store, session_->record);
  std::string message = "in.asc INCOMPATIBLE FILE FORMAT - SEE MANUAL";
  EXPECT_TRUE(console_->WasWritten(" INCOMPATIBLE FILE FORMAT - SEE MANUAL\x07"));
  EXPECT_EQ(console_->TextAt(11, 18, 17 + static_cast<int>(message.size())), message);
  // What was added, and where the file stopped being read.
  EXPECT_TRUE(console_->WasWritten("1 RECORDS ADDED - LINE 2 IS NOT IN THE FORMAT"));
  EXPECT_EQ(console_->TextAt(13, 17, 61), "1 RECORDS ADDED - LINE 2 IS NOT IN THE FORMAT");
  EXPECT_TRUE(console_->WasWritten("All Finished with Task - Wait one..."));
  EXPECT_EQ(Records().size(), 1u);
  EXPECT_EQ(console_->PendingInput(), 0u);
  ExpectSound();
}

// A .csv or .vcf file typed at the I command is read by its extension, and
// the counts show before the end; a clean file of the list's own format
// shows the screens it always has.
TEST_F(ImportTest, TheScreenTakesAddressBookFilesByTheirExtension) {
  struct Case {
    std::string file, bytes;
    size_t added;
    std::string summary, not_used;
  };
  const Case cases[] = {
      {"in.csv",
       "Last Name,First Name,E-mail\r\nLee,\xC5\x81"
       "ucja,a@b\r\nAbel,Bob,\r\n",
       2, "2 records added to POSTROLL, 1 letter transliterated", "Not used: E-mail"},
      {"in.VCF", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ng;Zo\xC3\xAB;;;\r\nEND:VCARD\r\n", 1,
       "1 record added to POSTROLL", ""},
  };
  size_t total = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteFile(c.file, c.bytes);
    console_->RecordWrites(true);
    console_->PushText(c.file + "\r ");
    output::ImportAscii(*console_, session_->screen, session_->store, session_->record);
    EXPECT_TRUE(console_->WasWritten(c.summary));
    EXPECT_EQ(console_->TextAt(11, 1, 80).find(c.summary), (80 - c.summary.size()) / 2 - 1);
    if (!c.not_used.empty()) {
      EXPECT_TRUE(console_->WasWritten(c.not_used));
    }
    EXPECT_TRUE(console_->WasWritten("The details are in ASCII\\IMPORT.LOG"));
    EXPECT_TRUE(console_->WasWritten("All Finished with Task - Wait one..."));
    EXPECT_EQ(console_->PendingInput(), 0u);  // the space bar went to the counts
    total += c.added;
    EXPECT_EQ(Records().size(), total);
  }
  EXPECT_EQ(ReadFile("ASCII/IMPORT.LOG"),
            "Import of in.VCF into POSTROLL\r\n1 record added to POSTROLL\r\n");
  ExpectSound();
}

// The prompt takes a path of up to 255 characters in a field that scrolls
// (60 cells), a leading ~/ is the home directory, and a file not found is
// named by the whole path tried, wrapping under the message's row.
TEST_F(ImportTest, ThePromptTakesALongPathAndTheHomeDirectory) {
  const std::string deep = "a_directory_with_a_rather_long_name_for_the_test/and_another_one/";
  std::filesystem::create_directories(dir_ / deep);
  WriteFile(deep + "in.asc", "\"Ann\",\"Lee\"\r\n\x1A");
  const std::string home = (dir_ / "home").string();
  std::filesystem::create_directories(home);
  std::ofstream(home + "/home.asc", std::ios::binary) << "\"Bob\",\"Ray\"\r\n\x1A";
  const char* old_home = std::getenv("HOME");
  const std::string saved = old_home ? old_home : "";
  ::setenv("HOME", (home + "/").c_str(), 1);  // a trailing slash too

  const std::string long_path = deep + "in.asc";  // 71 characters
  ASSERT_GT(long_path.size(), 60u);
  const std::string longer = "./" + std::string(20, '.') + "/" + long_path;  // 94
  struct Case {
    std::string typed;
    size_t records;     // in the list afterwards
    std::string tried;  // the whole path named as not found, or "" when imported
  };
  const std::string missing = deep + std::string(150, 'x') + ".asc";  // 219
  const Case cases[] = {
      {long_path, 1, ""},    {"./" + long_path, 2, ""},
      {"~/home.asc", 3, ""}, {"~/nothing.asc", 3, home + "/nothing.asc"},
      {missing, 3, missing}, {"~nobody/home.asc", 3, "~nobody/home.asc"},  // only ~/ is expanded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    console_->RecordWrites(true);  // the imported come first: no message written yet
    // The space bar only for the message; an import of the list's own format
    // with nothing to report asks for none.
    console_->PushText(c.typed + (c.tried.empty() ? "\r" : "\r "));
    output::ImportAscii(*console_, session_->screen, session_->store, session_->record);
    EXPECT_EQ(Records().size(), c.records);
    EXPECT_EQ(console_->PendingInput(), 0u);
    if (c.tried.empty()) {
      EXPECT_FALSE(console_->WasWritten(" FILE NOT FOUND\x07"));
    } else {
      // The rows from the message's on, read as one text.
      std::string shown;
      for (int row = 11; row <= 15; ++row) shown += console_->TextAt(row, 1, 80);
      EXPECT_NE(shown.find(c.tried + " FILE NOT FOUND"), std::string::npos) << shown;
    }
    console_->RecordWrites(false);
  }
  ::setenv("HOME", saved.c_str(), 1);

  // While a long path is typed the field keeps to its 60 cells (screen
  // row 10, columns 10 to 69), showing the path's end and the cursor after it.
  console_->PushText(longer);
  EXPECT_THROW(output::ImportAscii(*console_, session_->screen, session_->store, session_->record),
               con::ScriptExhausted);
  EXPECT_EQ(console_->TextAt(10, 10, 69), longer.substr(longer.size() - 59) + "_");
  EXPECT_EQ(console_->At(70, 10).ch, ' ');
  EXPECT_EQ(console_->CursorCol(), 69);
  ExpectSound();
}

// 5,000 records of random lengths up to every capacity, accented letters
// included, exported and imported into an empty list: the same records with
// the same keys in every index.
class RoundTripTest : public output_tests::OutputTest {
 protected:
  using IndexContents = std::vector<std::pair<std::string, std::string>>;  // key, record

  // Each index walked in order: its keys with the line of their record.
  std::vector<IndexContents> Indexes() {
    store::ListFileSet& list = session_->store.list;
    std::vector<IndexContents> all;
    for (engine::KeyIndex* index : {&list.name, &list.zip, &list.mark, &list.office, &list.home}) {
      IndexContents contents;
      engine::RewindIndex(*index);
      for (;;) {
        KeyString key;
        engine::DataRef ref = 0;
        engine::NextKey(*index, ref, key);
        if (!engine::EngineOk()) break;
        records::AddressRecord r;
        engine::GetRec(list.data, ref, &r);
        contents.emplace_back(key.Str(), output::AsciiLine(r));
      }
      std::sort(contents.begin(), contents.end());  // equal keys in any order
      all.push_back(std::move(contents));
    }
    return all;
  }
};

TEST_F(RoundTripTest, FiveThousandRecordsComeBackTheSame) {
  std::mt19937 random(1991);
  std::string alphabet = "!#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
  for (char c = '0'; c <= '9'; ++c) alphabet += c;
  for (char c = 'A'; c <= 'Z'; ++c) alphabet += {c, static_cast<char>(c + 32)};
  for (int c = 0x80; c <= 0xA8; ++c) alphabet += static_cast<char>(c);  // accented letters
  alphabet += "   ";
  auto text = [&](size_t capacity, bool full) {
    size_t length = full ? capacity : random() % (capacity + 1);
    std::string s;
    for (size_t i = 0; i < length; ++i) s += alphabet[random() % alphabet.size()];
    for (char& c : s) {
      if (c == ' ' && (&c == &s.front() || &c == &s.back())) c = 'b';  // entered text is trimmed
    }
    return s;
  };
  for (int n = 0; n < 5000; ++n) {
    records::AddressRecord r;
    records::ClearRecord(r);
    bool full = n % 50 == 0;
    for (int i = 0; i < records::kRecordFieldCount; ++i) {
      screen::FieldRef field = records::EditableField(r, static_cast<RecordField>(i));
      field.Assign(text(field.Capacity(), full));
    }
    r.RecordStarted.Assign(std::to_string(19800101 + n));
    r.RecordRevised.Assign(n % 3 ? std::to_string(19900101 + n) : std::string());
    if (r.FileMark.Empty()) r.FileMark.Assign("N");
    Add(r, false);
  }
  ExpectSound();
  std::vector<IndexContents> original = Indexes();
  ASSERT_EQ(original[0].size(), 5000u);

  std::string file = "ASCII/POSTROLL.ASC";
  EXPECT_EQ(
      output::ExportToFile(session_->store, session_->record, session_->listing, file, nullptr),
      5000);

  // Into an empty list of its own.
  store::CloseListFiles(session_->store.list);
  session_->store.list_path.Assign("POSTROLL\\COPY");
  lists::OpenCurrentList(*console_, session_->screen, session_->store, session_->record);
  textfile::TextReader reader;
  ASSERT_EQ(reader.Open(file), 0);
  output::ImportResult result =
      output::ImportRecords(reader, session_->store, session_->record, kToday, nullptr);
  store::FlushListFiles(session_->store.list);
  EXPECT_FALSE(result.incompatible);
  EXPECT_EQ(result.added, 5000);

  std::vector<IndexContents> copy = Indexes();
  for (size_t i = 0; i < original.size(); ++i) {
    EXPECT_EQ(copy[i].size(), 5000u) << i;
    EXPECT_TRUE(copy[i] == original[i]) << "index " << i;
  }
  std::vector<std::string> faults = toolcheck::CheckList(dir_.string(), "COPY");
  EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
}

}  // namespace
