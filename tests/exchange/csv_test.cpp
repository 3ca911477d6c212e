// CSV rows as our reader takes them (quoting, line ends, the byte-order
// mark, empty and short rows, blanks as libcsv's relaxed mode took them)
// and as we write them; and the
// column table: each source's published header row with a row under it and
// the record that results.
#include <gtest/gtest.h>

#include <cstring>

#include "exchange/contact_record.h"
#include "exchange/csv_columns.h"
#include "exchange/csv_file.h"
#include "exchange/csv_formula.h"
#include "exchange/field_names.h"
#include "tests/exchange/utf16_text.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Reads the text in chunks of the given size, to cross chunk edges.
Rows ReadAll(const std::string& text, size_t chunk = 5) {
  // Kept outside the callback and captured by reference, so that each call goes on where the last
  // one stopped.
  size_t at = 0;
  // The reader pulls its input through this callback, which fills the buffer and returns the
  // number of bytes put there. Once the text is used up the count is 0, the end of the input: 7
  // bytes in chunks of 5 come as 5, 2 and 0.
  exchange::CsvReader reader([&](char* buffer, size_t size) {
    // The smallest of the buffer's room, the chunk and what is left. As the position grows by no
    // more than what is left, the unsigned subtraction cannot wrap and the copy stays within both
    // sides.
    size_t n = std::min({size, chunk, text.size() - at});
    std::memcpy(buffer, text.data() + at, n);
    at += n;
    return n;
  });
  Rows rows;
  // The same row is handed to the reader again and again; push_back copies it, so a later call
  // cannot change the rows already collected.
  std::vector<std::string> row;
  while (reader.NextRow(row)) rows.push_back(row);
  // A caller gets the rows and nothing else. The test of quotes left open has to question the
  // reader afterwards, so it drives a reader of its own.
  return rows;
}

// Each text is read in small chunks and in large ones, and both must give the same rows; a
// difference points to state lost at a chunk edge.
TEST(CsvReaderTest, Quoting) {
  struct Case {
    std::string name;
    std::string text;
    Rows rows;
  };
  // A quote closes a value when a separator, a line end or the end of the input follows, blanks
  // aside. So in "a"b,c",d the quote after a is text, the comma after b still belongs to the
  // value, and the fields are a"b,c and d. A row whose fields are all empty, such as two commas
  // alone, is dropped, while a,b,, keeps its two empty fields.
  const Case cases[] = {
      {"plain, CR LF", "a,b,c\r\n1,2,3\r\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
      {"LF alone, no line end at the end", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"a comma inside quotes", "\"Smith, John\",x\r\n", {{"Smith, John", "x"}}},
      {"a doubled quote", "\"say \"\"hi\"\"\",x\r\n", {{"say \"hi\"", "x"}}},
      {"a line break inside quotes",
       "\"12 Main St\r\nSuite 4\",x\r\n",
       {{"12 Main St\r\nSuite 4", "x"}}},
      {"a byte-order mark",
       "\xEF\xBB\xBFName,City\r\nAnn,Erie\r\n",
       {{"Name", "City"}, {"Ann", "Erie"}}},
      {"empty trailing fields", "a,b,,\r\n", {{"a", "b", "", ""}}},
      {"empty lines and empty rows are no rows", "a\r\n\r\n,,\r\nb\r\n", {{"a"}, {"b"}}},
      {"UTF-8 passes untouched",
       "Zo\xC3\xAB,\xC5\x81"
       "d\r\n",
       {{"Zo\xC3\xAB",
         "\xC5\x81"
         "d"}}},
      {"a stray quote inside an unquoted field is text", "O\"Neil,x\r\n", {{"O\"Neil", "x"}}},
      {"blanks around an unquoted value go, those inside stay", "  a b  ,x\r\n", {{"a b", "x"}}},
      {"blanks after a closing quote go", "\" a \"  ,x\r\n", {{" a ", "x"}}},
      {"text after a closing quote carries the quoted value on",
       "\"a\"b,c\",d\r\n\"e\" \"f\",g\r\n",
       {{"a\"b,c", "d"}, {"e\" \"f", "g"}}},
      {"nothing at all", "", {}},
  };
  for (const Case& c : cases) {
    // The checks below stand on the same lines for each case, so the name is what tells a failed
    // one apart.
    SCOPED_TRACE(c.name);
    // Chunks of 5 cut the doubled-quote case at awkward places: of its 16 bytes, counted from 0,
    // bytes 9 and 10 are a doubled quote and 14 and 15 the CR LF, and both pairs fall into two
    // reads.
    EXPECT_EQ(ReadAll(c.text), c.rows);
    // No text here comes near this size, so the chunk sets no limit and a read is as long as the
    // reader asks for.
    EXPECT_EQ(ReadAll(c.text, 1 << 20), c.rows);
  }
}

// A quote that the file never closes: the rows before the one it opens in
// are read, and the line it opened on is named (lines counted from 1 with
// any line end); a closed value of any length or line count is no fault.
TEST(CsvReaderTest, AQuoteNeverClosedIsNamedByItsLine) {
  struct Case {
    std::string name;
    std::string text;
    Rows rows;
    // The line the open quote stands on; 0 means that no quote was left open.
    int64_t line;
  };
  // 140,002 bytes in one value with a line end in the middle. Neither the length nor the line
  // break may get it cut or taken for a value left open.
  const std::string kLong = std::string(70000, 'x') + "\r\n" + std::string(70000, 'y');
  const Case cases[] = {
      {"the rows after it are swallowed",
       "Last Name,City,Remarks\r\nKeep,Town,\"open quote\r\nLost,Village,gone\r\nAlso,Lost,too\r\n",
       {{"Last Name", "City", "Remarks"}},
       2},
      {"lines of closed values count, rows do not",
       "h\n\"a\nb\nc\",1\n2,\"\"\"q\"\"\"\nk,\"open\n",
       {{"h"}, {"a\nb\nc", "1"}, {"2", "\"q\""}},
       6},
      {"a value closed on a line that opens another", "h\n\"a\nb\",\"c\nd", {{"h"}}, 3},
      {"a doubled quote inside keeps the value open", "h\n\"a\n\"\"b\n", {{"h"}}, 2},
      {"CR alone", "h\r1\r\"a\rb\r", {{"h"}, {"1"}}, 3},
      {"CR CR LF", "h\r\r\n1\r\r\n2,\"a\r\r\nb\r\r\n", {{"h"}, {"1"}}, 3},
      {"three CRs: a CR alone, then CR CR LF", "h\r\r\r\n\"a", {{"h"}}, 3},
      {"in the header row", "\"Last Name,City\r\nLee,Erie\r\n", {}, 1},
      {"the last line without its line end", "h\r\n1,\"a", {{"h"}}, 2},
      {"closed at the very end", "h\r\n1,\"a\"", {{"h"}, {"1", "a"}}, 0},
      {"closed, with blanks after it", "h\r\n\"a\"  ", {{"h"}, {"a"}}, 0},
      {"a long value, closed",
       "h\r\n\"" + kLong + "\",1\r\n2\r\n",
       {{"h"}, {kLong, "1"}, {"2"}},
       0},
      {"a stray quote inside an unquoted field opens nothing",
       "h\nO\"Neil,x\n",
       {{"h"}, {"O\"Neil", "x"}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With chunks of 1, a CR LF, a CR CR LF or a doubled quote reaches the reader over several
    // calls, so what a CR or a quote means has to wait for the bytes after it.
    for (size_t chunk : {size_t{1}, size_t{5}, size_t{1} << 20}) {
      // Position and reader start afresh for each chunk size, since the loop below runs the reader
      // to the end of its input.
      size_t at = 0;
      exchange::CsvReader reader([&](char* buffer, size_t size) {
        size_t n = std::min({size, chunk, c.text.size() - at});
        std::memcpy(buffer, c.text.data() + at, n);
        at += n;
        return n;
      });
      Rows rows;
      std::vector<std::string> row;
      while (reader.NextRow(row)) rows.push_back(row);
      EXPECT_EQ(rows, c.rows) << "chunk " << chunk;
      // Asked after the loop has run out, because only the end of the input shows that a quote is
      // never closed.
      EXPECT_EQ(reader.UnclosedQuoteLine(), c.line) << "chunk " << chunk;
    }
  }
}

// Files as other programs save them: UTF-16 of either byte order with or
// without its mark, semicolons or tabs between the fields (as the header
// row shows), and any line end.
TEST(CsvReaderTest, EncodingsSeparatorsAndLineEnds) {
  using exchange_tests::Order;
  using exchange_tests::Utf16;
  struct Case {
    std::string name;
    // The bytes as they lie in the file, in its own encoding. The rows are expected in UTF-8
    // whatever the text was.
    std::string text;
    Rows rows;
  };
  // The last field holds a tab and a semicolon inside quotes, which must not split it or count as
  // text to drop. The literal is broken after \xA9 because the e that follows is a hex digit and
  // would be taken into the escape.
  const std::string kTabs =
      "Last Name\tCity\tNotes\r\nL\xC3\xA9"
      "e\tErie\t\"a\tb; c\"\r\n";
  const Rows kTabRows = {{"Last Name", "City", "Notes"},
                         {"L\xC3\xA9"
                          "e",
                          "Erie", "a\tb; c"}};
  // The header has one semicolon outside quotes and one comma inside. On a tie the comma wins, as
  // a case below shows, so these rows come out right only if the quoted comma is left out of the
  // count.
  const std::string kSemicolons = "Last Name;\"City, Town\"\r\nNg;\"Erie; PA\"\r\n";
  const Rows kSemicolonRows = {{"Last Name", "City, Town"}, {"Ng", "Erie; PA"}};
  // The separator is settled by the header row alone: a;b,c has one of each and splits at the
  // comma, a,b;c;d has two semicolons to one comma and splits at the semicolons. UTF-16 that makes
  // no letter becomes U+FFFD (EF BF BD): once for the single byte left at the end, once for D800
  // without its partner. That last text is given its length, 4, because its first byte is zero and
  // would end a plain C string.
  const Case cases[] = {
      {"UTF-16LE with its mark, tabs (a spreadsheet's Unicode text)",
       Utf16(kTabs, Order::kLittle, true), kTabRows},
      {"UTF-16BE with its mark, tabs", Utf16(kTabs, Order::kBig, true), kTabRows},
      {"UTF-16LE without a mark", Utf16(kTabs, Order::kLittle, false), kTabRows},
      {"UTF-16BE without a mark, semicolons", Utf16(kSemicolons, Order::kBig, false),
       kSemicolonRows},
      {"UTF-16LE with its mark, commas and a letter beyond U+FFFF",
       Utf16("Name,Note\r\nAnn,\"\xF0\x9F\x98\x80, ok\"\r\n", Order::kLittle, true),
       {{"Name", "Note"}, {"Ann", "\xF0\x9F\x98\x80, ok"}}},
      {"UTF-8, semicolons", kSemicolons, kSemicolonRows},
      {"UTF-8 with its mark, semicolons", "\xEF\xBB\xBF" + kSemicolons, kSemicolonRows},
      {"UTF-8, tabs", kTabs, kTabRows},
      {"a comma and a semicolon: the comma", "a;b,c\r\n1;2,3\r\n", {{"a;b", "c"}, {"1;2", "3"}}},
      {"more semicolons than commas",
       "a,b;c;d\r\n1,2;3;4\r\n",
       {{"a,b", "c", "d"}, {"1,2", "3", "4"}}},
      {"CR alone", "a,b\r1,2\r3,4", {{"a", "b"}, {"1", "2"}, {"3", "4"}}},
      {"CR CR LF", "a,b\r\r\n1,\"x\r\r\ny\"\r\r\n", {{"a", "b"}, {"1", "x\r\r\ny"}}},
      {"UTF-16 cut inside a letter",
       Utf16("a\r\nb", Order::kLittle, true) + "c",
       {{"a"}, {"b\xEF\xBF\xBD"}}},
      {"UTF-16 with a surrogate alone",
       Utf16("a\r\n", Order::kLittle, true) + std::string("\x00\xD8"
                                                          "b\x00",
                                                          4),
       {{"a"},
        {"\xEF\xBF\xBD"
         "b"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Single bytes part the two halves of each UTF-16 unit, the surrogate pair and the byte-order
    // mark, so the decoder has to carry its leftovers from one read to the next.
    EXPECT_EQ(ReadAll(c.text, 1), c.rows);
    EXPECT_EQ(ReadAll(c.text), c.rows);
    EXPECT_EQ(ReadAll(c.text, 1 << 20), c.rows);
  }
}

TEST(CsvReaderTest, RowNumbersCountRowsNotLines) {
  size_t at = 0;
  std::string text = "h\r\n\"a\r\nb\"\r\nc\r\n";
  exchange::CsvReader reader([&](char* buffer, size_t size) {
    size_t n = std::min(size, text.size() - at);
    std::memcpy(buffer, text.data() + at, n);
    at += n;
    return n;
  });
  std::vector<std::string> row;
  std::vector<int64_t> numbers;
  while (reader.NextRow(row)) numbers.push_back(reader.RowNumber());
  EXPECT_EQ(numbers, (std::vector<int64_t>{1, 2, 3}));
}

TEST(CsvWriterTest, EveryFieldQuotedAndReadBack) {
  // One field for each thing that quoting has to carry: a comma, quotes, a line break, nothing at
  // all, and a letter outside ASCII.
  std::vector<std::string> fields = {"Smith, John", "say \"hi\"", "two\r\nlines", "", "Zo\xC3\xAB"};
  std::string row = exchange::CsvRow(fields);
  // Even the empty field gets its quotes, and the CR LF that ends the row comes from CsvRow, so a
  // caller adds none.
  EXPECT_EQ(row, "\"Smith, John\",\"say \"\"hi\"\"\",\"two\r\nlines\",\"\",\"Zo\xC3\xAB\"\r\n");
  EXPECT_EQ(ReadAll(row), Rows{fields});
}

// What a spreadsheet would run as a formula is written after an apostrophe,
// telephone-like numbers aside, and our import takes it off again.
TEST(CsvFormulaTest, AnApostropheBeforeWhatASpreadsheetWouldRun) {
  struct Case {
    // The value as we hold it and as it goes into the file. Each pair is checked in both
    // directions.
    std::string value, written;
  };
  // A leading = @ tab or CR is guarded, and so is + or - unless the rest looks like a telephone
  // number, where an extension needs its digits and may come once. Apostrophes already there
  // matter too: '=x becomes ''=x, or reading it back would give =x. For the same reason '+33 1 23
  // 45 is guarded though the bare number is not. 'Acme stays as it is, since no sign follows its
  // apostrophe.
  const Case cases[] = {
      {"=cmd|x", "'=cmd|x"},
      {"+SUM(A1)", "'+SUM(A1)"},
      {"-2+3", "-2+3"},  // digits and signs alone: nothing to run
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "'\tx"},
      {"\r=x", "'\r=x"},
      {"+33 1 23 45", "+33 1 23 45"},
      {"+33 1 23 45 67 89;ext=12", "+33 1 23 45 67 89;ext=12"},
      {"+1 (814) 555-0101 ext. 7", "+1 (814) 555-0101 ext. 7"},
      {"-0101 x 12", "-0101 x 12"},
      {"+49 30/123.45", "+49 30/123.45"},
      {"+1 800 FLOWERS", "'+1 800 FLOWERS"},
      {"+33 1 23;ext=", "'+33 1 23;ext="},
      {"+33 1 23 ext 4", "'+33 1 23 ext 4"},
      {"+33;ext=1;ext=2", "'+33;ext=1;ext=2"},
      {"=1;ext=2", "'=1;ext=2"},
      {"-", "'-"},
      {"+", "'+"},
      {"'=x", "''=x"},
      {"''+33 1", "'''+33 1"},
      {"'+33 1 23 45", "''+33 1 23 45"},
      {"'Acme", "'Acme"},
      {"'", "'"},
      {"a=b", "a=b"},
      {" =x", " =x"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exchange::FormulaGuarded(c.value), c.written) << c.value;
    // Starts from the written form, so a value that went out without a guard must also come back
    // untouched.
    EXPECT_EQ(exchange::WithoutFormulaGuard(c.written), c.value) << c.written;
  }
}

// The record as field name to text, for the fields that are not empty.
std::map<std::string, std::string> Filled(const records::AddressRecord& record) {
  // Empty fields are left out, so an expected map lists what should be filled, and comparing whole
  // maps also catches a field filled by mistake.
  std::map<std::string, std::string> filled;
  for (int i = 0; i < records::kRecordFieldCount; ++i) {
    // The fields are numbered from 0 without gaps, which lets the loop reach each of them by a
    // cast.
    auto field = static_cast<records::RecordField>(i);
    std::string_view text = records::FieldText(record, field);
    if (!text.empty()) filled[std::string(exchange::FieldName(field))] = std::string(text);
  }
  return filled;
}

TEST(CsvColumnsTest, EachSourcesHeaderWithARow) {
  struct Case {
    std::string source;
    std::string csv;
    std::map<std::string, std::string> record;
    // Header names that have no place in a record, in column order. They are listed even when the
    // row's cell under them is empty, as with the middle name.
    std::vector<std::string> not_used;
    std::string email, mobile;  // the second half's
  };
  // Where a source has a work and a home address, the work one fills the record; the third row has
  // nothing in its work columns, so the home address is taken. A cell with ::: between two fax
  // numbers gives the first. The third row also lacks first and last name, which then come from
  // the display name, split at its blank. Its header ends in a comma, and that nameless column is
  // not listed as unused.
  const Case cases[] = {
      {"Google Contacts",
       "First Name,Middle Name,Last Name,Phonetic First Name,Phonetic Middle Name,Phonetic Last "
       "Name,Name Prefix,Name Suffix,Nickname,File As,Organization Name,Organization "
       "Title,Organization Department,Birthday,Notes,Photo,Labels,E-mail 1 - Label,E-mail 1 - "
       "Value,Phone 1 - Label,Phone 1 - Value,Phone 2 - Label,Phone 2 - Value,Address 1 - "
       "Label,Address 1 - Formatted,Address 1 - Street,Address 1 - City,Address 1 - PO "
       "Box,Address 1 - Region,Address 1 - Postal Code,Address 1 - Country,Address 1 - Extended "
       "Address,Address 2 - Label,Address 2 - Street,Address 2 - City\r\n"
       "Ann,,Lee,,,,Dr.,,,,Acme Corp,Buyer,,,likes tea,,* myContacts,* Work,ann@acme.example,"
       "Mobile,+1 814-555-0101,Work Fax,(814) 555-0199 ::: (814) 555-0198,Home,"
       "\"9 Elm St\nErie\",9 Elm St,Erie,,PA,16501,USA,Apt 2,Work,\"1 Main St\nFloor "
       "3\",Pittsburgh\r\n",
       {{"First Name", "Ann"},
        {"Last Name", "Lee"},
        {"Title", "Dr."},
        {"Organization", "Acme Corp"},
        {"Position", "Buyer"},
        {"Remarks", "likes tea"},
        {"Address 1", "1 Main St"},
        {"Address 2", "Floor 3"},
        {"City", "Pittsburgh"},
        {"Fax Area Code", "814"},
        {"Fax Number", "555-0199"}},
       {"Middle Name", "Phonetic First Name", "Phonetic Middle Name", "Phonetic Last Name",
        "Name Suffix", "Nickname", "File As", "Organization Department", "Birthday", "Photo",
        "Labels"},
       "ann@acme.example",
       "+1 814-555-0101"},
      {"Outlook",
       "Title,First Name,Middle Name,Last Name,Suffix,Company,Department,Job Title,Business "
       "Street,Business Street 2,Business Street 3,Business City,Business State,Business Postal "
       "Code,Business Country/Region,Home Street,Home City,Home State,Home Postal Code,Home "
       "Country/Region,Business Fax,Business Phone,Home Phone,Mobile Phone,E-mail "
       "Address,Notes\r\n"
       "Mr.,Bob,,Abel,,Abel & Sons,,Owner,22 Oak Ave,Suite 5,,Toronto,ON,M5V 2T6,Canada,"
       "3 Birch Rd,Guelph,ON,N1H 1A1,Canada,416-555-0102,416-555-0100,519 555 0103,,"
       "bob@abel.example,\"call \"\"after\"\" 5\"\r\n",
       {{"Title", "Mr."},
        {"First Name", "Bob"},
        {"Last Name", "Abel"},
        {"Organization", "Abel & Sons"},
        {"Position", "Owner"},
        {"Address 1", "22 Oak Ave"},
        {"Address 2", "Suite 5"},
        {"City", "Toronto"},
        {"State/Prov", "ON"},
        {"ZIP/Postal Code", "M5V 2T6"},
        {"Country", "Canada"},
        {"Office Area Code", "416"},
        {"Office Number", "555-0100"},
        {"Home Area Code", "519"},
        {"Home Number", "555-0103"},
        {"Fax Area Code", "416"},
        {"Fax Number", "555-0102"},
        {"Remarks", "call 'after' 5"}},
       {"Middle Name", "Suffix", "Department"},
       "bob@abel.example",
       ""},
      {"Thunderbird",
       "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Screen "
       "Name,Work Phone,Home Phone,Fax Number,Pager Number,Mobile Number,Home Address,Home "
       "Address 2,Home City,Home State,Home ZipCode,Home Country,Work Address,Work Address "
       "2,Work City,Work State,Work ZipCode,Work Country,Job Title,Department,Organization,Web "
       "Page 1,Web Page 2,Birth Year,Birth Month,Birth Day,Custom 1,Custom 2,Custom 3,Custom "
       "4,Notes,\r\n"
       ",,Cara Diaz,,cara@example.org,,,+44 20 7946 0958,,,,07700 900123,5 Mill "
       "Lane,,Leeds,,LS1 4DY,UK,,,,,,,,,,,,,,,,,,,Zo\xC3\xAB's friend,\r\n",
       {{"First Name", "Cara"},
        {"Last Name", "Diaz"},
        {"Address 1", "5 Mill Lane"},
        {"City", "Leeds"},
        {"ZIP/Postal Code", "LS1 4DY"},
        {"Country", "UK"},
        {"Office Area Code", "+44 20"},
        {"Office Number", "79460958"},
        {"Remarks", "Zo\x89's friend"}},
       {"Nickname", "Screen Name", "Pager Number", "Department", "Web Page 1", "Web Page 2",
        "Birth Year", "Birth Month", "Birth Day", "Custom 1", "Custom 2", "Custom 3", "Custom 4"},
       "cara@example.org",
       "07700 900123"},
      {"our own export",
       "Last Name,First Name,Title,Salutation,Position,Organization,Address 1,Address 2,City,"
       "State/Prov,Country,ZIP/Postal Code,Office Area Code,Office Number,Home Area Code,Home "
       "Number,Fax Area Code,Fax Number,Record Started,Record Revised,Remarks,File Mark\r\n"
       "Jones,Joseph,Mr.,Joe,Clerk,Acme,1 Main St,Rear,Erie,PA,USA,16501,814,555-0101,814,"
       "555-0102,814,555-0103,19910305,19920101,note,X\r\n",
       {{"Last Name", "Jones"},
        {"First Name", "Joseph"},
        {"Title", "Mr."},
        {"Salutation", "Joe"},
        {"Position", "Clerk"},
        {"Organization", "Acme"},
        {"Address 1", "1 Main St"},
        {"Address 2", "Rear"},
        {"City", "Erie"},
        {"State/Prov", "PA"},
        {"Country", "USA"},
        {"ZIP/Postal Code", "16501"},
        {"Office Area Code", "814"},
        {"Office Number", "555-0101"},
        {"Home Area Code", "814"},
        {"Home Number", "555-0102"},
        {"Fax Area Code", "814"},
        {"Fax Number", "555-0103"},
        {"Record Started", "19910305"},
        {"Record Revised", "19920101"},
        {"Remarks", "note"},
        {"File Mark", "X"}},
       {},
       "",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // Chunks of 64 bytes are shorter than each of these header rows, so names and quoted cells are
    // cut between reads here too.
    Rows rows = ReadAll(c.csv, 64);
    // ASSERT and not EXPECT: the lines below index both rows, so the test has to stop if one is
    // absent.
    ASSERT_EQ(rows.size(), 2u);
    exchange::ImportReport report;
    // Gives one role for each column of the header. The report goes in here as well as into the
    // conversion below, so that one object holds the counts of both.
    std::vector<exchange::ColumnRole> roles = exchange::ReadHeader(rows[0], &report);
    records::AddressRecord record;
    // Fields that the row says nothing about keep what they had, so the record must be cleared
    // before it is filled and compared.
    records::ClearRecord(record);
    records::SecondHalf half;
    // ReadRow sorts the cells by the roles of their columns, and ContactToRecord then chooses and
    // splits them to fit the record. The text "row 2" names the row in the report's log lines.
    // What the record has no field for, the e-mail address and the mobile number, goes into the
    // half.
    exchange::ContactToRecord(exchange::ReadRow(roles, rows[1], rows[0]), record, &report, "row 2",
                              &half);
    EXPECT_EQ(Filled(record), c.record);
    EXPECT_EQ(report.Counts().not_used, c.not_used);
    EXPECT_EQ(half.email, c.email);
    EXPECT_EQ(half.mobile, c.mobile);
  }
}

TEST(CsvColumnsTest, NamesMatchInAnyCaseAndAShortRowLeavesTheRestEmpty) {
  // Blanks around a name and its case make no difference. The row has one cell for three columns,
  // so the other two must read as empty.
  Rows rows = ReadAll(" last name ,FIRST NAME,city\r\nLee\r\n");
  exchange::ImportReport report;
  auto roles = exchange::ReadHeader(rows[0], &report);
  records::AddressRecord record;
  records::ClearRecord(record);
  exchange::ContactToRecord(exchange::ReadRow(roles, rows[1], rows[0]), record, &report, "row 2");
  EXPECT_EQ(Filled(record), (std::map<std::string, std::string>{{"Last Name", "Lee"}}));
  // Each of the three names was recognized; a column without a cell in this row is not an unused
  // one.
  EXPECT_TRUE(report.Counts().not_used.empty());
}

TEST(CsvColumnsTest, TelephoneKindsOfTypeColumns) {
  using exchange::PhoneKind;
  // Mobile outranks the place, so "Work Mobile" is a mobile, and fax is kept apart for work and
  // home. A leading "* " is passed over. A type that fits nothing, or none at all, gives kOther.
  const std::pair<std::string, PhoneKind> cases[] = {{"Work", PhoneKind::kWorkVoice},
                                                     {"* Home", PhoneKind::kHomeVoice},
                                                     {"Work Fax", PhoneKind::kWorkFax},
                                                     {"Home Fax", PhoneKind::kHomeFax},
                                                     {"Mobile", PhoneKind::kMobile},
                                                     {"Work Mobile", PhoneKind::kMobile},
                                                     {"cell", PhoneKind::kMobile},
                                                     {"Pager", PhoneKind::kOther},
                                                     {"", PhoneKind::kOther}};
  for (const auto& [type, kind] : cases) EXPECT_EQ(exchange::PhoneKindOf(type), kind) << type;
}

TEST(CsvColumnsTest, EveryTableNameIsKnownByItself) {
  for (const exchange::KnownColumn& known : exchange::KnownColumns()) {
    exchange::ImportReport report;
    // A header of this one column, with a new report each time, so that no neighbouring column can
    // help the name to be recognized.
    auto roles = exchange::ReadHeader({std::string(known.name)}, &report);
    EXPECT_NE(roles[0].kind, exchange::ColumnRole::kNothing) << known.name;
  }
}

// The e-mail and mobile columns of each source, and the columns of an
// address: which address of several becomes the half's, which are logged.
TEST(CsvColumnsTest, EmailMobileAndAddressColumns) {
  struct Case {
    std::string name;
    std::string csv;
    std::string email, mobile;
    std::map<std::string, std::string> record;
    // The report's lines in full and in order; an empty list means that nothing may be logged.
    std::vector<std::string> log;
  };
  // The first case prefers the second address for its "* ", so both addresses in the first cell
  // are logged, one line each, after one line for the column. In the fifth the work address wins,
  // and city and ZIP of the home one are logged together as left over. In the sixth one cell gives
  // five fields: two street lines, then city, state and ZIP from the last line. In the seventh the
  // number's cell repeats the area code and has an extension; both go from the field and nothing
  // is logged.
  const Case cases[] = {
      {"Google: the address typed \"* \" is the preferred one; several share a cell",
       "Name,E-mail 1 - Type,E-mail 1 - Value,E-mail 2 - Type,E-mail 2 - Value,Phone 1 - Type,"
       "Phone 1 - Value\r\n"
       "Ann Lee,Home,ann@home.example ::: ann@old.example,* Work,ann@acme.example,Mobile,"
       "+44 7700 900123\r\n",
       "ann@acme.example",
       "+44 7700 900123",
       {{"First Name", "Ann"}, {"Last Name", "Lee"}},
       {"not used: \"E-mail 1 - Value\"", "row 2: E-mail 1 - Value not used: \"ann@home.example\"",
        "row 2: E-mail 1 - Value not used: \"ann@old.example\""}},
      {"Outlook: the first of three addresses, the display name passed over",
       "Last Name,E-mail Address,E-mail Display Name,E-mail 2 Address,E-mail 3 Address,"
       "Cell Phone\r\n"
       "Abel,,,bob@abel.example,bob@home.example,416 555 0199\r\n",
       "bob@abel.example",
       "416 555 0199",
       {{"Last Name", "Abel"}},
       {"not used: \"E-mail 3 Address\"",
        "row 2: E-mail 3 Address not used: \"bob@home.example\""}},
      {"Thunderbird: the primary address before the secondary",
       "Display Name,Secondary Email,Primary Email,Mobile Number\r\n"
       "Cara Diaz,cara@old.example,cara@example.org,07700 900123\r\n",
       "cara@example.org",
       "07700 900123",
       {{"First Name", "Cara"}, {"Last Name", "Diaz"}},
       {"not used: \"Secondary Email\"", "row 2: Secondary Email not used: \"cara@old.example\""}},
      {"a row with nothing but an e-mail address",
       "Last Name,E-mail Address\r\n,x@example.org\r\n",
       "x@example.org",
       "",
       {},
       {}},
      {"Home ZIP and Work Zip",
       "Last Name,Home City,Home ZIP,Work City,Work Zip\r\nLee,Erie,16501,Troy,12180\r\n",
       "",
       "",
       {{"Last Name", "Lee"}, {"City", "Troy"}, {"ZIP/Postal Code", "12180"}},
       {"row 2: Home City left over: \"Erie, 16501\""}},
      {"Outlook's Business Address in one cell",
       "Last Name,Business Address\r\nLee,\"1 Main St\nSuite 4\nErie, PA 16501\"\r\n",
       "",
       "",
       {{"Last Name", "Lee"},
        {"Address 1", "1 Main St"},
        {"Address 2", "Suite 4"},
        {"City", "Erie"},
        {"State/Prov", "PA"},
        {"ZIP/Postal Code", "16501"}},
       {}},
      {"our own export's columns read back",
       "Last Name,Office Area Code,Office Number,E-mail Address,Mobile Phone\r\n"
       "Lee,+33 1,+33 1 23 45 67 89;ext=12,ann@example.org,+33 6 12 34 56 78\r\n",
       "ann@example.org",
       "+33 6 12 34 56 78",
       {{"Last Name", "Lee"}, {"Office Area Code", "+33 1"}, {"Office Number", "23456789"}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rows rows = ReadAll(c.csv, 64);
    ASSERT_EQ(rows.size(), 2u);
    std::vector<std::string> log;
    // The line comes as a view, so it is copied into a string that lasts until the comparison.
    exchange::ImportReport report([&](std::string_view line) { log.emplace_back(line); });
    std::vector<exchange::ColumnRole> roles = exchange::ReadHeader(rows[0], &report);
    records::AddressRecord record;
    records::ClearRecord(record);
    records::SecondHalf half;
    exchange::ContactToRecord(exchange::ReadRow(roles, rows[1], rows[0]), record, &report, "row 2",
                              &half);
    EXPECT_EQ(half.email, c.email);
    EXPECT_EQ(half.mobile, c.mobile);
    EXPECT_EQ(Filled(record), c.record);
    // The whole log is compared, so a line too many fails as surely as one missing.
    EXPECT_EQ(log, c.log);
  }
}

}  // namespace
