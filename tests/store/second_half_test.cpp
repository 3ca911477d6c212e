// The records' second halves in NAME.XTR and the e-mail index NAME.EMX: the
// version codec and choice, every record write keeping both, a deleted
// record's half never coming back, a list of the six files alone keeping its
// bytes, the e-mail index built quietly and by the rebuild, and the check.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/data_file.h"
#include "engine/engine_state.h"
#include "engine/key_index.h"
#include "jobs/list_check.h"
#include "record_data/record_keys.h"
#include "store/catalog.h"
#include "store/index_rebuild.h"
#include "store/list_files.h"
#include "store/list_lifecycle.h"
#include "store/record_writes.h"
#include "store/second_half_file.h"
#include "tests/support/journey.h"

namespace {

using records::SecondHalf;

// Strings are taken by value and moved in. Whole values other than the last name's stay empty, so
// Half("", "+44 7700 900123") differs from an empty half in its mobile alone.
SecondHalf Half(std::string email, std::string mobile = "", std::string whole_last = "") {
  SecondHalf half;
  half.email = std::move(email);
  half.mobile = std::move(mobile);
  half.whole[static_cast<size_t>(records::RecordField::kLastName)] = std::move(whole_last);
  return half;
}

// Each half is encoded and decoded once intact, then decoded again with one bit flipped. The
// intact copy must give back the CRC, the sequence and the half; the damaged one must come out not
// valid.
TEST(SecondHalfCodec, VersionsRoundTripAndATornOneIsNoVersion) {
  const SecondHalf halves[] = {
      {},
      Half("ann@example.org"),
      Half("łukasz@example.pl", "+48 601 234 567", "Łukasz"),
      Half("", "+44 7700 900123"),
  };
  for (const SecondHalf& half : halves) {
    std::array<uint8_t, store::kHalfVersionBytes> bytes{};
    store::EncodeVersion(half, 0xDEADBEEF, 7, bytes.data());
    store::HalfVersion v = store::DecodeVersion(bytes.data());
    EXPECT_TRUE(v.valid);
    EXPECT_EQ(v.record_crc, 0xDEADBEEFu);
    EXPECT_EQ(v.sequence, 7u);
    EXPECT_EQ(v.half, half) << half.email;
    // The flip comes after v was decoded, so it touches the second decode alone. XOR changes the
    // byte whatever it held, where storing a constant could happen to leave it equal.
    bytes[store::kHalfVersionHeadBytes + 4] ^= 0x01;  // a byte of a value, or of the unused area
    // An empty half has no value byte to damage, so the torn check is made just for halves that
    // hold something.
    if (!half.Empty()) {
      EXPECT_FALSE(store::DecodeVersion(bytes.data()).valid);
    }
  }
  const std::array<uint8_t, store::kHalfVersionBytes> zeros{};
  EXPECT_FALSE(store::DecodeVersion(zeros.data()).valid);  // a cleared version
}

// ChooseVersion is asked for the record whose CRC is 5. A version that is not valid or carries
// another CRC is out, however high its sequence: in the first case B has the newer sequence 2 but
// CRC 6, so A wins. The sequence decides between two versions that both match.
TEST(SecondHalfCodec, TheRecordsCrcAndThenTheNewerSequenceChoose) {
  auto version = [](bool valid, uint32_t crc, uint32_t seq) {
    store::HalfVersion v;
    v.valid = valid;
    v.record_crc = crc;
    v.sequence = seq;
    return v;
  };
  struct Case {
    const char* what;
    store::HalfVersion a, b;
    // The index into the pair, 0 for a and 1 for b, or -1 when neither belongs to the record.
    int chosen;
  };
  // The wrap case rules out a plain comparison of sequences: 0xFFFFFFFF is the larger number, yet
  // 0 follows it, since 0 - 0xFFFFFFFF is 1 in 32-bit unsigned arithmetic. B, with sequence 0,
  // must therefore be chosen.
  const Case cases[] = {
      {"A is the record's", version(true, 5, 1), version(true, 6, 2), 0},
      {"B is the record's", version(true, 6, 9), version(true, 5, 1), 1},
      {"both: the newer", version(true, 5, 3), version(true, 5, 4), 1},
      {"both: the newer across the wrap", version(true, 5, 0xFFFFFFFF), version(true, 5, 0), 1},
      {"neither", version(true, 6, 1), version(true, 7, 2), -1},
      {"a torn one is none", version(false, 5, 9), version(true, 7, 2), -1},
      {"cleared", version(false, 0, 0), version(false, 0, 0), -1},
  };
  for (const Case& c : cases) {
    const store::HalfVersion versions[2] = {c.a, c.b};
    EXPECT_EQ(store::ChooseVersion(versions, 5), c.chosen) << c.what;
  }
}

TEST(SecondHalfCodec, AHalfTooLongIsCutAtCharactersLongestWholeValueFirst) {
  // The mobile starts with 16 one-byte characters, then has letters that take two bytes each in
  // UTF-8. Cut to 32 characters it keeps 16 of those letters, 48 bytes in all, so a limit counted
  // in bytes would fail here.
  SecondHalf half = Half(std::string(300, 'e'), "+44 7700 900123 ÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿ");
  // Each whole value starts at 22 bytes, two for the first letter and 20 for the rest. Values 3
  // and 4 are then overwritten with 1502 and 600 bytes, which makes value 3 the longest and the
  // one that must shrink.
  for (std::string& w : half.whole) w = "Ø" + std::string(20, 'x');
  half.whole[3] = std::string(1500, 'a') + "é";
  half.whole[4] = std::string(600, 'b');
  // FitHalf cuts in place, so the uncut half is kept to compare with.
  SecondHalf fitted = half;
  EXPECT_TRUE(store::FitHalf(fitted));
  EXPECT_EQ(fitted.email.size(), records::kEmailCapacity);
  EXPECT_EQ(fitted.mobile, "+44 7700 900123 ÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿ");  // 32 characters
  EXPECT_EQ(fitted.whole[0], half.whole[0]);                     // short ones whole
  EXPECT_LT(fitted.whole[3].size(), half.whole[3].size());
  std::array<uint8_t, store::kHalfVersionBytes> bytes{};
  store::EncodeVersion(fitted, 1, 1, bytes.data());
  // Coming back equal from a version of fixed size shows that the fitted half really fits, with
  // nothing further lost in encoding.
  EXPECT_EQ(store::DecodeVersion(bytes.data()).half, fitted);
  SecondHalf small = Half("a@b.c");
  // The answer tells whether anything was cut, so a half that already fits gives false.
  EXPECT_FALSE(store::FitHalf(small));
}

class SecondHalfStoreTest : public journey::JourneyTest {
 protected:
  // Start uses the console and the session that the base SetUp makes, so it has to come second.
  void SetUp() override {
    JourneyTest::SetUp();
    Start();
  }
  store::ListFileSet& List() { return session_->store.list; }
  // The keys are not built here. A test that needs a record's keys before the store has handled it
  // must call BuildKeys itself.
  records::RecordState StateOf(const journey::SeedRecord& seed, SecondHalf half = {}) {
    records::RecordState state;
    state.record = journey::MakeRecord(seed);
    state.half = std::move(half);
    return state;
  }
  // Reads through the store and not from the test's own state, so the answer is what a later
  // reader of the record would get.
  SecondHalf Stored(engine::DataRef ref) {
    records::RecordState state;
    store::ReadRecord(List(), ref, state);
    return state.half;
  }
  // The records the e-mail index gives for key, in its order.
  std::vector<int32_t> Holders(std::string_view key) {
    std::vector<int32_t> refs;
    KeyString k(key);
    engine::DataRef ref = 0;
    // The search can stop at a key other than the one asked for, and each call leaves the key it
    // found in k. The loop therefore compares k every time round and ends at the first different
    // key or when the engine reports no more.
    engine::SearchKey(List().email, ref, k);
    while (engine::EngineOk() && k.View() == key) {
      refs.push_back(ref);
      engine::NextKey(List().email, ref, k);
    }
    return refs;
  }
  std::string Bytes(const std::string& name) { return ReadFile("POSTROLL/POSTROLL" + name); }
  // The check's notes and faults together, less the note on the open
  // marker that an open list always has.
  std::vector<std::string> CheckLines() {
    // The check is given a directory and a list name, not the open files, so what the list still
    // buffers must be written out first.
    store::FlushListFiles(List());
    std::vector<std::string> lines;
    auto keep = [&](const std::string& line) {
      if (line.find("not closed by the last run") == std::string::npos) lines.push_back(line);
    };
    // Notes and faults go to the same collector, so the lines stand in the order the check reports
    // them. The test of stale halves relies on that order.
    toolcheck::CheckList(dir_.string(), "POSTROLL", {keep, keep});
    return lines;
  }
  // Closes the list when open and opens it again as the tool does.
  void Reopen() {
    // Tests close the list themselves before they remove one of its files, so it may already be
    // closed here and must not be closed twice.
    if (List().data.Handle != dos::kNoHandle) store::CloseListFiles(List());
    // Whatever repair is asked for, the answer is the full one: the index files are made anew and
    // then filled from the records.
    store::OpenListFiles(session_->store, [&](store::ListRepair) {
      store::MakeListIndexes(List(), session_->store.list_path.View());
      store::ReindexList(List(), session_->store.list_path.View(), session_->record,
                         [](int32_t) {});
    });
  }
};

TEST_F(SecondHalfStoreTest, EveryWriteKeepsTheHalfAndTheEmailKey) {
  records::RecordState ann = StateOf({.last = "Lee", .first = "Ann"}, Half("Ann@Example.org"));
  records::RecordState bo = StateOf({.last = "Moe"}, Half("", "+44 7700 900123"));
  records::RecordState cy = StateOf({.last = "Nye"});
  ASSERT_TRUE(store::AddRecord(List(), ann));
  ASSERT_TRUE(store::AddRecord(List(), bo));
  ASSERT_TRUE(store::AddRecord(List(), cy));
  EXPECT_TRUE(Exists("POSTROLL/POSTROLL.XTR"));
  EXPECT_EQ(Stored(ann.current), ann.half);
  EXPECT_EQ(Stored(bo.current), bo.half);
  EXPECT_EQ(Stored(cy.current), SecondHalf{});
  EXPECT_EQ(Holders("ANN@EXAMPLE.ORG"), std::vector<int32_t>{ann.current});
  ExpectSound();

  struct Step {
    const char* what;
    std::function<bool()> write;
    // Copied when the table is built, which is after the three adds have set current. A replace
    // keeps the record in its slot, so the number stays good through the steps.
    engine::DataRef ref;
    SecondHalf half;
  };
  // The steps run in order over the same records.
  auto edit = [&](records::RecordState& s, SecondHalf half, const char* last) {
    // The old keys must be built before s changes, because ReplaceRecord takes out the keys it is
    // given. Built afterwards, they would name "Lee-Smith" while the index still held "Lee". A
    // null last leaves the name alone.
    records::RecordState before = s;
    records::BuildKeys(before);
    s.half = std::move(half);
    if (last) s.record.LastName.Assign(last);
    return store::ReplaceRecord(List(), s, before.keys);
  };
  const Step steps[] = {
      {"only the e-mail changes (the record's bytes stay)",
       [&] { return edit(ann, Half("ann@new.example"), nullptr); }, ann.current,
       Half("ann@new.example")},
      {"the name and the half change",
       [&] { return edit(ann, Half("ann.lee@example.org", "", "Lée"), "Lee-Smith"); }, ann.current,
       Half("ann.lee@example.org", "", "Lée")},
      {"the half is emptied", [&] { return edit(bo, {}, nullptr); }, bo.current, {}},
      {"a record without one gets one", [&] { return edit(cy, Half("cy@example.org"), nullptr); },
       cy.current, Half("cy@example.org")},
      {"the same half again", [&] { return edit(cy, Half("cy@example.org"), nullptr); }, cy.current,
       Half("cy@example.org")},
  };
  for (const Step& step : steps) {
    EXPECT_TRUE(step.write()) << step.what;
    EXPECT_EQ(Stored(step.ref), step.half) << step.what;
    ExpectSound();
    // Stricter than ExpectSound, which passes over notes such as the one on a stale half. Here a
    // note fails the step too.
    EXPECT_TRUE(CheckLines().empty()) << step.what;
  }
  // Ann's address changed twice, so both earlier keys must be gone and the last one must lead to
  // her record.
  EXPECT_TRUE(Holders("ANN@EXAMPLE.ORG").empty());
  EXPECT_TRUE(Holders("ANN@NEW.EXAMPLE").empty());
  EXPECT_EQ(Holders("ANN.LEE@EXAMPLE.ORG"), std::vector<int32_t>{ann.current});
  EXPECT_EQ(Holders("CY@EXAMPLE.ORG"), std::vector<int32_t>{cy.current});

  // Kept across a close, and by the rebuild.
  Reopen();
  EXPECT_EQ(Stored(ann.current), Half("ann.lee@example.org", "", "Lée"));
  store::ReindexList(List(), session_->store.list_path.View(), session_->record, [](int32_t) {});
  EXPECT_EQ(Holders("CY@EXAMPLE.ORG"), std::vector<int32_t>{cy.current});
  ExpectSound();

  EXPECT_TRUE(store::DeleteRecord(List(), cy));
  EXPECT_TRUE(Holders("CY@EXAMPLE.ORG").empty());
  ExpectSound();
}

// A half is matched to its record by the CRC of the record's bytes. A new record with equal bytes
// in the same slot has the same CRC, so a half left behind by the delete would be taken for its
// own.
TEST_F(SecondHalfStoreTest, ADeletedRecordsHalfNeverComesBackWithEqualBytes) {
  records::RecordState ann = StateOf({.last = "Lee"}, Half("ann@example.org"));
  ASSERT_TRUE(store::AddRecord(List(), ann));
  const engine::DataRef slot = ann.current;
  ASSERT_TRUE(store::DeleteRecord(List(), ann));
  records::RecordState again = StateOf({.last = "Lee"});  // the same bytes, no half
  ASSERT_TRUE(store::AddRecord(List(), again));
  // Without the same slot the rest would prove nothing, so the test stops here if another one was
  // given.
  ASSERT_EQ(again.current, slot);
  EXPECT_EQ(Stored(slot), SecondHalf{});
  EXPECT_TRUE(Holders("ANN@EXAMPLE.ORG").empty());
  EXPECT_TRUE(CheckLines().empty());
}

TEST_F(SecondHalfStoreTest, AListOfTheSixFilesAloneKeepsItsBytesUntilARecordChanges) {
  Seed({{.last = "Allen", .zip = "15522"}, {.last = "Baker"}});
  store::CloseListFiles(List());
  // Seed writes no halves, so with the e-mail index gone the list is down to its six files.
  std::filesystem::remove(dir_ / "POSTROLL/POSTROLL.EMX");

  Reopen();
  EXPECT_TRUE(Exists("POSTROLL/POSTROLL.EMX"));  // built quietly
  EXPECT_FALSE(Exists("POSTROLL/POSTROLL.XTR"));
  records::RecordState state;
  // Record 1 is Allen, the first one seeded.
  store::ReadRecord(List(), 1, state);
  EXPECT_EQ(state.half, SecondHalf{});
  // A record without a half makes no second-half file either.
  records::RecordState cole = StateOf({.last = "Cole"});
  ASSERT_TRUE(store::AddRecord(List(), cole));
  EXPECT_FALSE(Exists("POSTROLL/POSTROLL.XTR"));
  ASSERT_TRUE(store::DeleteRecord(List(), cole));
  Reopen();
  EXPECT_FALSE(Exists("POSTROLL/POSTROLL.XTR"));

  // Only the first half makes the file; taking it away loses the halves only.
  records::RecordState dunn = StateOf({.last = "Dunn"}, Half("dunn@example.org"));
  ASSERT_TRUE(store::AddRecord(List(), dunn));
  EXPECT_TRUE(Exists("POSTROLL/POSTROLL.XTR"));
  ExpectSound();
  store::CloseListFiles(List());
  std::filesystem::remove(dir_ / "POSTROLL/POSTROLL.XTR");
  // The e-mail index file was left in place, closed with Dunn's key in it. Opening has to bring it
  // into line with the halves that are now gone.
  Reopen();
  EXPECT_EQ(Stored(dunn.current), SecondHalf{});
  EXPECT_TRUE(Holders("DUNN@EXAMPLE.ORG").empty());  // the index follows the halves
  ExpectSound();
}

TEST_F(SecondHalfStoreTest, OpeningAnOldListChangesNoneOfItsSixFiles) {
  Seed({{.last = "Allen", .zip = "15522"}, {.last = "Baker"}, {.last = "Cole"}});
  // Deleting Baker leaves a free slot in the middle of the data file, so the comparison covers a
  // deleted record as well as live ones.
  Unseed(2);
  store::CloseListFiles(List());
  std::filesystem::remove(dir_ / "POSTROLL/POSTROLL.EMX");
  const std::vector<std::string> six = {".DAT", ".NAX", ".ZIX", ".MAX", ".OTX", ".HTX"};
  std::map<std::string, std::string> before;
  // Read after the close, when the files hold all that the list had buffered.
  for (const std::string& ext : six) before[ext] = Bytes(ext);
  Reopen();
  records::RecordState state;
  store::ReadRecord(List(), 1, state);
  store::CloseListFiles(List());
  // Compared inside EXPECT_TRUE so that a failure prints the extension and not the contents of two
  // binary files.
  for (const std::string& ext : six) EXPECT_TRUE(Bytes(ext) == before[ext]) << ext;
  EXPECT_FALSE(Exists("POSTROLL/POSTROLL.XTR"));
  Reopen();
}

TEST_F(SecondHalfStoreTest, TheRebuildMakesTheFiveIndexesAsWithoutHalves) {
  const std::vector<std::string> five = {".NAX", ".ZIX", ".MAX", ".OTX", ".HTX"};
  const char* lasts[] = {"Lee", "Moe", "Nye", "Abel", "Lee"};
  for (int i = 0; i < 5; ++i) {
    // The addresses run p0, p1, p2, p0, p1, so records 2 and 5 share p1. The last name Lee is used
    // twice as well, which puts equal keys in the name index.
    records::RecordState state = StateOf({.last = lasts[i], .zip = std::to_string(16500 + i)},
                                         Half("p" + std::to_string(i % 3) + "@example.org"));
    ASSERT_TRUE(store::AddRecord(List(), state));
  }
  auto rebuilt = [&] {
    // The flush must come between the rebuild and the reading, since Bytes reads the files on
    // disk.
    store::ReindexList(List(), session_->store.list_path.View(), session_->record, [](int32_t) {});
    store::FlushListFiles(List());
    std::map<std::string, std::string> bytes;
    for (const std::string& ext : five) bytes[ext] = Bytes(ext);
    return bytes;
  };
  const auto with_halves = rebuilt();
  // Equal keys come back in record order after the rebuild.
  EXPECT_EQ(Holders("P1@EXAMPLE.ORG"), (std::vector<int32_t>{2, 5}));
  store::CloseListFiles(List());
  std::filesystem::remove(dir_ / "POSTROLL/POSTROLL.XTR");
  Reopen();
  const auto without = rebuilt();
  for (const std::string& ext : five) EXPECT_TRUE(with_halves.at(ext) == without.at(ext)) << ext;
  EXPECT_TRUE(Holders("P1@EXAMPLE.ORG").empty());
  ExpectSound();
}

TEST_F(SecondHalfStoreTest, TheCheckNamesStaleHalvesAndEmailIndexFaults) {
  records::RecordState ann = StateOf({.last = "Lee"}, Half("ann@example.org"));
  records::RecordState bo = StateOf({.last = "Moe"}, Half("bo@example.org"));
  ASSERT_TRUE(store::AddRecord(List(), ann));
  ASSERT_TRUE(store::AddRecord(List(), bo));
  EXPECT_TRUE(CheckLines().empty());

  // A program that knows only the six files changes Lee's record in place
  // (keys and all): the half is no longer Lee's, and is ignored.
  records::RecordState changed = ann;
  records::BuildKeys(changed);
  const records::RecordKeys old_keys = changed.keys;
  changed.record.LastName.Assign("Lees");
  records::BuildKeys(changed);
  // The five indexes and the data file are changed directly through their own calls, which leave
  // the half and the e-mail index alone. The stored half still carries the CRC of the record's
  // bytes from before the change.
  store::DeleteRecordKeys(List(), ann.current, old_keys);
  engine::PutRec(List().data, ann.current, &changed.record);
  store::AddRecordKeys(List(), ann.current, changed.keys);
  EXPECT_EQ(Stored(ann.current), SecondHalf{});

  // And the e-mail index loses Moe's key.
  store::DeleteEmailKey(List(), bo.current, "bo@example.org");
  const std::vector<std::string> lines = CheckLines();
  const std::vector<std::string> expected = {
      "POSTROLL/POSTROLL.EMX: no key for record 2",
      "POSTROLL/POSTROLL.EMX: key \"ANN@EXAMPLE.ORG\" for record 1 that no live record's e-mail "
      "address gives",
  };
  // Guards lines[0] and begin() + 1 below, which are undefined on an empty vector.
  ASSERT_GE(lines.size(), 1u);
  EXPECT_NE(lines[0].find("POSTROLL/POSTROLL.XTR: the second half in slot 1 is not record 1's"),
            std::string::npos)
      << lines[0];
  // An exact comparison of all the remaining lines, so an extra complaint fails the test as much
  // as a lost one.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), expected);

  // The rebuild puts the index right; the stale half stays ignored.
  store::ReindexList(List(), session_->store.list_path.View(), session_->record, [](int32_t) {});
  // The line left is the note on the stale half. It is no fault, so ExpectSound still passes.
  EXPECT_EQ(CheckLines().size(), 1u);
  ExpectSound();
}

TEST_F(SecondHalfStoreTest, ANewListHasItsEmailIndexAndDeletingAListErasesBothNewFiles) {
  store::ListFileSet other;
  store::CreateListFiles(other, "POSTROLL\\SECOND");
  EXPECT_TRUE(Exists("POSTROLL/SECOND.EMX"));
  EXPECT_FALSE(Exists("POSTROLL/SECOND.XTR"));  // made by the first record with a half
  // Any contents will do, because the file has to go by its name and not by what it holds.
  std::ofstream(dir_ / "POSTROLL/SECOND.XTR") << "halves";
  // Spares that index merges left at a hard stop go with the list.
  std::ofstream(dir_ / "POSTROLL/SECOND.NA$") << "old tree";
  std::ofstream(dir_ / "POSTROLL/SECOND.EM$") << "old tree";
  store::CatalogState& catalog = session_->store.catalog;
  if (!catalog.open) store::OpenCatalog(catalog);
  // Clearing comes before the two assignments so that nothing of an earlier entry is added along
  // with them. The delete below then works on this current entry, whose DosName leads to the
  // SECOND files.
  store::ClearCatalogEntry(catalog.entry);
  catalog.entry.Description.Assign("SECOND");
  catalog.entry.DosName.Assign("SECOND");
  store::AddCatalogEntry(catalog);
  EXPECT_TRUE(store::DeleteListAndEntry(session_->store).empty());
  for (const char* ext :
       {".DAT", ".NAX", ".ZIX", ".MAX", ".OTX", ".HTX", ".XTR", ".EMX", ".NA$", ".EM$"}) {
    EXPECT_FALSE(Exists(std::string("POSTROLL/SECOND") + ext)) << ext;
  }
  // The neighbouring list in the same directory must keep its files.
  EXPECT_TRUE(Exists("POSTROLL/POSTROLL.EMX"));
}

}  // namespace
