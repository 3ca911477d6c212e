// Editing and deleting from the record viewer, on the virtual console: the
// keys an edit leaves behind, the dates, an edit discarded with F10, the
// delete question and the refusal to delete the last record, and what the
// viewer shows after a deletion.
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
#include "store/record_writes.h"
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

namespace {

using watched::kF10;
using watched::kTab;
using watched::Tabs;

// Everything editing could change about one record: its slot's bytes, its
// half as the store reads it, and every entry of the six indexes.
struct Snapshot {
  std::string slot;
  records::SecondHalf half;
  std::vector<std::vector<std::pair<std::string, int32_t>>> indexes;
  bool operator==(const Snapshot&) const = default;
};

class DiscardTest : public EditTest {
 protected:
  Snapshot Take(int32_t ref) {
    Snapshot s;
    records::AddressRecord r = StoredRecord(ref);
    s.slot.assign(reinterpret_cast<const char*>(&r), sizeof r);
    records::RecordState read;
    store::ReadRecord(session_->store.list, ref, read);
    s.half = read.half;
    store::ListFileSet& list = session_->store.list;
    for (engine::KeyIndex* index :
         {&list.name, &list.zip, &list.mark, &list.office, &list.home, &list.email}) {
      s.indexes.push_back(Entries(*index));
    }
    return s;
  }
};

// F10 and Y, from any field of the form or of the half and whatever was
// typed, leave the record exactly as stored: no write, no revision date, the
// same keys; the viewer shows it again and the record buffer holds it.
TEST_F(DiscardTest, F10AndYLeaveTheRecordAsItWas) {
  std::vector<int32_t> refs =
      Seed({{.last = "Allen", .first = "Robert", .zip = "15522"}, {.last = "Cole"}});
  // A half to keep: the first edit stores a mobile and an e-mail.
  Run(FindName("Allen") + "E" + watched::kF8 + "+44 7700 900123" + kTab + "bob@example.com" + kTab);
  ASSERT_TRUE(ViewerShows());
  const std::string revised = console_->TextAt(13, 63, 72);
  const Snapshot before = Take(refs[0]);
  ASSERT_FALSE(before.half.Empty());
  dos::DateTime later;
  later.year = 1992;
  later.month = 3;
  later.day = 7;
  dos::SetFixedClock(later);

  struct Case {
    const char* what;
    std::string keys;
  };
  const Case cases[] = {
      {"at once", kF10},
      {"the last name typed over", "Baker" + kF10},
      {"after a TAB and the first name", kTab + "John" + kF10},
      {"in Organization by F3", "Baker" + watched::kF3 + "Wheel Corp." + kF10},
      {"in the ZIP code", Tabs(11) + "99999" + kF10},
      {"in the mark", "Baker" + Tabs(19) + kF10},
      {"in Mobile", "Baker" + watched::kF8 + "0171 2345678" + kF10},
      {"in E-mail, refusable", watched::kF8 + kTab + "not an address" + kF10},
  };
  for (const Case& c : cases) {
    watched_->screens.clear();
    Run(FindName("Allen") + "E" + c.keys + "Y");
    EXPECT_TRUE(watched_->ShowedAt(21, 30, "DISCARD CHANGES? Y/[N]")) << c.what;
    ASSERT_TRUE(ViewerShows()) << c.what;
    EXPECT_EQ(Shown(), refs[0]) << c.what;
    EXPECT_EQ(ShownLastName(), "Allen") << c.what;
    EXPECT_EQ(console_->TextAt(13, 63, 72), revised) << c.what;  // not revised again
    EXPECT_TRUE(Take(refs[0]) == before) << c.what;
    EXPECT_EQ(session_->record.half, before.half) << c.what;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&session_->record.record),
                          sizeof(records::AddressRecord)),
              before.slot)
        << c.what;
  }
  ExpectSound();
}

// Any answer but Y goes back to the field F10 was pressed in, with what was
// typed there (the cursor on its first cell); the edit then ends as every
// edit does, stored.
TEST_F(DiscardTest, AnyOtherAnswerReturnsToTheSameField) {
  std::vector<int32_t> refs = Seed({{.last = "Allen"}, {.last = "Cole"}});
  struct Case {
    const char* what;
    std::string keys;
    std::string answer;
    int col, row;
  };
  const Case cases[] = {
      {"N in the last name", "Bak" + kF10, "N", 11, 1},
      {"Enter in the first name", kTab + "Jo" + kF10, kEnter, 48, 1},
      {"Esc in the city", Tabs(8) + kF10, kEsc, 11, 7},
      {"x in Mobile", watched::kF8 + "07" + kF10, "x", 55, 11},
      {"F10 again in E-mail", watched::kF8 + kTab + kF10, kF10, 21, 13},
  };
  for (const Case& c : cases) {
    Run(FindName("Allen") + "E" + c.keys + c.answer);
    EXPECT_TRUE(watched_->ShowedAt(21, 30, "DISCARD CHANGES? Y/[N]")) << c.what;
    // Editing goes on: the entry key bar, the cursor in the same field.
    EXPECT_NE(console_->RowText(21).find("Goto: "), std::string::npos) << c.what;
    EXPECT_EQ(console_->WhereY(), c.row) << c.what;
    EXPECT_EQ(console_->WhereX(), c.col) << c.what;
    Run(FindName("Allen") + "E" + c.keys + c.answer + kEsc);  // leaves editing, stored
    ASSERT_TRUE(ViewerShows()) << c.what;
  }
  // The last name typed before F10 and N was kept and stored with Esc.
  Run(FindName("Allen") + "E" + "Baker" + kF10 + "N" + kEsc);
  EXPECT_EQ(StoredRecord(refs[0]).LastName.View(), "Baker");
  EXPECT_FALSE(StoredRecord(refs[0]).RecordRevised.Empty());
  ExpectSound();
}

// While a record is edited the hint line names F10 in its last cells; the
// F8 hint then sits at the start of the row below. Adding a record keeps the
// hint line as it was, and F10 there is still ignored.
TEST_F(DiscardTest, TheHintLineNamesF10OnlyWhileEditing) {
  Seed({{.last = "Allen"}, {.last = "Cole"}});
  Run(FindName("Allen") + "E" + kTab);
  EXPECT_EQ(console_->TextAt(18, 51, 80), "Esc-Finished F10-Cancel       ");
  EXPECT_EQ(console_->AttrAt(64, 18), 0x70);
  EXPECT_EQ(console_->TextAt(19, 1, 18), " F8-Mobile/E-mail ");
  EXPECT_EQ(console_->AttrAt(2, 19), 0x70);
  // The status panel's last line keeps its place beside it.
  EXPECT_NE(console_->TextAt(19, 43, 80).find("Total Number of Records:"), std::string::npos);

  watched_->screens.clear();
  Run("A" + std::string("Ann") + kF10 + kTab);
  EXPECT_FALSE(watched_->Showed("DISCARD CHANGES?"));
  EXPECT_EQ(console_->TextAt(18, 51, 80), "Esc-Finished F8-Mobile/E-mail ");
  EXPECT_EQ(console_->TextAt(4, 11, 14), "Ann_");
  ExpectSound();
}

}  // namespace
