// Deleting lists on the virtual console: the current list and another one
// (exactly their six files go, the first list becomes current), the deleted
// list's own record count, the last list kept, answers that delete nothing,
// and files that cannot be erased.
#include "lists/delete_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "jobs/list_check.h"
#include "tests/lists/files_fixture.h"
#include "tests/screen/cell_checks.h"

namespace {

using cell_checks::AttrRun;
using files_test::FilesTest;
using Step = files_test::StepConsole::Step;

class DeleteListTest : public FilesTest {
 protected:
  // ALPHA (2 records), POSTROLL (current, 1 record), ZULU (3 records).
  void MakeThreeLists() {
    MakeList("alpha", 2);
    MakeList("zulu", 3);
  }
  // O, D, then the steps at the prompts; the screen ends in the main menu.
  void DeleteByMenu(std::vector<Step> at_prompts) {
    steps_->Then([this] { console_->PushText("O"); });
    steps_->Then([this] { console_->PushText("D"); });
    for (auto& s : at_prompts) steps_->Then(std::move(s));
    EXPECT_TRUE(Pass());
    EXPECT_EQ(steps_->StepsLeft(), 0u);
  }
  // The list files in POSTROLL\ (the open marker of the current list aside).
  // The six files of each list; the e-mail index that opening a list makes
  // beside them is counted apart (EmailIndexes).
  size_t FilesInListFolder() const {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "POSTROLL")) {
      n += e.path().extension() != ".OPN" && e.path().extension() != ".EMX";
    }
    return n;
  }
  bool EmailFilesExist(const std::string& dos_name) const {
    return Exists("POSTROLL/" + dos_name + ".EMX") || Exists("POSTROLL/" + dos_name + ".XTR");
  }
  bool WrittenAt(const std::string& text, int col, int row, uint8_t attr) const {
    for (const auto& w : console_->Writes()) {
      if (w.text == text && w.col == col && w.row == row && w.attr == attr) return true;
    }
    return false;
  }
};

struct DeleteCase {
  const char* name;  // the DOS name of the list deleted
  char number;       // its number on the page
  std::string line;  // the confirmation's entry line, screen row 9
};

class DeleteOneTest : public DeleteListTest, public ::testing::WithParamInterface<DeleteCase> {};

// The count shown is the deleted list's own (POSTROLL, the current list, has
// 1 record, ZULU 3).
TEST_P(DeleteOneTest, ExactlyItsSixFilesGoAndTheFirstListBecomesCurrent) {
  const DeleteCase& c = GetParam();
  MakeThreeLists();
  console_->RecordWrites(true);
  DeleteByMenu({
      [&] {
        EXPECT_EQ(console_->TextAt(22, 24, 54), "ENTER NUMBER OF FILE TO DELETE ");
        EXPECT_TRUE(AttrRun(*console_, 22, 24, 53, 0x0C));
        console_->PushKey(c.number);
      },
      [&] {
        EXPECT_EQ(console_->TextAt(7, 1, 75),
                  " # " + std::string(" MAIL LIST FILE DESCRIPTION             ") +
                      " DOS FILE MAME " + " NUMBER OF RECS." + " ");
        EXPECT_TRUE(AttrRun(*console_, 7, 59, 74, 0x70));
        EXPECT_EQ(console_->AttrAt(58, 7), 0x0F);
        EXPECT_EQ(console_->TextAt(8, 2, 74), "\xC4 " + std::string(40, '\xC4') + " " +
                                                  std::string(13, '\xC4') + " " +
                                                  std::string(16, '\xC4'));
        EXPECT_EQ(console_->TextAt(9, 1, 68), c.line) << console_->ScreenUtf8();
        EXPECT_EQ(console_->AttrAt(2, 9), 0x70);
        EXPECT_TRUE(AttrRun(*console_, 9, 3, 68, 0x0A));
        EXPECT_EQ(console_->TextAt(22, 18, 42), "DELETE ABOVE FILE? Y/[N]?");
        console_->PushText("y");
      },
  });
  EXPECT_FALSE(AnyListFileExists(c.name));
  EXPECT_FALSE(EmailFilesExist(c.name));
  EXPECT_EQ(FilesInListFolder(), 12u);  // the other two lists' files, and nothing else gone
  ExpectCurrent("ALPHA");
  EXPECT_EQ(engine::LiveRecs(session_->store.list.data), 2);
  EXPECT_EQ(CatalogLists(), 2);
  EXPECT_TRUE(WrittenAt("FILE DELETED", 34, 22, 0x0F));
  EXPECT_TRUE(WrittenAt("RETURNING TO FIRST FILE ON LIST", 24, 23, 0x70));
  EXPECT_EQ(console_->TextAt(23, 1, 80), std::string(80, ' '));
  ExpectSound();
}

INSTANTIATE_TEST_SUITE_P(
    Lists, DeleteOneTest,
    ::testing::Values(
        DeleteCase{
            "POSTROLL", '1',
            " 1 POSTROLL DEFAULT FILE" + std::string(19, '\xF9') + " POSTROLL.DAT           1"},
        DeleteCase{"ZULU", '2', " 2 ZULU" + std::string(36, '\xF9') + "     ZULU.DAT           3"}),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

TEST_F(DeleteListTest, TheLastListIsNeverDeleted) {
  console_->RecordWrites(true);
  DeleteByMenu({
      [&] { console_->PushText("0"); },
      [&] {
        EXPECT_TRUE(WrittenAt("YOU MAY NOT DELETE ALL FILES", 26, 6, 0x0F));
        // The screen has started over: the listing from the first list.
        EXPECT_EQ(ListedNames(), std::vector<std::string>{"POSTROLL"});
        console_->PushText("R");
      },
  });
  EXPECT_TRUE(ListFilesExist("POSTROLL"));
  ExpectCurrent("POSTROLL");
  EXPECT_EQ(CatalogLists(), 1);
  ExpectSound();
}

// Any answer but Y deletes nothing, and a key that names no list on the page
// at the number prompt only shows the screen again.
TEST_F(DeleteListTest, AnswersThatDeleteNothing) {
  MakeThreeLists();
  const std::function<void()> answers[] = {
      [&] { console_->PushText("N"); },
      [&] { console_->PushText("\r"); },
      [&] { console_->PushText("\x1B"); },
      [&] { console_->PushText(" "); },
      [&] { console_->PushExtended(con::scan::kF1); },
  };
  const std::function<void()> numbers[] = {
      [&] { console_->PushText("3"); },
      [&] { console_->PushText("x"); },
      [&] { console_->PushExtended(con::scan::kPgDn); },
  };
  std::vector<Step> steps;
  for (const auto& answer : answers) {
    steps.push_back([&] { console_->PushText("2"); });
    steps.push_back(answer);
    steps.push_back([&] {  // the screen started over; delete again
      EXPECT_EQ(ListedNames(), (std::vector<std::string>{"ALPHA", "POSTROLL", "ZULU"}));
      console_->PushText("D");
    });
  }
  for (const auto& number : numbers) {
    steps.push_back(number);
    steps.push_back([&] {
      EXPECT_EQ(ListedNames(), (std::vector<std::string>{"ALPHA", "POSTROLL", "ZULU"}));
      EXPECT_EQ(console_->TextAt(21, 12, 16), "Enter");
      console_->PushText("D");
    });
  }
  steps.push_back([&] { console_->PushText("N"); });  // at the number prompt: not a digit
  steps.push_back([&] { console_->PushText("R"); });
  DeleteByMenu(std::move(steps));
  for (const char* name : {"ALPHA", "POSTROLL", "ZULU"}) EXPECT_TRUE(ListFilesExist(name)) << name;
  EXPECT_EQ(CatalogLists(), 3);
  ExpectCurrent("POSTROLL");
  ExpectSound();
}

// A file that cannot be erased is named on the key bar; the catalog, already
// on disk without the list, stays sound, and every other file still goes.
TEST_F(DeleteListTest, FilesThatCannotBeErasedAreReported) {
  MakeThreeLists();
  std::filesystem::remove(dir_ / "POSTROLL/ZULU.DAT");  // no count to show, nothing to erase
  std::filesystem::remove(dir_ / "POSTROLL/ZULU.HTX");
  // A directory in place of the .MAX file cannot be erased as a file.
  std::filesystem::remove(dir_ / "POSTROLL/ZULU.MAX");
  std::filesystem::create_directory(dir_ / "POSTROLL/ZULU.MAX");
  DeleteByMenu({
      [&] { console_->PushText("2"); },
      [&] {
        EXPECT_EQ(console_->TextAt(9, 53, 68), ".DAT" + std::string(12, ' '));
        console_->PushText("Y");
      },
      [&] {
        EXPECT_EQ(console_->TextAt(22, 12, 55), "COULD NOT ERASE POSTROLL\\ZULU .DAT .MAX .HTX");
        EXPECT_EQ(console_->TextAt(23, 25, 54), "Press SPACE BAR to continue...");
        // The catalog is on disk already; only ZULU's leftover is unknown to it.
        EXPECT_EQ(toolcheck::CheckDirectory(dir_.string()), std::vector<std::string>{});
        console_->PushText("xY ");  // only the space bar goes on
      },
  });
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "POSTROLL/ZULU.MAX"));
  for (const char* ext : {".ZIX", ".OTX", ".NAX"}) {
    EXPECT_FALSE(Exists(std::string("POSTROLL/ZULU") + ext)) << ext;
  }
  ExpectCurrent("ALPHA");
  EXPECT_EQ(CatalogLists(), 2);
  ExpectSound();
}

// The record count read from a data file's header, without opening it.
TEST_F(DeleteListTest, StoredRecordCountOfDataFiles) {
  MakeThreeLists();
  EXPECT_EQ(lists::StoredRecordCount("POSTROLL\\ZULU"), 3);
  EXPECT_EQ(lists::StoredRecordCount("POSTROLL\\NONE"), std::nullopt);
  // Not a list data file: another record size in the header.
  std::filesystem::copy_file(dir_ / "NAMEFILE.DTA", dir_ / "POSTROLL/ODD.DAT");
  EXPECT_EQ(lists::StoredRecordCount("POSTROLL\\ODD"), std::nullopt);
  std::filesystem::resize_file(dir_ / "POSTROLL/ZULU.DAT", 10);
  EXPECT_EQ(lists::StoredRecordCount("POSTROLL\\ZULU"), std::nullopt);
}

}  // namespace
