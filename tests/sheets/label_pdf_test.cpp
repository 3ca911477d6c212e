// Labels rendered on a sheet and read back with poppler's pdftotext: every
// word of a label lies inside the cell it belongs to, counted from the start
// position, moved by the offset, a long line shrunk rather than cut, accented
// letters as themselves, names in any script (Japanese from the CJK font),
// the labels past the last cell on a second sheet; and the outline drawn
// where the cells are.
#include "sheets/label_pdf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/cp437.h"
#include "tests/support/pdf_words.h"

namespace {

namespace fs = std::filesystem;

constexpr double kPointsPerMm = 72.0 / 25.4;

class LabelPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("label_pdf_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::string templates = sheets::SheetDatabase::DefaultDirectory();
    ASSERT_FALSE(templates.empty());
    ASSERT_TRUE(db_.Load(templates));
    sheet_ = db_.Find("Avery 5160");
    ASSERT_NE(sheet_, nullptr);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Label n: every word starts with "Lnn", so that each can be found.
  static std::vector<std::string> Label(int n) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "L%02d", n);
    std::string t(tag);
    return {t + "title " + t + "first " + t + "last", t + "org", t + "street",
            t + "city " + t + "state", t + "zip"};
  }

  std::string Render(const std::vector<std::vector<std::string>>& labels,
                     const sheets::Placement& placement, int* sheets_used = nullptr) {
    std::string path = (dir_ / "labels.pdf").string();
    sheets::LabelPdf pdf(*sheet_, placement);
    std::string why;
    EXPECT_TRUE(pdf.Open(path, &why)) << why;
    for (const auto& label : labels) pdf.Add(label);
    EXPECT_TRUE(pdf.Finish(&why)) << why;
    EXPECT_EQ(pdf.Labels(), static_cast<int>(labels.size()));
    if (sheets_used) *sheets_used = pdf.Sheets();
    return path;
  }

  fs::path dir_;
  sheets::SheetDatabase db_;
  const sheets::LabelSheet* sheet_ = nullptr;
};

TEST_F(LabelPdfTest, EveryWordInItsCellFromTheStartPositionOnTwoSheets) {
  std::vector<std::vector<std::string>> labels;
  for (int n = 0; n < 28; ++n) labels.push_back(Label(n));
  // A line far too long for 2.625in, and CP437's 82h, 81h, A4h.
  std::string long_line;
  for (int w = 1; w <= 12; ++w) long_line += "L03w" + std::to_string(w) + " ";
  labels[3][1] = long_line;
  labels[2][3] = cp437::ToUtf8(
      "L02caf\x82 L02m\x81ller L02espa\xA4"
      "a");

  sheets::Placement placement;
  placement.start = 5;
  int sheets_used = 0;
  pdftest::PdfText pdf = pdftest::ReadPdf(Render(labels, placement, &sheets_used));
  ASSERT_TRUE(pdf.read);
  EXPECT_EQ(sheets_used, 2);
  ASSERT_EQ(pdf.pages.size(), 2u);
  EXPECT_NEAR(pdf.pages[0].first, 612, 0.01);
  EXPECT_NEAR(pdf.pages[0].second, 792, 0.01);

  for (int n = 0; n < 28; ++n) {
    SCOPED_TRACE(n);
    char tag[16];
    std::snprintf(tag, sizeof tag, "L%02d", n);
    // Cells 5 to 30 of the first sheet, then cells 1 and 2 of the second.
    int cell = n + 4;
    int page = cell < 30 ? 0 : 1;
    const sheets::Rect& rect = sheet_->cells[static_cast<size_t>(cell % 30)];
    std::vector<pdftest::Word> words = pdftest::WordsStartingWith(pdf, tag);
    EXPECT_EQ(words.size(), n == 3 ? 12u + 7u : n == 2 ? 9u : 8u);
    for (const pdftest::Word& w : words) {
      EXPECT_EQ(w.page, page) << w.text;
      EXPECT_TRUE(pdftest::Inside(w, rect))
          << w.text << " at " << w.x_min << "," << w.y_min << " - " << w.x_max << "," << w.y_max;
    }
  }
  std::vector<std::string> accented;
  for (const pdftest::Word& w : pdftest::WordsStartingWith(pdf, "L02")) {
    if (w.text.find("caf") != std::string::npos || w.text.find("ller") != std::string::npos ||
        w.text.find("espa") != std::string::npos) {
      accented.push_back(w.text);
    }
  }
  EXPECT_EQ(accented, (std::vector<std::string>{"L02café", "L02müller", "L02españa"}));
  // The long line was set smaller than the others, all of it on one line.
  std::vector<pdftest::Word> long_words = pdftest::WordsStartingWith(pdf, "L03w");
  ASSERT_EQ(long_words.size(), 12u);
  pdftest::Word normal = pdftest::WordsStartingWith(pdf, "L03street").at(0);
  EXPECT_LT(long_words[0].y_max - long_words[0].y_min, (normal.y_max - normal.y_min) * 0.8);
  for (const pdftest::Word& w : long_words) EXPECT_NEAR(w.y_max, long_words[0].y_max, 0.5);
}

// Lines as long as the record's fields allow, on a wide and a narrow sheet:
// every word is there, on its line, within the cell less its inner margin
// (where drawing is clipped), so nothing is cut.
TEST_F(LabelPdfTest, LongLinesAreShrunkWhole) {
  const std::vector<std::string> kLines = {
      "Professor Maximilian Featherstonehaugh-Smythe",
      "Head of Department International Institute of Long Names",
      "1234 Extraordinarily Long Boulevard Building 7",
      "Llanfairpwllgwyngyll Gwynedd United Kingdom", "LL61 5UJ"};
  for (const char* name : {"Avery L7160", "Avery 5160", "Zweckform 6021"}) {
    SCOPED_TRACE(name);
    sheet_ = db_.Find(name);
    ASSERT_NE(sheet_, nullptr);
    pdftest::PdfText pdf = pdftest::ReadPdf(Render({kLines}, {}));
    ASSERT_TRUE(pdf.read);
    size_t words = 0;
    for (const std::string& line : kLines) words += std::count(line.begin(), line.end(), ' ') + 1;
    EXPECT_EQ(pdf.words.size(), words);
    sheets::Rect inner = sheet_->cells[0];
    double margin = 1.5 * kPointsPerMm;
    inner.x += margin;
    inner.width -= 2 * margin;
    for (const pdftest::Word& w : pdf.words) {
      EXPECT_TRUE(w.x_min >= inner.x - 0.01 && w.x_max <= inner.x + inner.width + 0.01)
          << w.text << " " << w.x_min << " - " << w.x_max << " within " << inner.x << " - "
          << inner.x + inner.width;
      EXPECT_TRUE(pdftest::Inside(w, sheet_->cells[0])) << w.text;
    }
  }
}

TEST_F(LabelPdfTest, OffsetMovesEveryLabelByMillimetres) {
  sheets::Placement plain;
  pdftest::PdfText before = pdftest::ReadPdf(Render({Label(1), Label(2)}, plain));
  sheets::Placement moved;
  moved.offset_x = 3;   // right
  moved.offset_y = -2;  // up
  pdftest::PdfText after = pdftest::ReadPdf(Render({Label(1), Label(2)}, moved));
  ASSERT_TRUE(before.read && after.read);
  ASSERT_EQ(before.words.size(), after.words.size());
  for (size_t i = 0; i < before.words.size(); ++i) {
    SCOPED_TRACE(before.words[i].text);
    EXPECT_EQ(before.words[i].text, after.words[i].text);
    EXPECT_NEAR(after.words[i].x_min - before.words[i].x_min, 3 * kPointsPerMm, 0.05);
    EXPECT_NEAR(after.words[i].y_min - before.words[i].y_min, -2 * kPointsPerMm, 0.05);
    sheets::Rect cell = sheet_->cells[after.words[i].text.rfind("L01", 0) == 0 ? 0 : 1];
    cell.x += 3 * kPointsPerMm;
    cell.y -= 2 * kPointsPerMm;
    EXPECT_TRUE(pdftest::Inside(after.words[i], cell));
  }
}

// The page at 72 dots per inch in grey: one pixel per point.
std::vector<unsigned char> GreyPage(const std::string& pdf, const fs::path& dir, int& width) {
  std::string base = (dir / "page").string();
  std::string command = "pdftoppm -r 72 -gray -f 1 -l 1 -singlefile '" + pdf + "' '" + base + "'";
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream in(base + ".pgm", std::ios::binary);
  std::string magic;
  int height = 0, max = 0;
  in >> magic >> width >> height >> max;
  in.get();
  std::vector<unsigned char> pixels(static_cast<size_t>(width * height));
  in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
  return magic == "P5" ? pixels : std::vector<unsigned char>{};
}

TEST_F(LabelPdfTest, OutlineDrawsEveryCellEdgeAndNothingElseWithout) {
  for (bool outline : {false, true}) {
    SCOPED_TRACE(outline);
    sheets::Placement placement;
    placement.outline = outline;
    placement.start = 30;  // one label in the last cell; the outline still shows all
    int width = 0;
    std::vector<unsigned char> page = GreyPage(Render({Label(1)}, placement), dir_, width);
    ASSERT_FALSE(page.empty());
    // The darkest pixel of a square of 3 by 3 around a point.
    auto darkest = [&](int x, int y) {
      int least = 255;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          least = std::min<int>(least, page[static_cast<size_t>((y + dy) * width + x + dx)]);
        }
      }
      return least;
    };
    // The top edge of cell 1 (y 36pt) and the left edge of cell 2 (x 211.5pt).
    EXPECT_EQ(darkest(100, 36) < 250, outline);
    EXPECT_EQ(darkest(212, 60) < 250, outline);
    // Between the cells of a row the paper stays white.
    EXPECT_EQ(darkest(206, 60), 255);
  }
}

TEST_F(LabelPdfTest, NoLabelsWritesNoFile) {
  std::string path = (dir_ / "none.pdf").string();
  sheets::LabelPdf pdf(*sheet_, {});
  ASSERT_TRUE(pdf.Open(path, nullptr));
  std::string why;
  EXPECT_TRUE(pdf.Finish(&why)) << why;
  EXPECT_EQ(pdf.Labels(), 0);
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(LabelPdfTest, StartPositionMustBeOnTheSheet) {
  for (int start : {0, -1, 31}) {
    sheets::Placement p;
    p.start = start;
    EXPECT_EQ(sheets::CheckPlacement(*sheet_, p),
              "start position " + std::to_string(start) +
                  " is not on the sheet Avery 5160 (labels 1 to 30)");
  }
  sheets::Placement last;
  last.start = 30;
  EXPECT_EQ(sheets::CheckPlacement(*sheet_, last), "");
}

// The fonts pdffonts lists for the file, one name a line.
std::string FontsOf(const std::string& path) {
  std::string command = "pdffonts '" + path + "' 2>/dev/null";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// Names as their owners write them, letters code page 437 lacks among them;
// a Japanese name has glyphs, from the CJK font.
TEST_F(LabelPdfTest, NamesInAnyScriptAsWritten) {
  const std::vector<std::string> names = {"\xC5\x81ukasz Nowak", "Mette \xC3\x98vergaard",
                                          "Nguy\xE1\xBB\x85n Th\xE1\xBB\x8B",
                                          "\xC3\x9E\xC3\xB3ra Gu\xC3\xB0mundsd\xC3\xB3ttir",
                                          "\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E"};
  std::vector<std::vector<std::string>> labels;
  for (const std::string& name : names) labels.push_back({name, "1 Main St", "Erie", "16501"});
  std::string path = Render(labels, {});
  pdftest::PdfText pdf = pdftest::ReadPdf(path);
  ASSERT_TRUE(pdf.read);
  std::vector<std::string> words;
  for (const pdftest::Word& w : pdf.words) words.push_back(w.text);
  for (const std::string& name : names) {
    size_t blank = name.find(' ');
    for (const std::string& word : {name.substr(0, blank), name.substr(blank + 1)}) {
      EXPECT_NE(std::find(words.begin(), words.end(), word), words.end()) << word;
    }
  }
  std::string fonts = FontsOf(path);
  EXPECT_NE(fonts.find("WenQuanYi"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
}

}  // namespace
