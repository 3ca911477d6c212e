// POSTROLL itself in a real terminal (tmux): three records typed into an
// empty list, one found by name, paged, edited, another deleted, and the
// program left with R; the directory is sound and the records are as typed.
// Then a record typed with a mobile and an e-mail, and a name in letters the
// record cannot hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data_file.h"
#include "engine/engine_state.h"
#include "engine/key_index.h"
#include "jobs/list_check.h"
#include "record_data/address_record.h"
#include "store/list_files.h"
#include "tests/support/journey.h"
#include "tests/support/tmux_session.h"
#include "tests/support/tool_run.h"

namespace {

// Runs the program's binary in a tmux session and then checks what it left on disk. The keys go in
// as a user would type them, with waits for expected text so that input does not run ahead of the
// screens. After the program has ended, the directory is checked as a whole, and the list is
// opened inside the test to compare the stored records with the typed ones.
class BrowseTerminalTest : public journey::JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    // A skip in SetUp also keeps the test body from running, so a machine without tmux reports a
    // skip and not a failure.
    if (!journey::TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(BrowseTerminalTest, TypeFindPageEditDeleteAndLeave) {
  {
    // The session lives in this block, so it is over before the files are examined below.
    journey::TmuxSession tmux(dir_.string(), POSTROLL_BINARY);
    ASSERT_TRUE(tmux.WaitFor("YOU MUST ENTER FIRST RECORD NOW")) << tmux.Screen();

    struct Typed {
      const char* last;
      const char* first;
      const char* another;  // the answer to "ADD ANOTHER RECORD? [Y]/N"
    };
    // The names are typed in alphabetical order, which makes the paging below easy to follow:
    // Allen, Baker, Cole. Only the last answer is "n", which ends the adding.
    const Typed typed[] = {{"Allen", "Robert", "y"}, {"Baker", "Tom", "y"}, {"Cole", "Ann", "n"}};
    for (const Typed& t : typed) {
      ASSERT_TRUE(tmux.WaitFor("Goto:")) << tmux.Screen();
      tmux.Text(t.last);
      tmux.Keys("Tab");
      tmux.Text(t.first);
      // Esc is held back until the name has been drawn, so the record is not closed on half-typed
      // input.
      ASSERT_TRUE(tmux.WaitFor(std::string("First Name:") + t.first)) << tmux.Screen();
      tmux.Keys("Escape");
      ASSERT_TRUE(tmux.WaitFor("ADD RECORD TO DATA BASE [Y]/N")) << tmux.Screen();
      tmux.Keys("Enter");
      ASSERT_TRUE(tmux.WaitFor("ADD ANOTHER RECORD? [Y]/N")) << tmux.Screen();
      tmux.Text(t.another);
    }
    ASSERT_TRUE(tmux.WaitFor("Total Number of Records:       3")) << tmux.Screen();

    tmux.Text("f");
    ASSERT_TRUE(tmux.WaitFor("FIND BY:")) << tmux.Screen();
    tmux.Text("n");
    ASSERT_TRUE(tmux.WaitFor("ALL OR PART OF LAST")) << tmux.Screen();
    // Lower case and only part of the name: Allen sorts before "bak" and Baker is the first name
    // that does not, so the search lands there.
    tmux.Text("bak");
    ASSERT_TRUE(tmux.WaitFor("Last Name:bak")) << tmux.Screen();
    tmux.Keys("Escape");
    ASSERT_TRUE(tmux.WaitFor("Last Name:Baker")) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitFor("PgUP")) << tmux.Screen();

    tmux.Keys("PgDn");
    ASSERT_TRUE(tmux.WaitFor("Last Name:Cole")) << tmux.Screen();
    tmux.Keys("PgUp");
    ASSERT_TRUE(tmux.WaitFor("Last Name:Baker")) << tmux.Screen();

    tmux.Text("e");
    ASSERT_TRUE(tmux.WaitFor("Goto:")) << tmux.Screen();
    tmux.Keys("Tab");
    // Six letters cover all three of the old name, so none of it can remain.
    tmux.Text("Thomas");  // over "Tom"
    ASSERT_TRUE(tmux.WaitFor("First Name:Thomas")) << tmux.Screen();
    tmux.Keys("Escape");
    ASSERT_TRUE(tmux.WaitFor("PgUP")) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitFor("Last Name:Baker")) << tmux.Screen();

    // After the edit PgDn starts at the first record of the order.
    tmux.Keys("PgDn");
    ASSERT_TRUE(tmux.WaitFor("Last Name:Allen")) << tmux.Screen();
    tmux.Text("d");
    ASSERT_TRUE(tmux.WaitFor("ARE YOU SURE? Y/[N]")) << tmux.Screen();
    tmux.Text("y");
    // With Allen gone, two records remain, and the viewer moves on to Baker.
    ASSERT_TRUE(tmux.WaitFor("Total Number of Records:       2")) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitFor("Last Name:Baker")) << tmux.Screen();  // the next record

    tmux.Text("r");
    ASSERT_TRUE(tmux.WaitFor("Add Re-")) << tmux.Screen();
    // The first R leaves the viewer for the menu, the second leaves the program, which must end
    // with exit code 0.
    tmux.Text("r");
    EXPECT_EQ(tmux.WaitForExit(), 0);
  }
  EXPECT_EQ(ReadFile("MERGEIT.BAT"), "ECHO OFF>NUL\r\nCLS\r\nWPSTART\r\n");
  std::vector<std::string> faults = toolcheck::CheckDirectory(dir_.string());
  // The message is evaluated only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(faults.empty()) << faults.front();

  // The list as stored, in name order.
  Start();
  store::ListFileSet& list = session_->store.list;
  ASSERT_EQ(engine::LiveRecs(list.data), 2);
  std::vector<records::AddressRecord> stored;
  // Rewinding makes the first NextKey return the lowest key; the loop ends when NextKey finds no
  // further one and EngineOk turns false.
  engine::RewindIndex(list.name);
  KeyString key;
  engine::DataRef ref = 0;
  for (engine::NextKey(list.name, ref, key); engine::EngineOk();
       engine::NextKey(list.name, ref, key)) {
    records::AddressRecord r;
    engine::GetRec(list.data, ref, &r);
    stored.push_back(r);
  }
  // The walk counts index entries, while LiveRecs above counted records. Both must be 2, which
  // shows that Allen's key went together with the record.
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].LastName.View(), "Baker");
  EXPECT_EQ(stored[0].FirstName.View(), "Thomas");
  // No mark was typed, so this is the value a new record starts with.
  EXPECT_EQ(stored[0].FileMark.View(), "N");
  EXPECT_EQ(stored[0].RecordStarted.Length(), 8u);
  EXPECT_EQ(stored[0].RecordRevised.Length(), 8u);
  EXPECT_EQ(stored[1].LastName.View(), "Cole");
  EXPECT_EQ(stored[1].FirstName.View(), "Ann");
  // Cole was never edited, so the revision date stays empty, while Baker's was filled in by the
  // edit.
  EXPECT_TRUE(stored[1].RecordRevised.Empty());
  ExpectSound();
}

// F8 from the first field, the mobile, TAB, the e-mail, TAB: the form ends
// and asks to add the record, showing both values and the transliterated
// name; then the record is found by its e-mail address on the find menu and
// the viewer shows both values again, read from the list's files; the name
// leaves the program as it was typed.
TEST_F(BrowseTerminalTest, ARecordTypedWithAMobileAndAnEmail) {
  journey::TmuxSession tmux(dir_.string(), POSTROLL_BINARY);
  ASSERT_TRUE(tmux.WaitFor("YOU MUST ENTER FIRST RECORD NOW")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("F8-Mobile/E-mail")) << tmux.Screen();
  tmux.Text("\xC5\x81ukasz");  // Łukasz
  ASSERT_TRUE(tmux.WaitFor("Last Name:Lukasz")) << tmux.Screen();
  tmux.Keys("F8");
  tmux.Text("+44 7700 900123");
  ASSERT_TRUE(tmux.WaitFor("Mobile:+44 7700 900123")) << tmux.Screen();
  tmux.Keys("Tab");
  tmux.Text("lukasz@example.pl");
  ASSERT_TRUE(tmux.WaitFor("E-mail:lukasz@example.pl")) << tmux.Screen();
  tmux.Keys("Tab");
  ASSERT_TRUE(tmux.WaitFor("ADD RECORD TO DATA BASE [Y]/N")) << tmux.Screen();
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitFor("ADD ANOTHER RECORD? [Y]/N")) << tmux.Screen();
  tmux.Text("n");
  ASSERT_TRUE(tmux.WaitFor("Total Number of Records:       1")) << tmux.Screen();
  tmux.Text("f");
  ASSERT_TRUE(tmux.WaitFor("FIND BY:")) << tmux.Screen();
  tmux.Text("e");
  ASSERT_TRUE(tmux.WaitFor("ADDRESS THEN Esc TO")) << tmux.Screen();
  tmux.Text("LUKASZ@");
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitFor("PgUP")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("Mobile:+44 7700 900123")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("E-mail:lukasz@example.pl")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("Last Name:Lukasz"), std::string::npos) << tmux.Screen();
  tmux.Text("r");
  ASSERT_TRUE(tmux.WaitFor("Total Number of Records:       1")) << tmux.Screen();
  tmux.Text("r");
  EXPECT_EQ(tmux.WaitForExit(), 0);
  tool_run::Outcome csv = tool_run::RunCommand(
      "cd '" + dir_.string() + "' && " + POSTROLL_TOOL_BINARY + " export --format csv --out -",
      false);
  EXPECT_NE(csv.output.find("\"\xC5\x81ukasz\""), std::string::npos) << csv.output;
  EXPECT_NE(csv.output.find("\"lukasz@example.pl\",\"+44 7700 900123\""), std::string::npos)
      << csv.output;
}

}  // namespace
