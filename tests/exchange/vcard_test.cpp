// vCards: version 2.1 with quoted-printable values, soft line breaks and
// CHARSET; 3.0 and 4.0 with folding and escapes; several ADR and TEL types;
// a card without N; several cards a file; line ends and UTF-16; and the
// 3.0 writer, whose card read back gives the same record.
#include <gtest/gtest.h>

#include <cstring>

#include "exchange/contact_record.h"
#include "exchange/field_names.h"
#include "exchange/vcard_reader.h"
#include "exchange/vcard_writer.h"
#include "tests/exchange/utf16_text.h"

namespace {

using records::RecordField;

// Small chunks cross line ends.
std::vector<std::vector<exchange::VcardProperty>> Cards(const std::string& text, size_t chunk = 7) {
  // Lives outside the callback, so that the position carries over from one read to the next; a
  // read of 0 bytes ends the input.
  size_t at = 0;
  exchange::VcardReader reader([&](char* buffer, size_t size) {
    size_t n = std::min<size_t>({size, chunk, text.size() - at});
    std::memcpy(buffer, text.data() + at, n);
    at += n;
    return n;
  });
  std::vector<std::vector<exchange::VcardProperty>> cards;
  std::vector<exchange::VcardProperty> card;
  while (reader.NextCard(card)) cards.push_back(card);
  return cards;
}

// Runs one card through CardToContact and ContactToRecord and returns the fields that are not
// empty, by name. The log and the half are handed out only to a caller that passes a place for
// them.
std::map<std::string, std::string> RecordOf(const std::vector<exchange::VcardProperty>& card,
                                            std::vector<std::string>* log = nullptr,
                                            records::SecondHalf* half_out = nullptr) {
  exchange::ImportReport report([&](std::string_view line) {
    if (log) log->emplace_back(line);
  });
  records::AddressRecord record;
  records::ClearRecord(record);
  records::SecondHalf half;
  // The half is passed even when the caller wants none, so the conversion takes the same path in
  // each test.
  exchange::ContactToRecord(exchange::CardToContact(card), record, &report, "card 1", &half);
  if (half_out) *half_out = half;
  std::map<std::string, std::string> filled;
  for (int i = 0; i < records::kRecordFieldCount; ++i) {
    auto f = static_cast<RecordField>(i);
    if (!records::FieldText(record, f).empty()) {
      filled[std::string(exchange::FieldName(f))] = std::string(records::FieldText(record, f));
    }
  }
  return filled;
}

// Cards as phones and programs save them: any line end (iOS ends its lines
// with CR CR LF), UTF-16 of either byte order with or without its mark.
TEST(VcardReaderTest, LineEndsAndEncodings) {
  using exchange_tests::Order;
  using exchange_tests::Utf16;
  // The note's second line starts with two blanks: unfolding takes the line break and one blank,
  // and the other stays, which gives "folded note". In the second card the = at the end of the
  // line is a soft break, so Lee=, line end, ;Ann reads as Lee;Ann.
  const std::string kCards =
      "BEGIN:VCARD\nVERSION:3.0\nN:Ng;Zo\xC3\xAB;;;\nNOTE:folded\n  note\nEND:VCARD\n"
      "BEGIN:VCARD\nVERSION:2.1\nN;ENCODING=QUOTED-PRINTABLE:Lee=\n;Ann\nEND:VCARD\n";
  // Puts the given line end in place of each LF, so that all cases have the same cards and differ
  // in nothing but line ends and encoding.
  auto ended = [&](std::string_view end) {
    std::string text;
    for (char c : kCards) c == '\n' ? text += end : text += c;
    return text;
  };
  struct Case {
    std::string name;
    std::string text;
  };
  const Case cases[] = {
      {"LF", kCards},
      {"CR LF", ended("\r\n")},
      {"CR alone", ended("\r")},
      {"CR CR LF", ended("\r\r\n")},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + ended("\r\n")},
      {"UTF-16BE without a mark", Utf16(ended("\r\n"), Order::kBig, false)},
      {"UTF-16LE with its mark", Utf16(ended("\r\n"), Order::kLittle, true)},
      {"UTF-16LE with its mark, CR CR LF", Utf16(ended("\r\r\n"), Order::kLittle, true)},
  };
  // The record holds code page 437, where ë is the single byte 89; the cards have it as C3 AB in
  // UTF-8 or as one UTF-16 unit.
  const std::map<std::string, std::string> kFirst = {
      {"Last Name", "Ng"}, {"First Name", "Zo\x89"}, {"Remarks", "folded note"}};
  const std::map<std::string, std::string> kSecond = {{"Last Name", "Lee"}, {"First Name", "Ann"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t chunk : {size_t{1}, size_t{7}}) {
      auto cards = Cards(c.text, chunk);
      // Stops the test here if a card is missing, as the next lines index both.
      ASSERT_EQ(cards.size(), 2u) << "chunk " << chunk;
      EXPECT_EQ(RecordOf(cards[0]), kFirst) << "chunk " << chunk;
      EXPECT_EQ(RecordOf(cards[1]), kSecond) << "chunk " << chunk;
    }
  }
}

TEST(VcardReaderTest, VersionsAndTheirEncodings) {
  struct Case {
    std::string name;
    std::string text;
    std::map<std::string, std::string> record;
    std::string email, mobile;  // the second half's
  };
  // In the first case =FC is decoded in N, which declares its encoding, but stays text in ORG,
  // which does not. The =0D=0A in the street parts Address 1 from Address 2, while in a note a
  // line break becomes a blank. In the third, a fold falls between the two bytes of ë, so lines
  // have to be joined as bytes before letters are decoded; the number +1-617-555-0100 gives area
  // 617, without the country code, and its extension does not reach the field. The last card's FN
  // makes no personal name, because KIND says org.
  const Case cases[] = {
      {"2.1: quoted-printable with a soft line break, CHARSET Latin-1, bare types",
       "BEGIN:VCARD\r\nVERSION:2.1\r\n"
       "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=F6rg\r\n"
       "ORG:M=FCller GmbH\r\n"  // not quoted-printable: "=FC" is text
       "ADR;WORK;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:;;Hauptstra=C3=9Fe 1=0D=0A=\r\n"
       "Hinterhaus;Berlin;;10115;Germany\r\n"
       "TEL;WORK;VOICE:+49 30 1234567\r\nTEL;FAX:+49 30 7654321\r\n"
       "NOTE;QUOTED-PRINTABLE:first line=0D=0Asecond=\r\n line\r\n"
       "END:VCARD\r\n",
       {{"Last Name", "M\x81ller"},
        {"First Name", "J\x94rg"},
        {"Organization", "M=FCller GmbH"},
        {"Address 1",
         "Hauptstra\xE1"
         "e 1"},
        {"Address 2", "Hinterhaus"},
        {"City", "Berlin"},
        {"ZIP/Postal Code", "10115"},
        {"Country", "Germany"},
        {"Office Area Code", "+49 30"},
        {"Office Number", "1234567"},
        {"Fax Area Code", "+49 30"},
        {"Fax Number", "7654321"},
        {"Remarks", "first line second line"}},
       "",
       ""},
      {"3.0: folding, escapes, TYPE lists, home before other, a group prefix",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Lee\r\nN:Lee;Ann;;Dr.;\r\n"
       "ORG:Lee\\, Lee \\; Partners;Research\r\nTITLE:Head of\r\n  Research\r\n"
       "item1.ADR;TYPE=HOME,POSTAL:;;9 Elm St\\nApt 2;Erie;PA;16501;USA\r\n"
       "ADR;TYPE=OTHER:;;1 Far Rd;Nome;AK;99762;\r\n"
       "TEL;TYPE=HOME,VOICE:(814) 555-0102\r\nTEL;TYPE=CELL:814-555-0103\r\n"
       "TEL;TYPE=WORK,FAX:814.555.0109\r\n"
       "NOTE:line one\\nline two\\, with a comma\\\\\r\n"
       "EMAIL;TYPE=INTERNET:ann@example.org\r\nEND:VCARD\r\n",
       {{"Last Name", "Lee"},
        {"First Name", "Ann"},
        {"Title", "Dr."},
        {"Organization", "Lee, Lee ; Partners"},
        {"Position", "Head of Research"},
        {"Address 1", "9 Elm St"},
        {"Address 2", "Apt 2"},
        {"City", "Erie"},
        {"State/Prov", "PA"},
        {"ZIP/Postal Code", "16501"},
        {"Country", "USA"},
        {"Home Area Code", "814"},
        {"Home Number", "555-0102"},
        {"Fax Area Code", "814"},
        {"Fax Number", "555-0109"},
        {"Remarks", "line one line two, with a comma\\"}},
       "ann@example.org",
       "814-555-0103"},
      {"4.0: quoted TYPE values, tel: URIs, folding inside a UTF-8 letter, LF line ends",
       "BEGIN:VCARD\nVERSION:4.0\nFN:Zo\xC3\xAB Ng\nN:Ng;Zo\xC3\n \xAB;;;\n"
       "ADR;TYPE=\"work\":;;1 Main St;Boston;MA;02108;\n"
       "ADR;TYPE=home:;;2 Side St;Salem;MA;01970;\n"
       "TEL;VALUE=uri;TYPE=\"voice,work\":tel:+1-617-555-0100;ext=12\n"
       "TEL;VALUE=uri;TYPE=home:tel:+1-978-555-0101\nEND:VCARD\n",
       {{"Last Name", "Ng"},
        {"First Name", "Zo\x89"},
        {"Address 1", "1 Main St"},
        {"City", "Boston"},
        {"State/Prov", "MA"},
        {"ZIP/Postal Code", "02108"},
        {"Office Area Code", "617"},
        {"Office Number", "555-0100"},
        {"Home Area Code", "978"},
        {"Home Number", "555-0101"}},
       "",
       ""},
      {"a card without N: the name from FN",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Mary Ann Smith\r\nORG:Acme\r\nEND:VCARD\r\n",
       {{"First Name", "Mary Ann"}, {"Last Name", "Smith"}, {"Organization", "Acme"}},
       "",
       ""},
      {"an organization's card",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:org\r\nFN:Acme\r\nORG:Acme\r\nEND:VCARD\r\n",
       {{"Organization", "Acme"}},
       "",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto cards = Cards(c.text);
    ASSERT_EQ(cards.size(), 1u);
    records::SecondHalf half;
    EXPECT_EQ(RecordOf(cards[0], nullptr, &half), c.record);
    EXPECT_EQ(half.email, c.email);
    EXPECT_EQ(half.mobile, c.mobile);
  }
}

TEST(VcardReaderTest, SeveralCardsTextOutsideAndNestedCards) {
  // The card inside AGENT has its own BEGIN and END. That END must not close the outer card, and
  // the inner N must not replace the outer name. Text between cards is skipped, lower-case names
  // count, and a card cut off by the end of the file is still returned.
  auto cards = Cards(
      "junk before\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nN:One;A\r\n"
      "AGENT:\r\nBEGIN:VCARD\r\nN:Agent;X\r\nEND:VCARD\r\nEND:VCARD\r\n"
      "between\r\nbegin:vcard\r\nn:Two;B\r\nend:vcard\r\n"
      "BEGIN:VCARD\r\nN:Three;C\r\n");  // the last one without END
  ASSERT_EQ(cards.size(), 3u);
  // Each card is told by its last name. at() throws if the field is empty and so absent from the
  // map, which fails the test.
  EXPECT_EQ(RecordOf(cards[0]).at("Last Name"), "One");
  EXPECT_EQ(RecordOf(cards[1]).at("Last Name"), "Two");
  EXPECT_EQ(RecordOf(cards[2]).at("Last Name"), "Three");
}

TEST(VcardReaderTest, PropertiesOfNothingAreLogged) {
  auto cards = Cards(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//x//y\r\nUID:1\r\nN:Lee;Ann;Q.;;Jr.\r\n"
      "URL:https://example.org\r\nBDAY:1970-01-01\r\nORG:Acme;Sales\r\nEND:VCARD\r\n");
  std::vector<std::string> log;
  RecordOf(cards[0], &log);
  // What was left over from N and ORG comes first and the properties not used at all after it,
  // although URL and BDAY stand before ORG in the card. PRODID and UID are passed over without a
  // line.
  EXPECT_EQ(log,
            (std::vector<std::string>{
                "card 1: N left over: \"additional names: Q.\"",
                "card 1: N left over: \"suffix: Jr.\"", "card 1: ORG left over: \"unit: Sales\"",
                "not used: \"URL\"", "card 1: URL not used: \"https://example.org\"",
                "not used: \"BDAY\"", "card 1: BDAY not used: \"1970-01-01\""}));
}

// A record with what the writer has to escape or convert: comma, semicolon, backslash, and letters
// in code page 437 (89 is ë, E1 is ß). The literal is broken after E1 because the e that follows
// is a hex digit.
records::AddressRecord FullRecord() {
  records::AddressRecord r;
  records::ClearRecord(r);
  r.FirstName.Assign("Zo\x89");
  r.LastName.Assign("O'Brien, Jr; the");
  r.Title.Assign("Dr.");
  r.Salutation.Assign("Dear Zo\x89");
  r.Position.Assign("Head, Research");
  r.Organization.Assign(
      "Stra\xE1"
      "e & Co\\");
  r.Address1.Assign("1 Main St");
  r.Address2.Assign("Floor 3");
  r.City.Assign("Erie");
  r.StateProv.Assign("PA");
  r.Country.Assign("USA");
  r.ZipCode.Assign("16501");
  r.OfficeAreaCode.Assign("814");
  r.OfficeNumber.Assign("6230000");
  r.HomeAreaCode.Assign("+49 30");
  r.HomeNumber.Assign("1234 567");
  // The fax area code stays empty, so the number must go out without brackets, unlike the two
  // above.
  r.FaxNumber.Assign("555-0199");
  r.RecordStarted.Assign("19910305");
  r.RecordRevised.Assign("19920101");
  // With "NOTE:" in front this makes a line of 65 bytes, short enough not to be folded, so the
  // expected card can show it whole.
  r.Remarks.Assign(std::string(60, 'r'));
  r.FileMark.Assign("X");
  return r;
}

TEST(VcardWriterTest, TheCardAndItsRecordReadBack) {
  records::AddressRecord r = FullRecord();
  std::string card = exchange::RecordToVcard(r);
  // Comma, semicolon and backslash are escaped in values, while the semicolons between the parts
  // of N and ADR stay bare. The two address lines share the street part with \n between them, and
  // area codes go in brackets. Four fields without a vCard property of their own travel as X-
  // lines.
  EXPECT_EQ(
      card,
      "BEGIN:VCARD\r\nVERSION:3.0\r\n"
      "FN:Zo\xC3\xAB O'Brien\\, Jr\\; the\r\n"
      "N:O'Brien\\, Jr\\; the;Zo\xC3\xAB;;Dr.;\r\n"
      "ORG:Stra\xC3\x9F"
      "e & Co\\\\\r\n"
      "TITLE:Head\\, Research\r\n"
      "ADR;TYPE=WORK:;;1 Main St\\nFloor 3;Erie;PA;16501;USA\r\n"
      "TEL;TYPE=WORK,VOICE:(814) 6230000\r\n"
      "TEL;TYPE=HOME,VOICE:(+49 30) 1234 567\r\n"
      "TEL;TYPE=WORK,FAX:555-0199\r\n"
      "NOTE:" +
          std::string(60, 'r') +
          "\r\n"
          "X-POSTROLL-SALUTATION:Dear Zo\xC3\xAB\r\n"
          "X-POSTROLL-MARK:X\r\nX-POSTROLL-STARTED:19910305\r\nX-POSTROLL-REVISED:19920101\r\n"
          "END:VCARD\r\n");
  auto cards = Cards(card);
  ASSERT_EQ(cards.size(), 1u);
  records::AddressRecord back;
  records::ClearRecord(back);
  exchange::ImportReport report;
  exchange::ContactToRecord(exchange::CardToContact(cards[0]), back, &report, "card 1");
  for (int i = 0; i < records::kRecordFieldCount; ++i) {
    auto f = static_cast<RecordField>(i);
    // Compared with the record the card was made from, empty fields included, so a value that
    // lands in the wrong field shows twice.
    EXPECT_EQ(records::FieldText(back, f), records::FieldText(r, f)) << exchange::FieldName(f);
  }
  // Neither count can be negative, so a sum of 0 means that nothing was cut and no letter was
  // replaced on the way back.
  EXPECT_EQ(report.Counts().cut + report.Counts().transliterated, 0);
  EXPECT_TRUE(report.Counts().not_used.empty());
}

TEST(VcardWriterTest, FoldingKeepsUtf8LettersWhole) {
  // 5 + 69 = 74 bytes come before the first ë. A line filled to 75 bytes would end between its two
  // bytes.
  std::string line = "NOTE:" + std::string(69, 'a') + "\xC3\xAB\xC3\xAB" + std::string(80, 'b');
  std::string folded = exchange::Folded(line);
  size_t first_end = folded.find("\r\n");
  EXPECT_EQ(first_end, 74u);  // the ë at bytes 74-75 would be cut: it moves down whole
  for (size_t at = 0, end; (end = folded.find("\r\n", at)) != std::string::npos; at = end + 2) {
    // 75 bytes is the limit for each line without its CR LF; the blank that starts a continuation
    // counts.
    EXPECT_LE(end - at, 75u);
  }
  std::string unfolded;
  for (size_t at = 0, end; (end = folded.find("\r\n", at)) != std::string::npos; at = end + 2) {
    // The first line is taken whole and each later one without its leading blank. The loop finds
    // pieces by the CR LF after them, so the last piece is included only because Folded ends that
    // line too.
    unfolded += folded.substr(at == 0 ? 0 : at + 1, end - (at == 0 ? 0 : at + 1));
  }
  EXPECT_EQ(unfolded, line);
}

// EMAIL (the preferred one of 2.1, 3.0 and 4.0, else the first) and TEL
// typed CELL go to the half; a tel: URI's extension stays in the whole
// value; a card with nothing but an e-mail address still makes a record.
TEST(VcardReaderTest, EmailMobileAndExtensions) {
  struct Case {
    std::string name;
    std::string text;
    std::string email, mobile;
    // Area code and number as the record splits them, and the whole value kept beside them in the
    // half.
    std::string office_area, office_number, office_whole;
  };
  // Three ways to mark the preferred address: a bare PREF, pref in a TYPE list, and PREF=1, which
  // beats PREF=2. Each time the marked one stands second, so taking the first would fail. A
  // mailto: prefix is removed. From the tel: URI the whole value keeps ;ext=12 but loses
  // phone-context, and the record gets +33 1 and 23456789.
  const Case cases[] = {
      {"2.1: a bare PREF",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Ann\r\nEMAIL;INTERNET:a@example.org\r\n"
       "EMAIL;PREF;INTERNET:b@example.org\r\nTEL;CELL:+44 7700 900123\r\nEND:VCARD\r\n",
       "b@example.org", "+44 7700 900123", "", "", ""},
      {"3.0: TYPE=PREF, a mailto",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nEMAIL;TYPE=INTERNET:a@example.org\r\n"
       "EMAIL;TYPE=INTERNET,pref:mailto:b@example.org\r\nEND:VCARD\r\n",
       "b@example.org", "", "", "", ""},
      {"4.0: PREF=1 and a tel: URI with its extension",
       "BEGIN:VCARD\nVERSION:4.0\nFN:Ann Lee\nEMAIL;PREF=2:a@example.org\n"
       "EMAIL;PREF=1:b@example.org\n"
       "TEL;VALUE=uri;TYPE=\"voice,work\":tel:+33-1-23-45-67-89;ext=12;phone-context=x\n"
       "TEL;VALUE=uri;TYPE=cell:tel:+33-6-12-34-56-78\nEND:VCARD\n",
       "b@example.org", "+33-6-12-34-56-78", "+33 1", "23456789", "+33-1-23-45-67-89;ext=12"},
      {"the first when none is preferred; a card of an e-mail alone",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nEMAIL:a@example.org\r\nEMAIL:b@example.org\r\n"
       "END:VCARD\r\n",
       "a@example.org", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto cards = Cards(c.text);
    ASSERT_EQ(cards.size(), 1u);
    records::SecondHalf half;
    std::map<std::string, std::string> record = RecordOf(cards[0], nullptr, &half);
    EXPECT_EQ(half.email, c.email);
    EXPECT_EQ(half.mobile, c.mobile);
    // An empty field is absent from the map, so the lookup answers with empty text where at()
    // would throw.
    auto value = [&](const char* name) {
      auto it = record.find(name);
      return it == record.end() ? std::string() : it->second;
    };
    EXPECT_EQ(value("Office Area Code"), c.office_area);
    EXPECT_EQ(value("Office Number"), c.office_number);
    // The whole values are indexed by the number of their field. In the cards without a work
    // number the entry must stay empty.
    EXPECT_EQ(half.whole[static_cast<size_t>(RecordField::kOfficeNumber)], c.office_whole);
  }
}

// With a second half the card has the whole values, EMAIL;TYPE=INTERNET and
// TEL;TYPE=CELL, and reads back as the same record and half.
TEST(VcardWriterTest, WholeValuesEmailAndMobile) {
  records::AddressRecord r;
  records::ClearRecord(r);
  r.FirstName.Assign("Lukasz");
  r.LastName.Assign("Nguyen");
  // A1 is í in code page 437, so the city needs no whole value: the writer turns it into UTF-8 by
  // itself.
  r.City.Assign("Reykjav\xA1k");
  r.OfficeAreaCode.Assign("+33 1");
  r.OfficeNumber.Assign("23456789");
  records::SecondHalf half;
  // Ł is not in code page 437, so the record has a plain L and the half keeps the true spelling in
  // UTF-8.
  half.whole[static_cast<size_t>(RecordField::kFirstName)] = "\xC5\x81ukasz";
  half.whole[static_cast<size_t>(RecordField::kLastName)] = "Nguy\xE1\xBB\x85n";
  half.whole[static_cast<size_t>(RecordField::kOfficeNumber)] = "+33 1 23 45 67 89;ext=12";
  half.email = "lukasz@example.pl";
  half.mobile = "+48 601 234 567";
  std::string card = exchange::RecordToVcard(r, half);
  // Whole values replace the record's own in FN, N and TEL, so the number goes out with its
  // country code and extension and not as (+33 1) 23456789. Mobile and e-mail come from the half
  // alone. Empty fields leave no line behind.
  EXPECT_EQ(card,
            "BEGIN:VCARD\r\nVERSION:3.0\r\n"
            "FN:\xC5\x81ukasz Nguy\xE1\xBB\x85n\r\n"
            "N:Nguy\xE1\xBB\x85n;\xC5\x81ukasz;;;\r\n"
            "ADR;TYPE=HOME:;;;Reykjav\xC3\xADk;;;\r\n"
            "TEL;TYPE=WORK,VOICE:+33 1 23 45 67 89;ext=12\r\n"
            "TEL;TYPE=CELL:+48 601 234 567\r\n"
            "EMAIL;TYPE=INTERNET:lukasz@example.pl\r\n"
            "END:VCARD\r\n");
  auto cards = Cards(card);
  ASSERT_EQ(cards.size(), 1u);
  records::AddressRecord back;
  records::ClearRecord(back);
  records::SecondHalf back_half;
  exchange::ImportReport report;
  exchange::ContactToRecord(exchange::CardToContact(cards[0]), back, &report, "card 1", &back_half);
  for (int i = 0; i < records::kRecordFieldCount; ++i) {
    auto f = static_cast<RecordField>(i);
    // The whole values must shrink again to what the record held before, down to the same area
    // code and number.
    EXPECT_EQ(records::FieldText(back, f), records::FieldText(r, f)) << exchange::FieldName(f);
  }
  EXPECT_EQ(back_half, half);
}

}  // namespace
