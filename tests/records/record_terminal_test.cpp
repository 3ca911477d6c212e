// Record entry and editing in a real terminal (tmux), keys as the terminal
// sends them: text pasted with a bracketed paste stays in the field it was
// pasted into, and F10 discards an edit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/data_file.h"
#include "engine/engine_state.h"
#include "engine/key_index.h"
#include "record_data/address_record.h"
#include "store/list_files.h"
#include "tests/support/journey.h"
#include "tests/support/tmux_session.h"

namespace {

class RecordTerminalTest : public journey::JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    if (!journey::TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }
  records::AddressRecord OnlyRecord() {
    Start();
    store::ListFileSet& list = session_->store.list;
    EXPECT_EQ(engine::LiveRecs(list.data), 1);
    engine::RewindIndex(list.name);
    KeyString key;
    engine::DataRef ref = 0;
    engine::NextKey(list.name, ref, key);
    records::AddressRecord r;
    engine::GetRec(list.data, ref, &r);
    return r;
  }
};

const std::string k53 = "Director of International Partnerships and Outreach X";  // 53
const std::string kStreet = "419 S. Deven St., Building 7, Floor 12, Suite 510, Rear Entrance";

// A 53-character text pasted into Position keeps its first 30 there and
// leaves Organization alone; a street of two lines pasted into Address 1
// keeps its first line; typing still moves on at a full field. Then the
// record is edited, F10 and Y discard the change, and it is stored as typed.
TEST_F(RecordTerminalTest, PastedTextStaysInItsFieldAndF10DiscardsAnEdit) {
  static_assert(sizeof("Director of International Partnerships and Outreach X") - 1 == 53);
  {
    journey::TmuxSession tmux(dir_.string(), POSTROLL_BINARY);
    ASSERT_TRUE(tmux.WaitFor("YOU MUST ENTER FIRST RECORD NOW")) << tmux.Screen();
    tmux.Text("Allen");
    tmux.Keys("Tab Tab Tab Tab");  // to Position
    ASSERT_TRUE(tmux.WaitFor("Shft+TAB-Prev. Field")) << tmux.Screen();
    tmux.Paste(k53);
    ASSERT_TRUE(tmux.WaitFor("PASTE CUT AT THE END OF THE FIELD")) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitFor("Position: " + k53.substr(0, 30))) << tmux.Screen();
    EXPECT_NE(tmux.Screen().find("Org.:     ________________________________________"),
              std::string::npos)
        << tmux.Screen();
    tmux.Keys("Tab");
    tmux.Text("Wheel Corp.");
    ASSERT_TRUE(tmux.WaitFor("Org.:     Wheel Corp.")) << tmux.Screen();
    // The message went with the field; the hints are back.
    EXPECT_EQ(tmux.Screen().find("PASTE CUT"), std::string::npos) << tmux.Screen();
    EXPECT_NE(tmux.Screen().find("TAB-Next Field Shft+TAB-Prev. Field"), std::string::npos)
        << tmux.Screen();
    tmux.Keys("Tab");
    tmux.Paste("Suite 510\nApartment 42\nLondon");
    ASSERT_TRUE(tmux.WaitFor("Address 1:Suite 510_")) << tmux.Screen();
    tmux.Keys("Tab");
    tmux.Text("419 S. Deven St.");
    ASSERT_TRUE(tmux.WaitFor("Address 2:419 S. Deven St.")) << tmux.Screen();
    // The file mark is one character: typing it ends the form as before.
    tmux.Keys("F7");
    tmux.Text("x");
    ASSERT_TRUE(tmux.WaitFor("ADD RECORD TO DATA BASE [Y]/N")) << tmux.Screen();
    tmux.Keys("Enter");
    ASSERT_TRUE(tmux.WaitFor("ADD ANOTHER RECORD? [Y]/N")) << tmux.Screen();
    tmux.Text("n");
    ASSERT_TRUE(tmux.WaitFor("Total Number of Records:       1")) << tmux.Screen();

    // Edit: paste over the city, then F10 and Y.
    tmux.Text("f");
    ASSERT_TRUE(tmux.WaitFor("FIND BY:")) << tmux.Screen();
    tmux.Text("n");
    ASSERT_TRUE(tmux.WaitFor("ALL OR PART OF LAST")) << tmux.Screen();
    tmux.Keys("Escape");
    ASSERT_TRUE(tmux.WaitFor("PgUP")) << tmux.Screen();
    tmux.Text("e");
    ASSERT_TRUE(tmux.WaitFor("F10-Cancel")) << tmux.Screen();
    tmux.Paste(kStreet);
    ASSERT_TRUE(tmux.WaitFor("PASTE CUT AT THE END OF THE FIELD")) << tmux.Screen();
    tmux.Keys("F10");
    ASSERT_TRUE(tmux.WaitFor("DISCARD CHANGES? Y/[N]")) << tmux.Screen();
    tmux.Text("y");
    ASSERT_TRUE(tmux.WaitFor("PgUP")) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitFor("Last Name:Allen_")) << tmux.Screen();
    tmux.Text("r");
    ASSERT_TRUE(tmux.WaitFor("Add Re-")) << tmux.Screen();
    tmux.Text("r");
    EXPECT_EQ(tmux.WaitForExit(), 0);
  }
  records::AddressRecord r = OnlyRecord();
  EXPECT_EQ(r.LastName.View(), "Allen");
  EXPECT_EQ(r.Position.View(), k53.substr(0, 30));
  EXPECT_EQ(r.Organization.View(), "Wheel Corp.");
  EXPECT_EQ(r.Address1.View(), "Suite 510");
  EXPECT_EQ(r.Address2.View(), "419 S. Deven St.");
  EXPECT_TRUE(r.City.Empty());
  EXPECT_EQ(r.FileMark.View(), "X");
  EXPECT_TRUE(r.RecordRevised.Empty());  // the edit was discarded
  ExpectSound();
}

}  // namespace
