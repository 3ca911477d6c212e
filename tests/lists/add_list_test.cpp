// Adding lists on the virtual console: the prompt, the stored entry and the
// six new files, record entry on the new empty list, a duplicate DOS name
// (also of the last list in DOS-name order), and descriptions that give no
// DOS name at all.
#include "lists/add_list.h"

#include <gtest/gtest.h>

#include "lists/delete_list.h"
#include "tests/lists/files_fixture.h"
#include "tests/screen/cell_checks.h"

namespace {

using cell_checks::AttrRun;
using files_test::FilesTest;
using Step = files_test::StepConsole::Step;

class AddListTest : public FilesTest {
 protected:
  // O, A, then the description typed at the prompt (the steps run at the
  // prompt's waits); the files screen then ends in the main menu.
  void AddByMenu(std::vector<Step> at_prompt) {
    steps_->Then([this] { console_->PushText("O"); });
    steps_->Then([this] { console_->PushText("A"); });
    for (auto& s : at_prompt) steps_->Then(std::move(s));
    EXPECT_TRUE(Pass());
    EXPECT_EQ(steps_->StepsLeft(), 0u);
  }
  void ExpectPrompt() {
    EXPECT_EQ(console_->TextAt(4, 7, 59), "MAIL LIST FILE DESCRIPTION              DOS FILE MAME")
        << console_->ScreenUtf8();
    EXPECT_TRUE(AttrRun(*console_, 4, 7, 46, 0x0F));
    EXPECT_TRUE(AttrRun(*console_, 4, 47, 59, 0x70));
    EXPECT_EQ(console_->TextAt(5, 7, 60), std::string(40, '\xC4') + " " + std::string(13, '\xC4'));
    EXPECT_TRUE(AttrRun(*console_, 5, 7, 60, 0x0F));
    EXPECT_EQ(console_->TextAt(6, 7, 46), std::string(40, '_'));  // the empty field
  }
  // The stored catalog entry of a DOS name, as its 54 bytes on disk.
  std::string StoredEntry(const std::string& dos_name) {
    std::string catalog = ReadFile("NAMEFILE.DTA");
    std::string name = std::string(1, static_cast<char>(dos_name.size())) + dos_name;
    for (size_t at = 54; at + 54 <= catalog.size(); at += 54) {
      if (catalog.compare(at + 45, name.size(), name) == 0) return catalog.substr(at, 54);
    }
    return "";
  }
};

TEST_F(AddListTest, ClubMembersThenTheDuplicateClubMembership) {
  MakeList("alpha");  // first in DOS-name order
  console_->RecordWrites(true);
  AddByMenu({[&] {
    ExpectPrompt();
    console_->PushText("club members\r");
  }});
  std::string entry = StoredEntry("CLUBMEMB");
  ASSERT_EQ(entry.size(), 54u) << "no entry for CLUBMEMB";
  EXPECT_EQ(entry.substr(0, 4), std::string(4, '\0'));
  EXPECT_EQ(entry.substr(4, 41),
            "\x28"
            "CLUB MEMBERS" +
                std::string(28, '\xF9'));
  EXPECT_EQ(entry.substr(45, 9),
            "\x08"
            "CLUBMEMB");
  EXPECT_TRUE(ListFilesExist("CLUBMEMB"));
  ExpectCurrent("CLUBMEMB");
  EXPECT_EQ(engine::LiveRecs(session_->store.list.data), 0);
  EXPECT_EQ(CatalogLists(), 3);
  EXPECT_TRUE(console_->WasWritten("INITIATING "));
  bool initiating_centred = false;
  for (const auto& w : console_->Writes()) {
    initiating_centred |= w.text == "INITIATING " && w.col == 12 && w.row == 6 && w.attr == 0x0C;
  }
  EXPECT_TRUE(initiating_centred);
  ExpectSound();

  // The new list is empty, so the menu starts record entry at once.
  steps_->Then([&] {
    EXPECT_TRUE(console_->WasWritten("YOU MUST ENTER FIRST RECORD NOW")) << console_->ScreenUtf8();
    console_->PushText("\x1B");  // nothing typed: refused, back to the menu
  });
  EXPECT_TRUE(Pass());
  EXPECT_EQ(steps_->StepsLeft(), 0u);
  Seed({{.last = "Baker"}});

  // Same first eight key characters: refused, and the first list current.
  AddByMenu({[&] { console_->PushText("CLUB MEMBERSHIP\r"); }});
  bool duplicate = false, returning = false;
  for (const auto& w : console_->Writes()) {
    duplicate |= w.text == "Duplicate DOS Name - Same First 8 Letters not Permitted" &&
                 w.col == 12 && w.row == 22 && w.attr == 0x70;
    returning |=
        w.text == "RETURNING TO FIRST FILE ON LIST" && w.col == 24 && w.row == 23 && w.attr == 0x70;
  }
  EXPECT_TRUE(duplicate);
  EXPECT_TRUE(returning);
  ExpectCurrent("ALPHA");
  EXPECT_EQ(CatalogLists(), 3);
  EXPECT_EQ(StoredEntry("CLUBMEMB").substr(4, 41),
            "\x28"
            "CLUB MEMBERS" +
                std::string(28, '\xF9'));
  EXPECT_EQ(lists::StoredRecordCount("POSTROLL\\CLUBMEMB"), 1);  // the list is untouched
  ExpectSound();
}

// The duplicate's search must not decide where the listing starts: with the
// last list in DOS-name order refused, the first list still becomes current.
TEST_F(AddListTest, DuplicateOfTheLastListMakesTheFirstCurrent) {
  MakeList("alpha");
  MakeList("beta");
  console_->RecordWrites(true);
  AddByMenu({[&] { console_->PushText("postroll again\r"); }});
  EXPECT_TRUE(console_->WasWritten("Duplicate DOS Name - Same First 8 Letters not Permitted"));
  ExpectCurrent("ALPHA");
  EXPECT_EQ(CatalogLists(), 3);
  EXPECT_TRUE(ListFilesExist("POSTROLL"));
  EXPECT_EQ(lists::StoredRecordCount("POSTROLL\\POSTROLL"), 1);
  ExpectSound();
}

// An empty description, and one without a digit, letter, "@" or "{", are
// refused; the prompt asks again and nothing is stored or made.
TEST_F(AddListTest, DescriptionsWithoutADosNameAreAskedAgain) {
  console_->RecordWrites(true);
  AddByMenu({
      [&] { console_->PushText("\r"); },
      [&] {
        ExpectPrompt();
        console_->PushText("  -- !! ++  \r");
      },
      [&] {
        EXPECT_TRUE(console_->WasWritten("DOS Name Needs a Letter or Digit - Please Re-enter"));
        EXPECT_EQ(console_->TextAt(22, 1, 80), std::string(80, ' '));  // cleared again
        ExpectPrompt();
        console_->PushText("\x1B");  // Esc on an empty field asks again as well
      },
      [&] {
        ExpectPrompt();
        console_->PushText("new\r");
      },
  });
  EXPECT_EQ(CatalogLists(), 2);
  ExpectCurrent("NEW");
  EXPECT_TRUE(ListFilesExist("NEW"));
  for (std::string_view ext : files_test::kAllExtensions) {
    EXPECT_FALSE(Exists("POSTROLL/" + std::string(ext))) << ext;
  }
  ExpectSound();
}

// How a typed description is stored and which DOS name it gives.
TEST(DosNames, StoredDescriptionAndDosName) {
  struct Case {
    std::string typed;
    std::string stored;
    const char* dos_name;
  };
  const Case cases[] = {
      {"CLUB MEMBERS", "CLUB MEMBERS" + std::string(28, '\xF9'), "CLUBMEMB"},
      {"  A-B  C ", "A-B  C" + std::string(34, '\xF9'), "ABC"},
      {"@HOME {X} 12", "@HOME {X} 12" + std::string(28, '\xF9'), "@HOME{X1"},
      {std::string(40, 'Z'), std::string(40, 'Z'), "ZZZZZZZZ"},
      {" ~ ! ", "~ !" + std::string(37, '\xF9'), ""},
      {"\x82T\x82", "\x82T\x82" + std::string(37, '\xF9'), "T"},  // accented letters go
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lists::StoredDescription(c.typed), c.stored) << c.typed;
    EXPECT_EQ(lists::DosNameOf(lists::StoredDescription(c.typed)), c.dos_name) << c.typed;
  }
}

}  // namespace
