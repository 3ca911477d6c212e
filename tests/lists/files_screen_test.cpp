// The files screen on the virtual console: the listing's cells and colours,
// paging with 25, 20, 10 and 3 lists, the PgDn cell, choosing a list by digit
// and by click, numbers that name no list, help, and the ways back.
#include "lists/files_screen.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/cp437.h"
#include "tests/lists/files_fixture.h"
#include "tests/screen/cell_checks.h"

namespace {

using cell_checks::AttrRun;
using cell_checks::Utf8At;
using files_test::FilesTest;

std::string Lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "─";
  return s;
}

class FilesScreenTest : public FilesTest {
 protected:
  // Opens the files screen from the menu, runs the steps, and expects the
  // screen to have returned to the menu with every step used.
  void RunFilesScreen(std::vector<files_test::StepConsole::Step> steps) {
    steps_->Then([this] { console_->PushText("O"); });
    for (auto& s : steps) steps_->Then(std::move(s));
    EXPECT_TRUE(Pass());
    EXPECT_EQ(steps_->StepsLeft(), 0u);
  }
  void PushPgDn(bool by_click) {
    if (by_click) {
      console_->PushClick(64, 21);
    } else {
      console_->PushExtended(con::scan::kPgDn);
    }
  }
  bool PgDnCellDrawn() const { return console_->TextAt(21, 62, 65) == "PgDn"; }
};

TEST_F(FilesScreenTest, ListingAndKeyBarCellByCell) {
  MakeList("alpha list");
  MakeList("zulu");
  RunFilesScreen({[&] {
    EXPECT_EQ(Utf8At(*console_, 5, 1, 58),
              " # " + std::string(" MAIL LIST FILE DESCRIPTION             ") + " DOS FILE NAME ");
    EXPECT_EQ(console_->AttrAt(2, 5), 0x0F);
    EXPECT_TRUE(AttrRun(*console_, 5, 4, 43, 0x70));
    EXPECT_EQ(console_->AttrAt(44, 5), 0x0F);
    EXPECT_TRUE(AttrRun(*console_, 5, 45, 57, 0x70));
    EXPECT_EQ(Utf8At(*console_, 6, 2, 57), "─ " + Lines(40) + " " + Lines(13));
    EXPECT_TRUE(AttrRun(*console_, 6, 2, 57, 0x0F));
    // Number in the value colours, the rest of the line in the label colours.
    EXPECT_EQ(console_->TextAt(7, 1, 57),
              " 0 ALPHA LIST" + std::string(30, '\xF9') + " ALPHALIS.DAT ");
    EXPECT_EQ(console_->TextAt(8, 1, 57),
              " 1 POSTROLL DEFAULT FILE" + std::string(19, '\xF9') + " POSTROLL.DAT ");
    EXPECT_EQ(console_->TextAt(9, 1, 57), " 2 ZULU" + std::string(36, '\xF9') + "     ZULU.DAT ");
    EXPECT_EQ(console_->AttrAt(2, 7), 0x70);
    EXPECT_TRUE(AttrRun(*console_, 7, 3, 56, 0x0A));
    EXPECT_EQ(console_->TextAt(10, 1, 80), std::string(80, ' '));
    // The key bar, without the PgDn cell for three lists.
    EXPECT_EQ(cp437::ToUtf8(console_->RowText(21)),
              "║ F1-Help║ Enter   ║ Add     ║ Delete  ║         ║         ║         ║         ║");
    EXPECT_EQ(cp437::ToUtf8(console_->RowText(22)),
              "╠════════╣ File #  ║ New File║ File    ║         ║         ║         ╠═════════╣");
    EXPECT_EQ(cp437::ToUtf8(console_->RowText(23)),
              "║ Return ║ to use. ║         ║         ║         ║         ║         ║         ║");
    EXPECT_TRUE(AttrRun(*console_, 21, 3, 4, 0x6E));    // F1
    EXPECT_TRUE(AttrRun(*console_, 21, 5, 9, 0x0A));    // -Help
    EXPECT_EQ(console_->AttrAt(3, 23), 0x6E);           // R
    EXPECT_TRUE(AttrRun(*console_, 21, 12, 17, 0x0A));  // Enter
    EXPECT_EQ(console_->AttrAt(22, 21), 0x6E);          // A
    EXPECT_EQ(console_->AttrAt(32, 21), 0x6E);          // D
    EXPECT_TRUE(AttrRun(*console_, 22, 22, 29, 0x0A));  // New File
    console_->PushText("R");
  }});
  ExpectSound();
}

// Each case lists the pages shown one after another: on entry, then after
// each PgDn (or click on the PgDn cell).
using Names = std::vector<std::string>;
struct PagingCase {
  const char* name;
  int lists;  // in all, the default list included
  bool by_click;
  bool pgdn_drawn;
  std::vector<Names> pages;
};

Names Numbered(int first, int last) {
  Names names;
  for (int i = first; i <= last; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "LIST%02d", i);
    names.push_back(name);
  }
  return names;
}
Names WithDefault(Names names) {
  names.push_back("POSTROLL");
  return names;
}

class PagingTest : public FilesScreenTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(PagingTest, PagesFollowEachOtherAndWrapToTheFirst) {
  const PagingCase& c = GetParam();
  MakeNumberedLists(c.lists - 1);
  std::vector<files_test::StepConsole::Step> steps;
  for (size_t i = 0; i < c.pages.size(); ++i) {
    steps.push_back([&, i] {
      EXPECT_EQ(ListedNames(), c.pages[i]) << "page " << i << "\n" << console_->ScreenUtf8();
      for (size_t n = 0; n < c.pages[i].size(); ++n) {
        EXPECT_EQ(console_->TextAt(7 + static_cast<int>(n), 2, 3), std::to_string(n) + " ");
      }
      EXPECT_EQ(PgDnCellDrawn(), c.pgdn_drawn);
      if (c.pgdn_drawn) {
        EXPECT_EQ(console_->TextAt(22, 62, 65), "List");
        EXPECT_EQ(console_->TextAt(23, 62, 65), "More");
        EXPECT_TRUE(AttrRun(*console_, 21, 62, 65, 0x6E));
      }
      if (i + 1 < c.pages.size()) {
        PushPgDn(c.by_click);
      } else {
        console_->PushText("R");
      }
    });
  }
  RunFilesScreen(std::move(steps));
  ExpectCurrent("POSTROLL");
  ExpectSound();
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PagingTest,
    ::testing::Values(
        PagingCase{
            "TwentyFive",
            25,
            false,
            true,
            {Numbered(1, 10), Numbered(11, 20), WithDefault(Numbered(21, 24)), Numbered(1, 10)}},
        PagingCase{
            "TwentyFiveByClick",
            25,
            true,
            true,
            {Numbered(1, 10), Numbered(11, 20), WithDefault(Numbered(21, 24)), Numbered(1, 10)}},
        PagingCase{"Twenty",
                   20,
                   false,
                   true,
                   {Numbered(1, 10), WithDefault(Numbered(11, 19)), {}, Numbered(1, 10)}},
        PagingCase{"Ten",
                   10,
                   false,
                   false,
                   {WithDefault(Numbered(1, 9)), {}, WithDefault(Numbered(1, 9))}},
        PagingCase{"TenByClick",
                   10,
                   true,
                   false,
                   {WithDefault(Numbered(1, 9)), {}, WithDefault(Numbered(1, 9))}},
        PagingCase{"Eleven", 11, false, true, {Numbered(1, 10), {"POSTROLL"}, Numbered(1, 10)}},
        PagingCase{"ThreeByClick",
                   3,
                   true,
                   false,
                   {WithDefault(Numbered(1, 2)), WithDefault(Numbered(1, 2))}}),
    [](const ::testing::TestParamInfo<PagingCase>& info) { return std::string(info.param.name); });

// A digit, or a click on a listed line, makes that list current.
TEST_F(FilesScreenTest, ChoosingByDigitAndByClick) {
  MakeList("alpha list", 1);  // each list has records, so the menu shows
  MakeList("zulu", 2);
  struct Case {
    const char* how;
    std::function<void()> push;
    const char* chosen;
  };
  const Case cases[] = {
      {"digit 2", [&] { console_->PushText("2"); }, "ZULU"},
      {"click on line 0", [&] { console_->PushClick(10, 6); }, "ALPHALIS"},
      {"click on line 1, first column", [&] { console_->PushClick(1, 7); }, "POSTROLL"},
      {"click on line 2, last column", [&] { console_->PushClick(55, 8); }, "ZULU"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    RunFilesScreen({c.push});
    ExpectCurrent(c.chosen);
    EXPECT_NE(console_->RowText(2).find(std::string("POSTROLL\\") + c.chosen + ".DAT"),
              std::string::npos)
        << console_->ScreenUtf8();
    EXPECT_EQ(console_->TextAt(4, 1, 10), "Last Name:");  // the record form
    ExpectSound();
  }
  EXPECT_EQ(engine::LiveRecs(session_->store.list.data), 2);  // ZULU's records
}

// Keys and clicks that name no list on the page only show the screen again.
TEST_F(FilesScreenTest, NumbersAndClicksThatNameNoList) {
  MakeList("alpha list");
  MakeList("zulu");
  std::vector<files_test::StepConsole::Step> steps;
  const std::function<void()> pushes[] = {
      [&] { console_->PushText("3"); },
      [&] { console_->PushText("9"); },
      [&] { console_->PushClick(10, 9); },  // the line under the last list
      [&] { console_->PushClick(56, 6); },  // beside a listed line
      [&] { console_->PushClick(0, 6); },
      [&] { console_->PushClick(40, 18); },  // below the listing rows
      [&] {
        console_->PushMouse(3, 10, 6);
        console_->PushMouse(0, 10, 6);
      },  // both buttons
      [&] { console_->PushText("Q"); },
      [&] { console_->PushExtended(con::scan::kF2); },
  };
  for (const auto& push : pushes) {
    steps.push_back([&, push] {
      EXPECT_EQ(ListedNames(), (Names{"ALPHALIS", "POSTROLL", "ZULU"})) << console_->ScreenUtf8();
      EXPECT_EQ(console_->TextAt(21, 12, 16), "Enter");
      push();
    });
  }
  steps.push_back([&] { console_->PushText("R"); });
  RunFilesScreen(std::move(steps));
  ExpectCurrent("POSTROLL");
  ExpectSound();
}

// F1 and the help cell show the two topics, then the next page as PgDn does.
TEST_F(FilesScreenTest, HelpByF1AndByTheHelpCell) {
  std::filesystem::copy_file(std::string(POSTROLL_SOURCE_DIR) + "/shell/POSTROLL.HLP",
                             dir_ / "POSTROLL.HLP");
  MakeNumberedLists(24);
  auto topics = [&](std::function<void()> ask, Names next_page) {
    return std::vector<files_test::StepConsole::Step>{
        ask,
        [&] {
          EXPECT_NE(console_->RowText(1).find("FILES SCREEN - YOUR MAILING LISTS"),
                    std::string::npos)
              << console_->ScreenUtf8();
          console_->PushText(" ");
        },
        [&] {
          EXPECT_NE(console_->RowText(1).find("FILES SCREEN - ADDING AND DELETING"),
                    std::string::npos)
              << console_->ScreenUtf8();
          console_->PushText(" ");
        },
        [&, next_page] {
          EXPECT_EQ(ListedNames(), next_page);
          EXPECT_EQ(console_->TextAt(1, 1, 7), "Tabrack");
        },
    };
  };
  std::vector<files_test::StepConsole::Step> steps;
  for (auto& s : topics([&] { console_->PushExtended(con::scan::kF1); }, Numbered(11, 20))) {
    steps.push_back(std::move(s));
  }
  for (auto& s : topics([&] { console_->PushClick(4, 20); }, WithDefault(Numbered(21, 24)))) {
    steps.push_back(std::move(s));
  }
  steps.push_back([&] { console_->PushText("R"); });
  RunFilesScreen(std::move(steps));
  ExpectSound();
}

// R, Esc, the Return cell and a right click leave with the list unchanged.
TEST_F(FilesScreenTest, WaysBackKeepTheCurrentList) {
  MakeList("alpha list");
  const std::function<void()> leaves[] = {
      [&] { console_->PushText("r"); },
      [&] { console_->PushText("\x1B"); },
      [&] { console_->PushClick(4, 22); },
      [&] { console_->PushClick(40, 10, 2); },
  };
  int n = 0;
  for (const auto& leave : leaves) {
    SCOPED_TRACE(n++);
    console_->GotoXY(1, 2);
    console_->Write("garbage");
    RunFilesScreen({leave});
    ExpectCurrent("POSTROLL");
    EXPECT_EQ(console_->TextAt(2, 1, 19), "Address File Name: ");
    EXPECT_EQ(console_->TextAt(4, 1, 10), "Last Name:");
    EXPECT_EQ(CatalogLists(), 2);
  }
  ExpectSound();
}

}  // namespace
