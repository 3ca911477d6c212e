// Editing and deleting from the record viewer, on the virtual console: the
// keys an edit leaves behind, the dates, the delete question and the refusal
// to delete the last record, and what the viewer shows after a deletion.
#include "records/record_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/data_file.h"
#include "engine/engine_state.h"
#include "engine/key_index.h"
#include "platform/dos_clock.h"
#include "record_data/address_record.h"
#include "shell/hangup.h"
#include "tests/records/watched_console.h"

namespace {

using watched::kEnter;
using watched::kEsc;
using watched::kPgDn;
using watched::kPgUp;

// The name search, landing on the first last name not less than last.
std::string FindName(const std::string& last) {
  return "FN" + last + kEsc;
}

class EditTest : public watched::WatchedJourney {
 protected:
  void SetUp() override {
    WatchedJourney::SetUp();
    Start();
  }
  records::AddressRecord StoredRecord(int32_t ref) {
    records::AddressRecord r;
    engine::GetRec(session_->store.list.data, ref, &r);
    return r;
  }
  int32_t Live() { return engine::LiveRecs(session_->store.list.data); }
  bool MenuShows() { return console_->RowText(21).find("Add Re-") != std::string::npos; }
  bool ViewerShows() { return console_->RowText(21).find("PgUP") != std::string::npos; }
  // The record the viewer waits on, and its last name as the form shows it.
  int32_t Shown() { return session_->record.current; }
  std::string ShownLastName() {
    std::string text = console_->TextAt(4, 11, 35);
    return text.substr(0, text.find('_'));
  }
  // Every entry of an index in order.
  std::vector<std::pair<std::string, int32_t>> Entries(engine::KeyIndex& index) {
    std::vector<std::pair<std::string, int32_t>> out;
    engine::RewindIndex(index);
    KeyString key;
    engine::DataRef ref = 0;
    for (engine::NextKey(index, ref, key); engine::EngineOk(); engine::NextKey(index, ref, key)) {
      out.emplace_back(key.Str(), ref);
    }
    return out;
  }
};

TEST_F(EditTest, ChangingTheLastNameLeavesOneNameKeyForTheRecord) {
  std::vector<int32_t> refs = Seed({{.last = "Allen", .first = "Robert"}, {.last = "Cole"}});
  dos::DateTime later;
  later.year = 1992;
  later.month = 3;
  later.day = 7;
  dos::SetFixedClock(later);
  // Overwrite mode: the five letters replace Allen's.
  Run(FindName("Allen") + "E" + "Baker" + kEsc);
  ASSERT_TRUE(ViewerShows());
  EXPECT_EQ(Shown(), refs[0]);
  EXPECT_EQ(ShownLastName(), "Baker");
  // The viewer shows the revision date beside the start date.
  EXPECT_EQ(console_->TextAt(12, 63, 72), "03/05/1991");
  EXPECT_EQ(console_->TextAt(13, 63, 72), "03/07/1992");

  records::AddressRecord r = StoredRecord(refs[0]);
  EXPECT_EQ(r.LastName.View(), "Baker");
  EXPECT_EQ(r.FirstName.View(), "Robert");
  EXPECT_EQ(r.RecordStarted.View(), "19910305");
  EXPECT_EQ(r.RecordRevised.View(), "19920307");

  int mine = 0;
  for (const auto& [key, ref] : Entries(session_->store.list.name)) {
    EXPECT_EQ(key.find("ALLEN"), std::string::npos) << key;
    if (ref == refs[0]) {
      ++mine;
      EXPECT_EQ(key, "BAKER          ROBERT         ");
    }
  }
  EXPECT_EQ(mine, 1);
  EXPECT_EQ(Entries(session_->store.list.name).size(), 2u);
  ExpectSound();
}

// The files are flushed when the terminal goes away; a record being edited at
// that moment keeps its stored keys.
TEST_F(EditTest, ATerminalLostDuringAnEditLeavesTheRecordInEveryIndex) {
  std::vector<int32_t> refs = Seed({{.last = "Allen"}, {.last = "Cole"}});
  Run(FindName("Allen") + "E" + "Bak");
  ASSERT_NE(console_->RowText(21).find("Goto: "), std::string::npos);
  shell::FlushOpenFiles(session_->store);
  ExpectSound();
  EXPECT_EQ(StoredRecord(refs[0]).LastName.View(), "Allen");
  EXPECT_EQ(Entries(session_->store.list.name).size(), 2u);
}

TEST_F(EditTest, EscAtOnceStillStoresTheRecordAsRevised) {
  std::vector<int32_t> refs = Seed({{.last = "Allen"}, {.last = "Cole"}});
  Run(FindName("Allen") + "e" + kEsc + "R");
  EXPECT_TRUE(MenuShows());
  EXPECT_EQ(StoredRecord(refs[0]).LastName.View(), "Allen");
  EXPECT_EQ(StoredRecord(refs[0]).RecordRevised.View(), "19910305");
  ExpectSound();
}

TEST_F(EditTest, EnterOrNAtTheQuestionDeletesNothing) {
  Seed({{.last = "Allen"}, {.last = "Coleridge"}});
  for (std::string answer : {kEnter, std::string("N"), std::string("x")}) {
    watched_->screens.clear();
    Run(FindName("Cole") + "D" + answer);
    EXPECT_TRUE(watched_->ShowedAt(21, 30, "ARE YOU SURE? Y/[N]"));
    EXPECT_EQ(Live(), 2);
    EXPECT_TRUE(MenuShows());
    // The menu's record is drawn on an empty form: nothing of Coleridge shows.
    EXPECT_EQ(console_->TextAt(4, 11, 16), "Allen_");
  }
  ExpectSound();
}

TEST_F(EditTest, TheLastRecordCannotBeDeleted) {
  Seed({{.last = "Allen"}});
  Run(FindName("") + "D");
  EXPECT_TRUE(watched_->Paused("YOU MAY NOT DELETE LAST RECORD", 25, 1000));
  EXPECT_FALSE(watched_->Showed("ARE YOU SURE?"));
  EXPECT_EQ(Live(), 1);
  EXPECT_TRUE(MenuShows());
  ExpectSound();
}

// After a deletion the viewer goes on with the record that followed the
// deleted one in the order (the last record when it was the last), and pages
// and edits from there; the freed slot is never shown.
TEST_F(EditTest, AfterADeletionTheViewerShowsTheNextRecord) {
  std::vector<int32_t> refs = Seed({{.last = "Allen"},
                                    {.last = "Baker"},
                                    {.last = "Cole"},
                                    {.last = "Dunn"},
                                    {.last = "Ellis"},
                                    {.last = "Fox"}});
  enum { kAllen, kBaker, kCole, kDunn, kEllis, kFox };
  struct Case {
    std::string keys;
    int shown;
    int live;
  };
  const Case cases[] = {
      {FindName("Baker") + "DY", kCole, 5},
      {FindName("Dunn") + "DY" + kPgDn, kFox, 4},    // Ellis follows, then Fox
      {FindName("Ellis") + "DY" + kPgUp, kCole, 3},  // Fox follows, Cole before it
      {FindName("Fox") + "DY", kCole, 2},            // the last: the new last record
  };
  for (const Case& c : cases) {
    Run(c.keys);
    ASSERT_TRUE(ViewerShows()) << c.keys;
    EXPECT_EQ(Shown(), refs[c.shown]) << c.keys;
    EXPECT_EQ(Live(), c.live) << c.keys;
  }
  // Two records left: Allen and Cole. Cole is the last; PgDn says so.
  Run(FindName("Cole") + kPgDn);
  EXPECT_TRUE(watched_->Paused("LAST RECORD", 34));
  EXPECT_EQ(Shown(), refs[kCole]);
  // Deleting Allen shows Cole, and E then edits Cole, the live record.
  Run(FindName("Allen") + "DY" + "E" + "Crane" + kEsc);
  EXPECT_EQ(Shown(), refs[kCole]);
  EXPECT_EQ(StoredRecord(refs[kCole]).LastName.View(), "Crane");
  EXPECT_EQ(Live(), 1);
  // And D on it is refused: it is the last record.
  Run(FindName("") + "D");
  EXPECT_TRUE(watched_->Paused("YOU MAY NOT DELETE LAST RECORD", 25, 1000));
  EXPECT_EQ(Live(), 1);
  ExpectSound();
}

// Records with equal keys follow one another by DataRef: the one after a
// deleted duplicate is the next DataRef with that key, not the first.
TEST_F(EditTest, AfterDeletingADuplicateTheNextDuplicateShows) {
  std::vector<int32_t> refs = Seed({{.last = "Smith", .first = "John"},
                                    {.last = "Smith", .first = "John"},
                                    {.last = "Smith", .first = "John"},
                                    {.last = "Taylor"}});
  Run(FindName("Smith") + kPgDn + "DY");
  EXPECT_EQ(Shown(), refs[2]);
  Run(FindName("Smith") + "DY");
  EXPECT_EQ(Shown(), refs[2]);
  Run(FindName("Smith") + "DY" + kPgUp);
  EXPECT_TRUE(watched_->Paused("FIRST RECORD", 34));
  EXPECT_EQ(Shown(), refs[3]);
  EXPECT_EQ(Live(), 1);
  ExpectSound();
}

}  // namespace

namespace {

// An edit goes to Mobile and E-mail with F8 and ends after E-mail, storing
// the record (revised today); until then the form is still being edited.
// (What the store keeps of the half is the store's test.)
TEST_F(EditTest, AnEditThroughMobileAndEmailEndsAfterTheEmail) {
  std::vector<int32_t> refs = Seed({{.last = "Allen"}, {.last = "Baker"}});
  Run(FindName("Allen") + "E" + watched::kF8 + "+44 7700 900123" + watched::kTab);
  EXPECT_TRUE(console_->RowText(21).find("Goto: ") != std::string::npos);
  EXPECT_EQ(console_->WhereX(), 21);
  EXPECT_EQ(console_->WhereY(), 13);
  EXPECT_TRUE(StoredRecord(refs[0]).RecordRevised.Empty());

  Run(FindName("Allen") + "E" + watched::kF8 + "+44 7700 900123" + watched::kTab +
      "allen@example.com" + watched::kTab);
  EXPECT_TRUE(ViewerShows());
  EXPECT_EQ(Shown(), refs[0]);
  EXPECT_FALSE(StoredRecord(refs[0]).RecordRevised.Empty());
  EXPECT_EQ(StoredRecord(refs[0]).LastName.View(), "Allen");
}

}  // namespace
