// The label-sheet database as Debian's glabels-data installs it: page size
// and cell rectangles of a table of sheets, worked out by hand from the
// templates' XML (in points: 1in = 72pt, 1mm = 72/25.4pt, bare numbers are
// points), and which templates count as sheets.
#include "sheets/sheet_database.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const sheets::SheetDatabase& Database() {
  static sheets::SheetDatabase db = [] {
    sheets::SheetDatabase d;
    std::string dir = sheets::SheetDatabase::DefaultDirectory();
    EXPECT_FALSE(dir.empty()) << "glabels-data is not installed";
    EXPECT_TRUE(d.Load(dir));
    return d;
  }();
  return db;
}

struct Cell {
  int number;  // 1-based, row by row
  double x, y;
};

struct SheetCase {
  const char* name;
  const char* paper;
  double page_width, page_height;
  double label_width, label_height;
  size_t cells;
  std::vector<Cell> probes;
};

// clang-format off
const SheetCase kSheets[] = {
  // US Letter, inches, 3 x 10: x0 0.15625in, y0 0.5in, dx 2.78125in, dy 1in.
  {"Avery 5160", "US Letter", 612, 792, 189, 72, 30,
   {{1, 11.25, 36}, {2, 211.5, 36}, {3, 411.75, 36}, {4, 11.25, 108}, {30, 411.75, 684}}},
  // US Letter, inches, 2 x 5: x0 0.1625in, dx 4.1875in, dy 2in.
  {"Avery 5163", "US Letter", 612, 792, 288, 144, 10,
   {{1, 11.7, 36}, {2, 313.2, 36}, {3, 11.7, 180}, {10, 313.2, 612}}},
  // An equiv entry of Avery 7160: A4, bare numbers (points), 3 x 7.
  {"Avery L7160", "A4", 595.27559, 841.88976, 181.4, 108, 21,
   {{1, 21.2, 43.9}, {3, 395.6, 43.9}, {4, 21.2, 151.9}, {21, 395.6, 691.9}}},
  // A4 in millimetres, 2 x 4: 99 x 68mm, x0 5mm, y0 14mm, dx 102mm, dy 68mm.
  {"Ascom ABP-240", "A4", 595.27559, 841.88976, 280.62992, 192.75591, 8,
   {{1, 14.17323, 39.68504}, {2, 303.30709, 39.68504}, {8, 303.30709, 617.95276}}},
  // A4 in points with "pt", 4 x 16.
  {"Zweckform 6021", "A4", 595.27559, 841.88976, 130.392, 47.9055, 64,
   {{1, 24.0945, 39.6853}, {4, 434.8335, 39.6853}, {5, 24.0945, 87.5908}, {64, 434.8335, 758.2678}}},
  // Three layouts on one sheet: the cells are numbered row by row over all.
  {"JAC 987349-2", "A4", 595.27559, 841.88976, 198.42520, 96.37795, 5,
   {{1, 378.42520, 15.59055}, {2, 378.42520, 126.14173}, {3, 15.59055, 368.50394},
    {4, 377.00787, 613.70079}, {5, 377.00787, 724.25197}}},
};
// clang-format on

TEST(SheetDatabase, GeometryAsTheTemplatesGiveIt) {
  for (const SheetCase& c : kSheets) {
    SCOPED_TRACE(c.name);
    const sheets::LabelSheet* sheet = Database().Find(c.name);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->paper, c.paper);
    EXPECT_NEAR(sheet->page_width, c.page_width, 1e-3);
    EXPECT_NEAR(sheet->page_height, c.page_height, 1e-3);
    ASSERT_EQ(sheet->cells.size(), c.cells);
    for (const Cell& probe : c.probes) {
      SCOPED_TRACE(probe.number);
      const sheets::Rect& r = sheet->cells[static_cast<size_t>(probe.number - 1)];
      EXPECT_NEAR(r.x, probe.x, 1e-3);
      EXPECT_NEAR(r.y, probe.y, 1e-3);
      EXPECT_NEAR(r.width, c.label_width, 1e-3);
      EXPECT_NEAR(r.height, c.label_height, 1e-3);
    }
  }
}

TEST(SheetDatabase, NamesAndWhatCountsAsASheet) {
  const sheets::SheetDatabase& db = Database();
  EXPECT_TRUE(db.Problems().empty()) << db.Problems().front();
  EXPECT_GT(db.Sheets().size(), 500u);
  // Any case; the equiv keeps the description of the sheet it copies.
  const sheets::LabelSheet* lower = db.Find("avery l7160");
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(lower->Name(), "Avery L7160");
  EXPECT_EQ(lower->description, "Mailing labels");
  EXPECT_NE(db.Find("HERMA 4283"), nullptr);
  // A roll, a CD label, a round label and a name that is no sheet.
  EXPECT_EQ(db.Find("Brother DK-1201"), nullptr);
  EXPECT_EQ(db.Find("JAC 987349-1"), nullptr);
  EXPECT_EQ(db.Find("Avery 5160x"), nullptr);
  EXPECT_EQ(db.Find("Avery"), nullptr);

  std::vector<const sheets::LabelSheet*> found = db.Search("5160");
  ASSERT_FALSE(found.empty());
  for (const sheets::LabelSheet* s : found) {
    EXPECT_NE((s->Name() + s->description).find("5160"), std::string::npos) << s->Name();
  }
  // In name order, without regard to case.
  EXPECT_EQ(found.front()->Name(), "Avery 15160");
  EXPECT_NE(std::find_if(found.begin(), found.end(),
                         [](const sheets::LabelSheet* s) { return s->Name() == "Avery 5160"; }),
            found.end());
  // The description counts as well as the name, without regard to case.
  EXPECT_FALSE(db.Search("ARCH FILE").empty());
  EXPECT_TRUE(db.Search("no such sheet anywhere").empty());
  EXPECT_EQ(db.Search("").size(), db.Sheets().size());
}

TEST(SheetDatabase, Lengths) {
  struct {
    const char* text;
    std::optional<double> points;
  } const kCases[] = {{"72", 72.0},           {"1in", 72.0},
                      {"25.4mm", 72.0},       {"2.54cm", 72.0},
                      {"6pc", 72.0},          {"12.5pt", 12.5},
                      {"3.9e-16pt", 3.9e-16}, {"", std::nullopt},
                      {"in", std::nullopt},   {"3 furlongs", std::nullopt}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    std::optional<double> got = sheets::ParseLength(c.text);
    ASSERT_EQ(got.has_value(), c.points.has_value());
    if (got) {
      EXPECT_NEAR(*got, *c.points, 1e-9);
    }
  }
}

TEST(SheetDatabase, MissingDirectorySaysSo) {
  sheets::SheetDatabase db;
  EXPECT_FALSE(db.Load("/nonexistent/templates"));
  ASSERT_EQ(db.Problems().size(), 1u);
  EXPECT_TRUE(db.Sheets().empty());
}

}  // namespace
