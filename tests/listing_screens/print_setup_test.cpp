// The print set-up screen on the virtual console (P at the main menu): its
// texts and key bar cell for cell, each choice kept in POSTROLL.CFG, the
// sheet search and its pages, the refusals; and the L command on a chosen
// sheet: the order and scope screens as for LPT1, then LABELS/POSTROLL.PDF
// with the labels in their cells, or nothing after Esc. Without a sheet
// chosen, L prints on LPT1 as ever. Last, the set-up's table of options.
#include "jobs/print_setup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <set>

#include "jobs/user_settings.h"
#include "listing_screens/print_setup_screen.h"
#include "listing_screens/sheet_labels_screen.h"
#include "platform/cp437.h"
#include "sheets/sheet_database.h"
#include "tests/support/output_fixture.h"
#include "tests/support/pdf_words.h"
#include "tests/support/screen_dump.h"

namespace {

class PrintSetupTest : public output_tests::OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    // No spooler answers here: a queue typed on the screen is refused.
    ::setenv("CUPS_SERVER", "127.0.0.1:1", 1);
    Add({.first = "Ann", .last = "Abel", .city = "Erie", .zip = "16501"});
    Add({.first = "Jos\x82", .last = "Brandt", .city = "Madrid", .zip = "28001"});
    Add({.last = "Cole", .state = "OH"});  // no city, no ZIP: no label
  }
  void TearDown() override {
    ::unsetenv("CUPS_SERVER");
    OutputTest::TearDown();
  }
  std::string Row(int row) const { return cp437::ToUtf8(console_->RowText(row)); }
  // The screen's text of text's length at column, row.
  std::string At(int row, int col, std::string_view text) const {
    return console_->TextAt(row, col, col + static_cast<int>(text.size()) - 1);
  }
  // The set-up screen with the keys given, until R leaves it.
  void Configure(const std::string& keys) {
    console_->PushText(keys + "R");
    output::PrintSetupScreen(*console_, session_->screen, session_->store, session_->record,
                             session_->listing, session_->settings);
    EXPECT_EQ(console_->PendingInput(), 0u) << keys;
  }
  output::PrintSetup Saved() const {
    platform::Settings settings;
    EXPECT_TRUE(platform::LoadSettings((dir_ / "POSTROLL.CFG").string(), settings));
    return output::ReadPrintSetup(settings);
  }
};

// Text in the label colours, headings in the hot-letter colours, values in
// the value colours, the key bar's frame in its own.
constexpr screen_dump::AttrLetter kLegend[] = {{'t', 0x0A}, {'h', 0x6E}, {'v', 0x70}, {'f', 0x0C}};

TEST_F(PrintSetupTest, TextsValuesAndKeyBar) {
  Configure("");
  EXPECT_TRUE(screen_dump::ScreenIs(*console_, {.first_row = 4,
                                                .text = R"(
 This screen chooses where the L command prints labels, and what E writes.
 PRINTER:         LPT1
  L: continuous labels on LPT1, as always. S: labels on a sheet, as a PDF.
 SHEET:           NONE CHOSEN
  S finds a sheet by a part of its name or kind: 5160, L7160, Herma, address.
 SENT TO:         THE DEFAULT PRINT QUEUE (LABELS\POSTROLL.PDF)
  Q names a print queue (empty for the default one); F keeps the PDF only.
 START POSITION:  1
  P: the first label used on the first sheet, counted row by row.
 OFFSET:          NONE
  O moves every label by X,Y millimetres: right and down, or back.
 TEST OUTLINE:    OFF
  T draws the edge of every label, to check the fit on plain paper.
 EXPORT FORMAT:   ASCII  (ASCII\POSTROLL.ASC)
  E: the list's own ASCII file, CSV for spreadsheets, or vCards.

╔════════╦═════════╦══════════════╦══════════════╦══════════════╦══════════════╗
║ F1-Help║ SELECT: ║ LPT1         ║ Queue        ║ Position     ║ Test Outline ║
╠════════╣         ║              ║              ║              ║              ║
║ Return ║         ║ Sheet        ║ File Only    ║ Offset       ║ Export Format║
╚════════╩═════════╩══════════════╩══════════════╩══════════════╩══════════════╝
)",
                                                .attrs = R"(
t
thhhhhhhhtttttttttvvvvt
t
thhhhhhtttttttttttvvvvvvvvvvvt
t
thhhhhhhhtttttttttvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvt
t
thhhhhhhhhhhhhhhttvt
t
thhhhhhhttttttttttvvvvt
t
thhhhhhhhhhhhhttttvvvt
t
thhhhhhhhhhhhhhtttvvvvvvvvvvvvvvvvvvvvvvvvvvvt
t
t
f
ffhhtttttfftttttttfffhtttfffffffffffhttttffffffffffhtttttttfffffffhtttttttttttf
f
ffhtttttfffffffffffffhttttffffffffffhttttttttffffffhtttttfffffffffhttttttttttttf
f
)",
                                                .legend = kLegend}));
  EXPECT_FALSE(Exists("POSTROLL.CFG"));  // nothing chosen, nothing written
}

TEST_F(PrintSetupTest, EveryChoiceIsKeptInTheSettingsFile) {
  // One sheet holds L7160: taken at once. The start position and the offset
  // are typed over their values; T turns the outline on; F: file only.
  Configure("sl7160\rp7\ro1,-0.5\rtf");
  EXPECT_EQ(ReadFile("POSTROLL.CFG"),
            "labels.offset=1,-0.5\nlabels.outline=yes\nlabels.printer=sheet\nlabels.queue=\n"
            "labels.send=file\nlabels.sheet=Avery L7160\nlabels.start=7\n");
  const std::pair<int, std::string_view> kValues[] = {
      {5, "LABEL SHEET"},
      {7, "Avery L7160  64.0 x 38.1 mm, 21 on A4  Mailing labels"},
      {9, "FILE ONLY: LABELS\\POSTROLL.PDF"},
      {11, "7 OF 21"},
      {13, "1,-0.5 MM (X RIGHT, Y DOWN)"},
      {15, "ON"},
  };
  for (const auto& [row, text] : kValues) EXPECT_EQ(At(row, 19, text), text) << row;

  // L goes back to LPT1 and keeps the sheet for later; lower case works.
  Configure("l");
  output::PrintSetup setup = Saved();
  EXPECT_FALSE(setup.sheet);
  EXPECT_EQ(setup.sheet_name, "Avery L7160");
  EXPECT_EQ(setup.start, 7);
  EXPECT_EQ(At(5, 19, "LPT1 "), "LPT1 ");
}

// E turns the export format round; the E command then writes that format
// after its order and scope screens, and the list's own file by default.
TEST_F(PrintSetupTest, TheExportFormatIsKeptAndUsedByTheECommand) {
  struct Case {
    const char* keys;
    const char* saved;
    const char* shown;
    const char* file;
    const char* starts;
  };
  const Case cases[] = {
      {"e", "csv", "CSV  (ASCII\\POSTROLL.CSV)", "ASCII/POSTROLL.CSV",
       "\"Last Name\",\"First Name\","},
      {"e", "vcard", "VCARD  (ASCII\\POSTROLL.VCF)", "ASCII/POSTROLL.VCF", "BEGIN:VCARD\r\n"},
      {"e", "ascii", "ASCII  (ASCII\\POSTROLL.ASC)", "ASCII/POSTROLL.ASC", "\"Ann\",\"Abel\","},
  };
  for (const Case& c : cases) {
    Configure(c.keys);
    EXPECT_NE(ReadFile("POSTROLL.CFG").find(std::string("export.format=") + c.saved + "\n"),
              std::string::npos)
        << c.saved;
    EXPECT_EQ(At(17, 19, c.shown), c.shown);
    console_->PushText("ENA ");  // E, name order, all records, the space bar
    EXPECT_TRUE(Pass());
    EXPECT_EQ(ReadFile(c.file).substr(0, std::string_view(c.starts).size()), c.starts) << c.file;
    std::filesystem::remove(dir_ / c.file);
  }
}

// A click on the EXPORT FORMAT heading (mouse row 16) or the lower half of
// the last key-bar cell is E.
TEST_F(PrintSetupTest, ClicksOnTheExportFormat) {
  console_->PushClick(5, 16);
  console_->PushClick(70, 22);
  console_->PushClick(70, 22);
  Configure("");
  EXPECT_NE(ReadFile("POSTROLL.CFG").find("export.format=ascii\n"), std::string::npos);
}

TEST_F(PrintSetupTest, ClicksOnHeadingsAndKeyBarCells) {
  // The SHEET heading (mouse row 6), the lower half of the Queue cell (F),
  // the upper half of the last cell (T), a right click and a click on the
  // frame that name nothing, and the lower half of the first cell (R).
  console_->PushClick(3, 6);
  console_->PushText("l7160\r");
  console_->PushClick(40, 22);
  console_->PushClick(70, 20);
  console_->PushClick(30, 20, 2);
  console_->PushClick(19, 21);
  console_->PushClick(3, 22);
  output::PrintSetupScreen(*console_, session_->screen, session_->store, session_->record,
                           session_->listing, session_->settings);
  output::PrintSetup setup = Saved();
  EXPECT_EQ(setup.sheet_name, "Avery L7160");
  EXPECT_FALSE(setup.to_queue);
  EXPECT_TRUE(setup.outline);
}

TEST_F(PrintSetupTest, RefusalsLeaveTheSetUpAsItWas) {
  Configure("savery 5160\r");
  console_->RecordWrites(true);
  // Beyond the sheet's 30 labels; an offset that is no offset; a word no
  // sheet holds; a queue where no spooler answers; Esc while typing.
  Configure("p31\ro9,9,9\rszzz\rqoffice\rp\x1B");
  EXPECT_TRUE(console_->WasWritten("The start position is a label of the sheet: 1 to 30"));
  EXPECT_TRUE(
      console_->WasWritten("The offset is X,Y in millimetres, each from -50 to 50, e.g. 1.5,-2"));
  EXPECT_TRUE(console_->WasWritten("No sheet's name or kind holds \"zzz\""));
  EXPECT_TRUE(console_->WasWritten("the print spooler at 127.0.0.1 cannot be reached"));
  output::PrintSetup setup = Saved();
  EXPECT_TRUE(setup.sheet);
  EXPECT_EQ(setup.sheet_name, "Avery 5160");
  EXPECT_EQ(setup.start, 1);
  EXPECT_EQ(setup.offset_x, 0);
  EXPECT_TRUE(setup.to_queue);
  EXPECT_EQ(setup.queue, "");
}

TEST_F(PrintSetupTest, SearchPagesAndChoosingByNumber) {
  sheets::SheetDatabase db;
  ASSERT_TRUE(db.Load(sheets::SheetDatabase::DefaultDirectory()));
  std::vector<const sheets::LabelSheet*> found = db.Search("avery");
  ASSERT_GT(found.size(), 18u);
  size_t pages = (found.size() + 8) / 9;
  // Page 2, back to page 1, past the last page nothing; then the second
  // sheet of page 2.
  console_->PushText("savery\rNP");
  for (size_t i = 0; i <= pages; ++i) console_->PushKey('n');
  console_->PushText("P");
  for (size_t i = 3; i < pages; ++i) console_->PushKey('P');
  console_->PushText("2");
  Configure("");
  EXPECT_EQ(Saved().sheet_name, found[10]->Name());

  // The page as shown: its heading and nine numbered sheets.
  console_->PushText("savery\rn");
  EXPECT_THROW(output::PrintSetupScreen(*console_, session_->screen, session_->store,
                                        session_->record, session_->listing, session_->settings),
               con::ScriptExhausted);
  std::string heading = std::to_string(found.size()) + " sheets hold \"avery\". Page 2 of " +
                        std::to_string(pages) + "; choose one by its number:";
  EXPECT_EQ(At(4, 2, heading), heading);
  EXPECT_EQ(At(6, 2, "1  " + found[9]->Name() + "  "), "1  " + found[9]->Name() + "  ");
  EXPECT_EQ(At(14, 2, "9  " + found[17]->Name()), "9  " + found[17]->Name());
  EXPECT_EQ(Row(21),
            "║ F1-Help║ SELECT: ║ 1-9          ║ Next Page    ║ Previous     ║              ║");
}

TEST_F(PrintSetupTest, LabelsOnTheChosenSheetAfterTheOrderAndScopeScreens) {
  // P at the main menu, then L: name order, all records, the space bar.
  console_->PushText("Psavery 5160\rp2\rfR");
  ASSERT_TRUE(Pass());
  console_->RecordWrites(true);
  // The run ends waiting for the space bar under its last message.
  console_->PushText("lnA");
  EXPECT_THROW(Pass(), con::ScriptExhausted);
  EXPECT_TRUE(console_->WasWritten("PRESS \"Esc\" TO ABORT PRINTING"));
  EXPECT_TRUE(console_->WasWritten("      2"));
  // Row 12 of the work area: the count and where the file is (as much of
  // the path as the row holds).
  std::string done = "2 LABELS ON 1 SHEET IN " + dir_.string() + "/LABELS/POSTROLL.PDF";
  done = done.substr(0, 78);
  EXPECT_EQ(At(15, 1, done), done);
  EXPECT_EQ(ReadFile("LPT1"), "");  // nothing on the printer

  pdftest::PdfText pdf = pdftest::ReadPdf((dir_ / "LABELS/POSTROLL.PDF").string());
  ASSERT_TRUE(pdf.read);
  sheets::SheetDatabase db;
  ASSERT_TRUE(db.Load(sheets::SheetDatabase::DefaultDirectory()));
  const sheets::LabelSheet& sheet = *db.Find("Avery 5160");
  // From the second cell, in name order; Cole has no label.
  const std::pair<std::string, size_t> kCells[] = {{"Abel", 1}, {"José", 2}};
  for (const auto& [word, cell] : kCells) {
    std::vector<pdftest::Word> w = pdftest::WordsStartingWith(pdf, word);
    ASSERT_EQ(w.size(), 1u) << word;
    EXPECT_TRUE(pdftest::Inside(w[0], sheet.cells[cell])) << word;
  }
  EXPECT_TRUE(pdftest::WordsStartingWith(pdf, "Cole").empty());
}

TEST_F(PrintSetupTest, EscBetweenLabelsWritesNothing) {
  Configure("savery 5160\rf");
  paced_->held = 1;  // Esc arrives after the first label
  console_->RecordWrites(true);
  console_->PushText("LnA\x1B ");
  ASSERT_TRUE(Pass());
  EXPECT_TRUE(console_->WasWritten("STOPPED: NOTHING WAS WRITTEN OR PRINTED."));
  EXPECT_FALSE(Exists("LABELS/POSTROLL.PDF"));
  EXPECT_FALSE(Exists("LABELS/POSTROLL.PDF.tmp"));
}

TEST_F(PrintSetupTest, WithLpt1ChosenLabelsGoToLpt1AsBefore) {
  Configure("savery 5160\rfl");
  console_->PushText("LnA");
  ASSERT_TRUE(Pass());
  EXPECT_NE(ReadFile("LPT1").find("   Ann Abel\r\n  Erie  \r\n  16501\r\n"), std::string::npos);
  EXPECT_FALSE(Exists("LABELS"));
}

// A spooler that cannot be reached prints nothing, but the labels are
// written all the same, kept, and named on the screen.
TEST_F(PrintSetupTest, ASpoolerThatCannotBeReachedKeepsTheLabelsAndNamesThem) {
  // Chosen while a spooler answered; now none does.
  std::ofstream(dir_ / "POSTROLL.CFG")
      << "labels.printer=sheet\nlabels.sheet=Avery 5160\nlabels.send=queue\n";
  output::LoadUserSettings(session_->settings);
  console_->RecordWrites(true);
  // The run ends waiting for the space bar under its message.
  console_->PushText("LnA");
  EXPECT_THROW(Pass(), con::ScriptExhausted);
  EXPECT_TRUE(console_->WasWritten(
      "the print spooler at 127.0.0.1 cannot be reached: NOTHING WAS PRINTED."));
  EXPECT_TRUE(Exists("LABELS/POSTROLL.PDF"));
  std::string done = "2 LABELS ON 1 SHEET IN " + dir_.string() + "/LABELS/POSTROLL.PDF";
  done = done.substr(0, 78);
  EXPECT_EQ(At(15, 1, done), done);
}

// At each prompt the field editor's mode stands alone on its row: the help
// line there makes way while the prompt is up and comes back after it.
TEST_F(PrintSetupTest, TheEditorsModeNeverOverwritesAHelpLine) {
  const std::string help = "  E: the list's own ASCII file, CSV for spreadsheets, or vCards.";
  for (const char* letter : {"s", "q", "o"}) {
    SCOPED_TRACE(letter);
    console_->PushText(letter);  // the prompt waits for its field
    EXPECT_THROW(output::PrintSetupScreen(*console_, session_->screen, session_->store,
                                          session_->record, session_->listing, session_->settings),
                 con::ScriptExhausted);
    EXPECT_EQ(console_->TextAt(18, 1, 80), " [OVERWRITE]" + std::string(68, ' '));
    Configure("");  // shown again, and left with R
    EXPECT_EQ(At(18, 1, help), help);
  }
}

// The table of options, changed one at a time from a set-up with a sheet:
// only that option's key changes in the settings file, to the text that
// POSTROLL.CFG has always held for it, and the file reads back as the set-up.
TEST(PrintSetupOptionsTest, EachOptionIsKeptUnderItsOwnKeyAndReadBack) {
  using output::PrintSetup;
  using output::SetupOption;
  struct Case {
    SetupOption option;
    std::string_view text;
    void (*change)(PrintSetup&);
  };
  const Case kCases[] = {
      {SetupOption::kPrinter, "sheet", [](PrintSetup& s) { s.sheet = true; }},
      {SetupOption::kSheet, "Avery L7160", [](PrintSetup& s) { s.sheet_name = "Avery L7160"; }},
      {SetupOption::kQueue, "office", [](PrintSetup& s) { s.queue = "office"; }},
      {SetupOption::kSend, "file", [](PrintSetup& s) { s.to_queue = false; }},
      {SetupOption::kStart, "7", [](PrintSetup& s) { s.start = 7; }},
      {SetupOption::kOffset, "1.5,-2",
       [](PrintSetup& s) { std::tie(s.offset_x, s.offset_y) = std::pair(1.5, -2.0); }},
      {SetupOption::kOutline, "yes", [](PrintSetup& s) { s.outline = true; }},
      {SetupOption::kExportFormat, "vcard",
       [](PrintSetup& s) { s.export_format = output::ExportFormat::kVcard; }},
  };
  ASSERT_EQ(std::size(kCases), output::SetupOptions().size());
  PrintSetup base;
  base.sheet_name = "Avery 5160";
  platform::Settings before;
  output::WritePrintSetup(base, before);
  EXPECT_EQ(output::ReadPrintSetup(before), base);
  for (const Case& c : kCases) {
    std::string_view key = output::SetupOptionOf(c.option).key;
    SCOPED_TRACE(key);
    PrintSetup changed = base;
    c.change(changed);
    platform::Settings after;
    output::WritePrintSetup(changed, after);
    EXPECT_EQ(after.Get(key), c.text);
    for (const output::SetupOptionRow& other : output::SetupOptions()) {
      if (other.option == c.option) continue;
      EXPECT_EQ(after.Has(other.key), before.Has(other.key)) << other.key;
      EXPECT_EQ(after.Get(other.key), before.Get(other.key)) << other.key;
    }
    EXPECT_EQ(after.Values().size(), before.Values().size() + (before.Has(key) ? 0 : 1));
    EXPECT_EQ(output::ReadPrintSetup(after), changed);
  }
}

// The E command reads the export format through contact_export's reader; it
// and the table's row must agree on every format, both ways.
TEST(PrintSetupOptionsTest, TheExportFormatRowAgreesWithTheExportReader) {
  for (output::ExportFormat format :
       {output::ExportFormat::kAscii, output::ExportFormat::kCsv, output::ExportFormat::kVcard}) {
    SCOPED_TRACE(output::ExportFormatName(format));
    platform::Settings written, read;
    output::WriteExportFormat(format, written);
    EXPECT_EQ(output::ReadPrintSetup(written).export_format, format);
    output::PrintSetup setup;
    setup.export_format = format;
    output::WritePrintSetup(setup, read);
    EXPECT_EQ(output::ReadExportFormat(read), format);
  }
}

// A letter, a key or a flag of two options would reach only the first; R is
// the screen's Return. A flag that stands for a text must stand for one its
// option reads, or postroll-tool would refuse it.
TEST(PrintSetupOptionsTest, LettersKeysAndFlagsAreEachOnesOwn) {
  std::set<char> letters = {'R'};
  std::set<std::string_view> keys, flags;
  for (const output::SetupOptionRow& o : output::SetupOptions()) {
    EXPECT_TRUE(letters.insert(o.letter).second) << o.letter;
    EXPECT_TRUE(o.letter >= 'A' && o.letter <= 'Z') << o.letter;
    EXPECT_TRUE(keys.insert(o.key).second) << o.key;
    if (!o.flag.name.empty()) {
      EXPECT_TRUE(flags.insert(o.flag.name).second) << o.flag.name;
    }
    output::PrintSetup setup;
    if (!o.flag.means.empty()) {
      EXPECT_TRUE(o.text.read(o.flag.means, setup)) << o.flag.name;
    }
    EXPECT_EQ(output::SetupOptionOfLetter(o.letter), &o);
  }
}

}  // namespace
