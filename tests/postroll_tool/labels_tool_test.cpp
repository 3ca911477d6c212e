// postroll-tool labels run as the program people script: labels of a
// listing on a sheet from the start position with the offset, read back from
// the PDF; printing through a spooler of the test's own, whose device file
// must hold the PDF's bytes; a queue that does not exist; the refusals; and
// the list of sheets.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sheets/sheet_database.h"
#include "tests/support/output_fixture.h"
#include "tests/support/pdf_words.h"
#include "tests/support/test_spooler.h"
#include "tests/support/tool_run.h"

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

using tool_run::Outcome;

Outcome Tool(const std::string& arguments, const std::string& environment = "") {
  return tool_run::RunCommand(environment + " " + std::string(POSTROLL_TOOL_BINARY) + " " +
                              arguments);
}

class LabelsToolTest : public output_tests::OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    // In name order: Abel, Brandt, Cruz, Dunn. Dunn has no city and no ZIP.
    Add({.first = "Ann",
         .last = "Abel",
         .address1 = "1 Oak St",
         .city = "Erie",
         .state = "PA",
         .zip = "16501"});
    Add({.first = "Jos\x82",
         .last = "Brandt",
         .organization = "M\x81ller & Espa\xA4"
                         "a",
         .city = "Madrid",
         .country = "Spain",
         .zip = "28001"});
    Add({.first = "Cy", .last = "Cruz", .city = "Reno", .zip = "89501"});
    Add({.first = "Di", .last = "Dunn", .address1 = "9 Elm St", .state = "OH"});
    store::CloseListFiles(session_->store.list);  // the tool works on the files alone
    std::string templates = sheets::SheetDatabase::DefaultDirectory();
    ASSERT_FALSE(templates.empty());
    ASSERT_TRUE(db_.Load(templates));
  }
  std::string Environment() const {
    // No lpoptions or client.conf of the user's: the test's spooler only.
    return "HOME='" + dir_.string() + "' CUPS_SERVER=" + spooler_.Server();
  }
  sheets::SheetDatabase db_;
  spooler::TestSpooler spooler_;
};

TEST_F(LabelsToolTest, SheetFromTheStartPositionWithTheOffset) {
  Outcome run = Tool("labels --sheet 'avery 5160' --start 29 --offset 1,2 --pdf out.pdf");
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(run.output, "3 labels on 2 sheets\n");

  pdftest::PdfText pdf = pdftest::ReadPdf((dir_ / "out.pdf").string());
  ASSERT_TRUE(pdf.read);
  ASSERT_EQ(pdf.pages.size(), 2u);
  const sheets::LabelSheet& sheet = *db_.Find("Avery 5160");
  struct Expected {
    const char* name;
    int page;
    int cell;  // 1-based
  } const kLabels[] = {{"Abel", 0, 29}, {"Brandt", 0, 30}, {"Cruz", 1, 1}};
  for (const Expected& e : kLabels) {
    SCOPED_TRACE(e.name);
    sheets::Rect cell = sheet.cells[static_cast<size_t>(e.cell - 1)];
    cell.x += 1 * kPointsPerMm;
    cell.y += 2 * kPointsPerMm;
    std::vector<pdftest::Word> name = pdftest::WordsStartingWith(pdf, e.name);
    ASSERT_EQ(name.size(), 1u);
    EXPECT_EQ(name[0].page, e.page);
    // Every word of the page within the label's vertical band belongs to it.
    for (const pdftest::Word& w : pdf.words) {
      if (w.page != e.page || w.y_min < cell.y - 5 || w.y_max > cell.y + cell.height + 5) continue;
      if (w.x_min < cell.x - 5 || w.x_max > cell.x + cell.width + 5) continue;
      EXPECT_TRUE(pdftest::Inside(w, cell)) << w.text;
    }
    EXPECT_TRUE(pdftest::Inside(name[0], cell));
  }
  // CP437 82h, 81h and A4h as the letters they are.
  EXPECT_EQ(pdftest::WordsStartingWith(pdf, "José").size(), 1u);
  EXPECT_EQ(pdftest::WordsStartingWith(pdf, "Müller").size(), 1u);
  EXPECT_EQ(pdftest::WordsStartingWith(pdf, "España").size(), 1u);
  // No city and no ZIP: no label.
  EXPECT_TRUE(pdftest::WordsStartingWith(pdf, "Dunn").empty());
  EXPECT_TRUE(pdftest::WordsStartingWith(pdf, "Elm").empty());
}

TEST_F(LabelsToolTest, PrintsThroughTheSpoolerAndNamesAMissingQueue) {
  std::string why;
  ASSERT_TRUE(spooler_.Start(&why)) << why;

  Outcome missing = Tool("labels --sheet 'Avery L7160' --print --queue nosuch", Environment());
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.output, "postroll-tool labels: there is no print queue 'nosuch'\n");
  EXPECT_FALSE(Exists("LABELS/POSTROLL.PDF"));  // refused before anything was written

  Outcome run = Tool("labels --sheet 'Avery L7160' --print --queue labelq", Environment());
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(run.output, "3 labels on 1 sheet\n");
  std::string pdf = ReadFile("LABELS/POSTROLL.PDF");
  ASSERT_GT(pdf.size(), 1000u);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  std::string printed = spooler_.WaitForOutput(pdf.size(), 20);
  EXPECT_TRUE(printed == pdf) << printed.size() << " bytes printed of " << pdf.size() << "\n"
                              << spooler_.Log();

  // --print alone goes to the default destination, here the same queue.
  Outcome again = Tool("labels --sheet 'Avery L7160' --scope zip=89501 --print", Environment());
  EXPECT_EQ(again.code, 0) << again.output;
  EXPECT_EQ(again.output, "1 label on 1 sheet\n");
}

// No spooler: nothing printed, a clear message, and the labels kept in
// LABELS/NAME.PDF, which the message names.
TEST_F(LabelsToolTest, NoSpoolerIsAClearMessageAndTheLabelsAreKept) {
  Outcome run = Tool("labels --sheet 'Avery 5160' --print",
                     "HOME='" + dir_.string() + "' CUPS_SERVER=127.0.0.1:1");
  EXPECT_EQ(run.code, 1);
  const std::string pdf = (dir_ / "LABELS" / "POSTROLL.PDF").string();
  EXPECT_NE(run.output.find("postroll-tool labels: the print spooler at 127.0.0.1 cannot be "
                            "reached; nothing was printed; the labels are in " +
                            pdf + "\n"),
            std::string::npos)
      << run.output;
  EXPECT_TRUE(std::filesystem::exists(pdf));
}

// The PDF is a new file: a link planted where a temporary file once went, or
// at the file's own name, is never written through; a device named with
// --pdf is written into and never replaced (a full one is a clear failure).
TEST_F(LabelsToolTest, ThePdfGoesThroughNoLinkAndReplacesNoDevice) {
  namespace fs = std::filesystem;
  std::ofstream(dir_ / "victim") << "precious";
  fs::create_symlink(dir_ / "victim", dir_ / "out.pdf.tmp");
  Outcome run = Tool("labels --sheet 'Avery 5160' --pdf out.pdf");
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_FALSE(fs::is_symlink(dir_ / "out.pdf"));
  EXPECT_TRUE(pdftest::ReadPdf((dir_ / "out.pdf").string()).read);
  EXPECT_EQ(ReadFile("victim"), "precious");

  if (::mknod((dir_ / "full").c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0) {
    GTEST_SKIP() << "no device node of our own here (needs root)";
  }
  run = Tool("labels --sheet 'Avery 5160' --pdf full");
  EXPECT_EQ(run.code, 1) << run.output;
  EXPECT_NE(run.output.find("No space left on device"), std::string::npos) << run.output;
  EXPECT_TRUE(fs::is_character_file(dir_ / "full"));
}

TEST_F(LabelsToolTest, RefusalsAndTheirExitCodes) {
  struct {
    const char* arguments;
    int code;
    const char* message;
  } const kCases[] = {
      {"labels --pdf x.pdf", 2,
       "postroll-tool labels: which sheet? --sheet \"BRAND PART\" (labels --sheets lists them)\n"},
      {"labels --sheet 'Avery 5160'", 2,
       "postroll-tool labels: where to? --pdf FILE or --print [QUEUE]\n"},
      {"labels --sheet 'Avery 5160' --pdf x.pdf --print", 2,
       "postroll-tool labels: either --pdf FILE or --print, not both\n"},
      {"labels --sheet 'Avery 5160' --start 0 --pdf x.pdf", 2,
       "postroll-tool labels: --start takes the number of the first label, 1 or more\n"},
      {"labels --sheet 'Avery 5160' --offset 1,x --pdf x.pdf", 2,
       "postroll-tool labels: --offset takes X,Y in millimetres, each from -50 to 50 (e.g. "
       "1.5,-2)\n"},
      {"labels --sheet 'Avery 5160' --order city --pdf x.pdf", 2,
       "postroll-tool labels: --order takes name, zip, office or home\n"},
      {"labels --sheet 'Avery 5160' --start 31 --pdf x.pdf", 1,
       "postroll-tool labels: start position 31 is not on the sheet Avery 5160 (labels 1 to "
       "30)\n"},
      {"labels --sheet 'Avery 99999' --pdf x.pdf", 1,
       "postroll-tool labels: no sheet 'Avery 99999' in the label-sheet database (labels "
       "--sheets WORD lists them)\n"},
      {"labels --sheet 'Avery 5160' --scope zip=00000 --pdf x.pdf", 0,
       "0 labels: no record of the listing has a city or a ZIP/postcode; no file written\n"},
      {"labels --sheets 'no such sheet'", 1,
       "postroll-tool labels: no sheet's name or description holds 'no such sheet'\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments);
    Outcome run = Tool(c.arguments);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.output, c.message);
  }
  EXPECT_FALSE(Exists("x.pdf"));
  ExpectSound();
}

TEST_F(LabelsToolTest, ListsTheSheetsHoldingAWord) {
  Outcome run = Tool("labels --sheets l7160");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.output,
            "Avery L7160                 64.0 x  38.1 mm   21 on A4         Mailing labels\n");
  Outcome all = Tool("labels --sheets");
  EXPECT_EQ(all.code, 0);
  EXPECT_EQ(static_cast<size_t>(std::count(all.output.begin(), all.output.end(), '\n')),
            db_.Sheets().size());
}

}  // namespace
