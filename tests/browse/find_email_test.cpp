// Find by e-mail on the virtual console: the E screen of the FIND BY menu,
// its scrolling field, and where a search lands in an e-mail index (built
// here beside the list, keyed as the store keys it: records::EmailKey).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/email_search.h"
#include "browse/find_screens.h"
#include "engine/key_index.h"
#include "platform/cp437.h"
#include "record_data/record_keys.h"
#include "record_data/second_half.h"
#include "store/record_writes.h"
#include "tests/records/watched_console.h"

namespace {

using watched::kEnter;
using watched::kEsc;
using watched::kTab;
using watched::PushScript;

class FindEmailTest : public watched::WatchedJourney {
 protected:
  enum { kAllen, kBaker, kCole, kDrake };
  void SetUp() override {
    WatchedJourney::SetUp();
    Start();
    refs_ = Seed({{.last = "Allen", .first = "Robert"},
                  {.last = "Baker", .first = "Tom"},
                  {.last = "Cole", .first = "Ann"},
                  {.last = "Drake", .first = "Nina"}});
    engine::MakeIndex(index_, "EMAIL.EMX", records::kEmailKeyLength, 1);
    // Drake has no address; Allen's and Cole's share their first 40 bytes.
    const std::string common = "shared." + std::string(40, 'x');
    const std::pair<int, std::string> addresses[] = {{kBaker, "Tom.Baker@example.com"},
                                                     {kAllen, common + "@allen.example"},
                                                     {kCole, common + "@cole.example"}};
    for (const auto& [who, address] : addresses) {
      KeyString key(records::EmailKey(address));
      engine::AddKey(index_, refs_[who], key);
    }
  }
  void TearDown() override {
    engine::CloseIndex(index_);
    WatchedJourney::TearDown();
  }
  // Runs the e-mail screen over the script until the script is used up.
  void FindByEmail(const std::string& script, engine::KeyIndex* index) {
    PushScript(*console_, script);
    EXPECT_THROW(
        browse::FindByEmail(*console_, session_->screen, session_->store, session_->record, index),
        con::ScriptExhausted);
  }
  bool ViewerShows() { return console_->RowText(21).find("PgUP") != std::string::npos; }
  std::string ShownLastName() {
    std::string text = console_->TextAt(4, 11, 35);
    return text.substr(0, text.find('_'));
  }
  engine::KeyIndex index_;
  std::vector<int32_t> refs_;
};

// The e-mail index in key order: SHARED.XXX... (Allen, Cole), TOM.BAKER@...
TEST_F(FindEmailTest, TheSearchLandsOnTheFirstAddressNotLessThanWhatWasTyped) {
  struct Case {
    const char* what;
    std::string keys;
    int lands;
    bool beyond;
  };
  const Case cases[] = {
      {"the whole address", "Tom.Baker@example.com" + kEsc, kBaker, false},
      {"case does not matter", "TOM.baker@EXAMPLE.COM" + kEnter, kBaker, false},
      {"the start of an address", "tom" + kTab, kBaker, false},
      {"F8 searches as TAB does", "tom" + watched::kF8, kBaker, false},
      {"between two addresses: the next", "t" + kEsc, kBaker, false},
      {"an empty address: the first", kEsc, kAllen, false},
      {"equal keys: the first of them", "shared." + std::string(45, 'x') + kEsc, kAllen, false},
      {"beyond every address: the last", "zz" + kEsc, kBaker, true},
  };
  for (const Case& c : cases) {
    watched_->pauses.clear();
    FindByEmail(c.keys, &index_);
    EXPECT_TRUE(ViewerShows()) << c.what;
    EXPECT_EQ(session_->record.current, refs_[c.lands]) << c.what;
    EXPECT_EQ(watched_->Paused("BEYOND RECORD RANGE - GETTING LAST RECORD", 19), c.beyond)
        << c.what;
  }
}

TEST_F(FindEmailTest, TheViewerPagesInNameOrderFromTheRecordFound) {
  FindByEmail("tom" + kEsc + watched::kPgDn, &index_);
  ASSERT_TRUE(ViewerShows());
  EXPECT_EQ(ShownLastName(), "Cole");
  FindByEmail("tom" + kEsc + watched::kPgUp, &index_);
  EXPECT_EQ(ShownLastName(), "Allen");
}

TEST_F(FindEmailTest, SeekEmailOnAnEmptyIndex) {
  engine::KeyIndex empty;
  engine::MakeIndex(empty, "EMPTY.EMX", records::kEmailKeyLength, 1);
  records::DataRef ref = 0;
  EXPECT_EQ(browse::SeekEmail(empty, "bob@example.com", ref), browse::EmailSeek::kEmpty);
  engine::CloseIndex(empty);
  // The screen says so and opens nothing.
  console_->OnExhausted([] {});
  engine::MakeIndex(empty, "EMPTY2.EMX", records::kEmailKeyLength, 1);
  PushScript(*console_, "bob" + kEsc);
  browse::FindByEmail(*console_, session_->screen, session_->store, session_->record, &empty);
  EXPECT_TRUE(watched_->Paused("NO RECORD HAS AN E-MAIL ADDRESS", 24));
  engine::CloseIndex(empty);
}

// From the menu: E (a key or the upper half of the key bar's last cell)
// shows the screen; its field is the form's E-mail field and scrolls.
TEST_F(FindEmailTest, TheScreenFromTheFindMenu) {
  Run("FE");
  EXPECT_EQ(console_->TextAt(21, 22, 43), "ALL OR THE START OF AN");
  EXPECT_EQ(console_->TextAt(22, 22, 44), "ADDRESS THEN Esc TO    ");
  EXPECT_EQ(console_->TextAt(17, 1, 10), "Examples: ");
  EXPECT_EQ(console_->TextAt(17, 11, 25), "bob@example.com");
  EXPECT_EQ(console_->TextAt(16, 13, 20), " E-mail:");
  EXPECT_EQ(console_->WhereX(), 21);
  EXPECT_EQ(console_->WhereY(), 13);
  const std::string address = std::string(70, 'a') + "@example.com";
  Run("FE" + address);
  EXPECT_EQ(console_->TextAt(16, 21, 79), address.substr(address.size() - 58) + "_");
  // The list's own e-mail index: no record of the seeded list has an
  // address yet; then one is given one through the store and is found.
  watched_->pauses.clear();
  Run("FE" + address + kEsc);
  EXPECT_TRUE(watched_->Paused("NO RECORD HAS AN E-MAIL ADDRESS", 24));
  records::RecordState drake;
  store::ReadRecord(session_->store.list, refs_[kDrake], drake);
  records::BuildKeys(drake);
  const records::RecordKeys stored = drake.keys;
  drake.half.email = "nina.drake@example.org";
  ASSERT_TRUE(store::ReplaceRecord(session_->store.list, drake, stored));
  Run("FEnina" + kEsc);
  EXPECT_TRUE(ViewerShows());
  EXPECT_EQ(ShownLastName(), "Drake");
  EXPECT_EQ(session_->record.half.email, "nina.drake@example.org");
}

}  // namespace
