// The order, scope and format screens on the virtual console: their texts
// and key bars cell for cell, every key and every hot zone as tables, help,
// the other extended keys, and R or Esc cancelling the command.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>

#include "listing_screens/listing_screens.h"
#include "tests/support/journey.h"
#include "tests/support/screen_dump.h"

namespace {

using output::ChoiceOutcome;
using records::IndexOrder;

// The work area's texts (w) and headings (h) in the label and hot-letter
// colours; the key bar's frame (f), hot letters (h) and words (w); the key-bar
// window's clearing colours (c).
constexpr screen_dump::AttrLetter kChoiceAttrs[] = {
    {'f', 0x0C}, {'h', 0x6E}, {'w', 0x0A}, {'c', 0x0E}};

// Fixture for the three screens. Each screen function takes the same five arguments and returns a
// ChoiceOutcome, so RunsOut can drive whichever one a test names. Input is queued on the console
// before a screen is called. A screen that has read it all and still wants a key ends in
// ScriptExhausted.
class ChoiceScreensTest : public journey::JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    Start();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a test can ask for help. Binary mode keeps the \r\n pairs as written on every
    // platform. Order and format have two topics each and scope has one, which sets how many key
    // presses the help tests need to get back.
    std::ofstream(dir_ / "POSTROLL.HLP", std::ios::binary)
        << "{201}\r\norder help one\r\n{END}\r\n{212}\r\norder help two\r\n{END}\r\n"
           "{401}\r\nscope help\r\n{END}\r\n{501}\r\nformat help one\r\n{END}\r\n"
           "{502}\r\nformat help two\r\n{END}\r\n";
  }
  // Runs a screen until the script runs out; whether it asked for more.
  template <typename Screen>
  bool RunsOut(Screen screen) {
    // A key or click that a screen ignores leads it to read again, and with nothing queued that
    // read throws. True therefore means the input did not finish the screen. The screen's return
    // value is dropped, so tests that need the outcome call the screen directly.
    try {
      screen(*console_, session_->screen, session_->store, session_->record, session_->listing);
      return false;
    } catch (const con::ScriptExhausted&) {
      // The console keeps what was drawn up to the failed read, so a test can look at the screen
      // as it stood while waiting for a key.
      return true;
    }
  }
  // Scribbles over the title panel's first row, so that a redraw shows.
  void ScribbleTitle() {
    // The window is set to the whole screen first, so that position 1,1 is the top left cell
    // whatever window a screen left behind.
    console_->Window(1, 1, 80, 25);
    console_->GotoXY(1, 1);
    console_->Write("scribble");
  }
  // TextAt takes a row, then the first and last column, here the seven cells of the word. The
  // scribble covers all seven, so only a real redraw can bring the title back.
  bool TitleRedrawn() const { return console_->TextAt(1, 1, 7) == "Tabrack"; }
};

// --- the order screen ---

TEST_F(ChoiceScreensTest, OrderScreenTextsAndKeyBar) {
  // The letter is there to end the screen, so that the call returns and its final picture can be
  // compared.
  console_->PushText("N");
  output::OrderScreen(*console_, session_->screen, session_->store, session_->record,
                      session_->listing);
  // The comparison starts at row 4, below the title panel. Text and colours are two maps of the
  // same rows: in the NAME ORDER row one w, eleven h and a w give columns 2 to 12 the heading
  // colour. A changed heading needs both maps changed, and the hot zone table too, as the zones
  // follow the headings' widths.
  EXPECT_TRUE(screen_dump::ScreenIs(*console_, {.first_row = 4,
                                                .text = R"(
 This screen permits you to select either:
 NAME ORDER:
  List Record in Alphabetical Order by Last Name of individual. Records with-
  out personal names will be listed first alphabetically by Organization.
 ZIP/POSTCODE ORDER:
  List Records in order of ZIP Number or PostCode.  Records without a ZIP/POST-
  CODE will be placed first.  Records without entries for CITY, STATE, COUNTRY,
  and ZIP/POSTCODE will be omitted from list.
 OFFICE TELEPHONE ORDER:
  List Records in order of office telephone number. Record without area code
  will be placed first.  Records without office telephone numbers will be
  omitted.
 HOME TELEPHONE ORDER:
  List Records in order of home telephone number. Record without area code will
  be placed first.  Records without home telephone numbers will be omitted.

╔════════╦═════════╦══════════════╦══════════════╦══════════════╦══════════════╗
║ F1-Help║ SELECT: ║ Name         ║ ZIP/PostCode ║ Office       ║ Home         ║
╠════════╣         ║ Order        ║ Order        ║ Telephone    ║ Telephone    ║
║ Return ║         ║              ║              ║ Order        ║ Order        ║
╚════════╩═════════╩══════════════╩══════════════╩══════════════╩══════════════╝

)",
                                                .attrs = R"(
w
whhhhhhhhhhhw
w
w
whhhhhhhhhhhhhhhhhhhw
w
w
w
whhhhhhhhhhhhhhhhhhhhhhhw
w
w
w
whhhhhhhhhhhhhhhhhhhhhw
w
w
w
f
ffhhwwwwwffwwwwwwwfffhwwwfffffffffffhwwwwwwwwwwwfffhwwwwwfffffffffhwwwf
fffffffffffffffffffffwwwwwffffffffffwwwwwffffffffffwwwwwwwwwffffffwwwwwwwwwf
ffhwwwwwfffffffffffffffffffffffffffffffffffffffffffwwwwwffffffffffwwwwwf
f
c
)",
                                                .legend = kChoiceAttrs}));
}

TEST_F(ChoiceScreensTest, OrderScreenKeys) {
  // The empty optional serves twice: it says that the outcome must be kBackToMenu and that the
  // record's order must stay as it was.
  struct Case {
    char key;
    std::optional<IndexOrder> order;  // nothing: the command is cancelled
  };
  const Case cases[] = {
      {'N', IndexOrder::kName},
      {'n', IndexOrder::kName},
      {'Z', IndexOrder::kZip},
      {'z', IndexOrder::kZip},
      {'O', IndexOrder::kOfficePhone},
      {'o', IndexOrder::kOfficePhone},
      {'H', IndexOrder::kHomePhone},
      {'h', IndexOrder::kHomePhone},
      {'R', std::nullopt},
      {'r', std::nullopt},
      {'\x1B', std::nullopt},
  };
  for (const Case& c : cases) {
    // No key on this screen chooses mark order, so it works as a marker for "not written".
    // Starting from kName would let the N case pass even if the screen stored nothing.
    session_->record.order = IndexOrder::kMark;
    console_->PushKey(c.key);
    // Both sides are truth values, so one check covers both outcomes. For N, "back to menu" is
    // false and so is !c.order; for R both are true.
    EXPECT_EQ(output::OrderScreen(*console_, session_->screen, session_->store, session_->record,
                                  session_->listing) == ChoiceOutcome::kBackToMenu,
              !c.order)
        << c.key;
    // A cancelled screen must leave the marker in place, hence kMark as the fallback.
    EXPECT_EQ(session_->record.order, c.order.value_or(IndexOrder::kMark)) << c.key;
  }
  // Keys that name nothing show the screen again; mark order is not offered.
  for (char key : {'M', 'A', 'X', '1', ' ', '\r'}) {
    // One key is queued at a time, so each is shown to be ignored by itself, not hidden by a later
    // key that ends the screen.
    console_->PushKey(key);
    EXPECT_TRUE(RunsOut(output::OrderScreen)) << key;
  }
}

// Every zone of a screen, its borders and the cells around it, as
// (mouse column, mouse row, the key the click stands for or 0 for none).
struct Click {
  // Mouse cells count from 0, while TextAt and the dumps count from 1. NAME ORDER: is read with
  // TextAt(5, 2, 12), and its zone is row 4, columns 1 to 11.
  int col, row;
  // The letter is the upper-case key with the same effect. In the order table R marks the cell
  // that cancels, and in the scope table that same cell carries A.
  int key;
};

// Clicks are tried at the edges of each zone and one cell beyond. The F1-Help cell is not in the
// table, since a click there neither chooses nor is ignored; the help test covers it.
TEST_F(ChoiceScreensTest, OrderScreenHotZones) {
  // In the key bar the Name cell spans columns 20 to 33, so 19 and 34 are its borders and must do
  // nothing. Rows 20 to 22 are inside the bar and 19 and 23 are its frame. In the left column row
  // 21 is the rule between Help and Return, so it is dead there although it is live in the choice
  // cells.
  const Click clicks[] = {
      {1, 4, 'N'},   {11, 4, 'N'}, {12, 4, 0},    {0, 4, 0},     {1, 7, 'Z'},  {19, 7, 'Z'},
      {20, 7, 0},    {1, 11, 'O'}, {23, 11, 'O'}, {24, 11, 0},   {1, 15, 'H'}, {21, 15, 'H'},
      {22, 15, 0},   {1, 5, 0},    {5, 3, 0},     {1, 22, 'R'},  {8, 22, 'R'}, {5, 21, 0},
      {0, 20, 0},    {9, 20, 0},   {10, 20, 0},   {18, 21, 0},   {19, 20, 0},  {20, 20, 'N'},
      {33, 22, 'N'}, {34, 21, 0},  {35, 20, 'Z'}, {48, 22, 'Z'}, {49, 20, 0},  {50, 21, 'O'},
      {63, 20, 'O'}, {64, 20, 0},  {65, 22, 'H'}, {78, 21, 'H'}, {79, 20, 0},  {30, 19, 0},
      {30, 23, 0},   {40, 24, 0},
  };
  for (const Click& c : clicks) {
    // Reset on every pass, as the click before may have stored an order.
    session_->record.order = IndexOrder::kMark;
    console_->PushClick(c.col, c.row);
    if (c.key == 0) {
      EXPECT_TRUE(RunsOut(output::OrderScreen)) << c.col << "," << c.row;
      // Asking for more input is not enough: the screen must not have stored an order on the way
      // either.
      EXPECT_EQ(session_->record.order, IndexOrder::kMark) << c.col << "," << c.row;
      continue;
    }
    // Return is the one zone that leads back to the menu; the four order zones must report a
    // choice.
    EXPECT_EQ(output::OrderScreen(*console_, session_->screen, session_->store, session_->record,
                                  session_->listing) == ChoiceOutcome::kBackToMenu,
              c.key == 'R')
        << c.col << "," << c.row;
    // The last arm is reached for R only, because the zero clicks have already moved on to the
    // next pass. It expects the marker untouched.
    IndexOrder expected = c.key == 'N'   ? IndexOrder::kName
                          : c.key == 'Z' ? IndexOrder::kZip
                          : c.key == 'O' ? IndexOrder::kOfficePhone
                          : c.key == 'H' ? IndexOrder::kHomePhone
                                         : IndexOrder::kMark;
    EXPECT_EQ(session_->record.order, expected) << c.col << "," << c.row;
  }
  // A right click anywhere shows the screen again, on a zone included; both
  // buttons act as the left one.
  console_->PushClick(25, 20, 2);
  // Column 25, row 20 lies inside the Name cell, so it is the button that makes the screen ignore
  // this click, not the place.
  EXPECT_TRUE(RunsOut(output::OrderScreen));
  console_->PushClick(25, 20, 3);
  output::OrderScreen(*console_, session_->screen, session_->store, session_->record,
                      session_->listing);
  // The table's last entry left mark order behind and the right click changed nothing, so kName
  // can only come from the click with both buttons.
  EXPECT_EQ(session_->record.order, IndexOrder::kName);
}

// Help writes over the whole top of the screen, title row included. The first two runs stop inside
// help, one at each topic, and the third goes through both and back to the choice.
TEST_F(ChoiceScreensTest, OrderHelpShowsBothTopicsThenTheScreenWithTheTitle) {
  console_->RecordWrites(true);
  console_->PushExtended(con::scan::kF1);
  // With no key after F1 the script runs out while the first topic waits, so that topic is still
  // on row 1.
  EXPECT_TRUE(RunsOut(output::OrderScreen));
  EXPECT_EQ(console_->TextAt(1, 1, 14), "order help one");

  console_->PushExtended(con::scan::kF1);
  // A single space leaves the first topic and brings up the second, where the script ends again.
  console_->PushText(" ");
  EXPECT_TRUE(RunsOut(output::OrderScreen));
  EXPECT_EQ(console_->TextAt(1, 1, 14), "order help two");

  console_->PushClick(4, 20);  // the help cell
  // One space for each topic, then Z for the screen that returns. With one space fewer, Z would be
  // spent on leaving the second topic.
  console_->PushText("  Z");
  output::OrderScreen(*console_, session_->screen, session_->store, session_->record,
                      session_->listing);
  EXPECT_EQ(session_->record.order, IndexOrder::kZip);
  EXPECT_TRUE(TitleRedrawn());
  EXPECT_EQ(console_->TextAt(5, 2, 12), "NAME ORDER:");
}

// Extended keys other than F1 choose nothing, but order and scope put the title back when they get
// one and format does not. A shared input loop for the three screens would have to keep that
// difference.
TEST_F(ChoiceScreensTest, OtherExtendedKeysRedrawTheTitleOnOrderAndScopeOnly) {
  for (int scan : {con::scan::kF2, con::scan::kUp, con::scan::kF10}) {
    // The title is spoilt again before each screen, since the redraw just checked has restored it
    // and would make the next check pass by itself.
    ScribbleTitle();
    console_->PushExtended(scan);
    // The extended key does not end the screen, so a valid letter must follow it for the call to
    // return.
    console_->PushText("N");
    EXPECT_EQ(output::OrderScreen(*console_, session_->screen, session_->store, session_->record,
                                  session_->listing),
              ChoiceOutcome::kChosen);
    EXPECT_TRUE(TitleRedrawn()) << scan;

    ScribbleTitle();
    console_->PushExtended(scan);
    // A takes all records and so asks for no value; another scope letter would need its value
    // typed as well.
    console_->PushText("A");
    EXPECT_EQ(output::ScopeScreen(*console_, session_->screen, session_->store, session_->record,
                                  session_->listing),
              ChoiceOutcome::kChosen);
    EXPECT_TRUE(TitleRedrawn()) << scan;

    ScribbleTitle();
    console_->PushExtended(scan);
    console_->PushText("A");
    EXPECT_EQ(output::FormatScreen(*console_, session_->screen, session_->store, session_->record,
                                   session_->listing),
              ChoiceOutcome::kChosen);
    // This also shows that entering the format screen leaves the title row alone, for the whole
    // run has not restored it.
    EXPECT_FALSE(TitleRedrawn()) << scan;
  }
}

// --- the scope screen ---

TEST_F(ChoiceScreensTest, ScopeScreenTextsAndKeyBar) {
  // A is used because the other choices write their value prompt on row 14, over the "List all
  // records" line that the dump expects to find there.
  console_->PushText("A");
  output::ScopeScreen(*console_, session_->screen, session_->store, session_->record,
                      session_->listing);
  // The lower left cell reads All here, not Return, so this screen shows no cell for cancelling,
  // though R and Esc still do it.
  EXPECT_TRUE(screen_dump::ScreenIs(*console_, {.first_row = 4,
                                                .text = R"(
 This screen permits you to limit listing to:
 ZIP/POSTCODE:
  Enter specific ZIP/POSTCODE to be listed.
 OFFICE TELEPHONE AREA CODE:
  Enter specific office telephone area code to list.
 HOME TELEPHONE AREA CODE:
  Enter specific home area code to list.
 FILE MARK:
 Enter specific file mark to list.
 ALL:
  List all records in POSTROLL\POSTROLL file.





╔════════╦═════════╦══════════════╦══════════════╦══════════════╦══════════════╗
║ F1-Help║ SELECT: ║ ZIP/POSTCODE ║ Office Tel.  ║ Home Tel.    ║ File Mark    ║
╠════════╣         ║              ║ Area Code    ║ Area Code    ║              ║
║ All    ║         ║              ║              ║              ║              ║
╚════════╩═════════╩══════════════╩══════════════╩══════════════╩══════════════╝

)",
                                                .attrs = R"(
w
whhhhhhhhhhhhhw
w
whhhhhhhhhhhhhhhhhhhhhhhhhhhw
w
whhhhhhhhhhhhhhhhhhhhhhhhhw
w
whhhhhhhhhhw
w
whhhhw
w
w
w
w
w
w
f
ffhhwwwwwffwwwwwwwfffhwwwwwwwwwwwfffhwwwwwwwwwwffffhwwwwwwwwffffffhwwwwwwwwf
ffffffffffffffffffffffffffffffffffffwwwwwwwwwffffffwwwwwwwwwf
ffhwwf
f
c
)",
                                                .legend = kChoiceAttrs}));
}

// The choice letter and the value come from one stream of keys: the first key picks the scope and
// the rest go to the prompt it opens.
TEST_F(ChoiceScreensTest, ScopeValuesAreTypedOnTheScreen) {
  struct Case {
    std::string keys;
    char scope;
    std::string value;
    std::string prompt;
  };
  // Letters are stored in upper case, so l9b 1pb becomes L9B 1PB. Enter and Tab both end a value,
  // and a full field ends by itself: the ZIP field takes 15 of the 18 digits typed, and the mark
  // field takes one letter without Enter. An empty mark is accepted and still counts as a choice.
  const Case cases[] = {
      {"Zl9b 1pb\r", 'Z', "L9B 1PB", "Enter ZIP/PostCode: "},
      {"z123456789012345678", 'Z', "123456789012345", "Enter ZIP/PostCode: "},
      {"O814\r", 'O', "814", "Office Tel. AreaCode: "},
      {"h0044 20\t", 'H', "0044 20", "Home Tel. AreaCode: "},  // Esc cancels: see below
      {"Fx", 'F', "X", "File Mark Letter: "},
      {"F\r", 'F', "", "File Mark Letter: "},
  };
  for (const Case& c : cases) {
    console_->PushText(c.keys);
    EXPECT_EQ(output::ScopeScreen(*console_, session_->screen, session_->store, session_->record,
                                  session_->listing),
              ChoiceOutcome::kChosen)
        << c.keys;
    // The scope is stored as the capital letter whichever case was typed.
    EXPECT_EQ(session_->listing.scope, c.scope) << c.keys;
    EXPECT_EQ(session_->listing.scope_value.Str(), c.value) << c.keys;
    // The prompt starts in column 2, so its last column is its length plus one: 20 characters fill
    // columns 2 to 21.
    EXPECT_EQ(console_->TextAt(14, 2, 1 + static_cast<int>(c.prompt.size())), c.prompt);
    // AttrAt takes the column first and then the row, the other way round from TextAt.
    EXPECT_EQ(console_->AttrAt(2, 14), 0x0A);
    // Values start in column 30 for every prompt, whatever its length. For "814" the range is 30
    // to 32; for the empty value it is 30 to 29, which holds no cells and equals the empty string.
    EXPECT_EQ(console_->TextAt(14, 30, 29 + static_cast<int>(c.value.size())), c.value);
    // The three digits that did not fit stay in the queue. They are read away before the next
    // pass, where they would otherwise be taken as scope choices.
    EXPECT_EQ(console_->PendingInput(), c.keys == "z123456789012345678" ? 3u : 0u);
    while (console_->PendingInput() > 0) console_->ReadKey();
  }
}

// Esc throws away what has been typed so far, and the cancel reaches the caller just as it does
// from the screen itself.
TEST_F(ChoiceScreensTest, EscAtTheValuePromptCancelsTheListing) {
  console_->PushText("h0044 20\x1B");
  EXPECT_EQ(output::ScopeScreen(*console_, session_->screen, session_->store, session_->record,
                                session_->listing),
            ChoiceOutcome::kBackToMenu);
  EXPECT_TRUE(session_->listing.scope_value.Empty());
  EXPECT_EQ(console_->PendingInput(), 0u);
}

TEST_F(ChoiceScreensTest, EveryKeyEmptiesTheEarlierScopeValue) {
  console_->PushText("Z15522\r");
  output::ScopeScreen(*console_, session_->screen, session_->store, session_->record,
                      session_->listing);
  // An assertion that stops the test: if no value was stored here, finding it empty later would
  // prove nothing.
  ASSERT_EQ(session_->listing.scope_value.Str(), "15522");
  console_->PushText("a");
  output::ScopeScreen(*console_, session_->screen, session_->store, session_->record,
                      session_->listing);
  EXPECT_EQ(session_->listing.scope, 'A');
  EXPECT_TRUE(session_->listing.scope_value.Empty());

  // The braces turn the letters into int, because a braced list in a range-for needs elements of
  // one type and 0x1B is already an int.
  for (int key : {int{'R'}, int{'r'}, 0x1B}) {
    // The value is filled again on each pass, since the cancel before has emptied it.
    console_->PushText("Z15522\r");
    output::ScopeScreen(*console_, session_->screen, session_->store, session_->record,
                        session_->listing);
    console_->PushKey(key);
    EXPECT_EQ(output::ScopeScreen(*console_, session_->screen, session_->store, session_->record,
                                  session_->listing),
              ChoiceOutcome::kBackToMenu);
    EXPECT_TRUE(session_->listing.scope_value.Empty());
  }
  // Help and keys that name nothing empty it too.
  console_->PushText("Z15522\r");
  output::ScopeScreen(*console_, session_->screen, session_->store, session_->record,
                      session_->listing);
  console_->PushText("Q");
  // The screen has not returned, yet the old value must already be gone: it is emptied when the
  // key is handled, not when a choice is complete.
  EXPECT_TRUE(RunsOut(output::ScopeScreen));
  EXPECT_TRUE(session_->listing.scope_value.Empty());
}

TEST_F(ChoiceScreensTest, ScopeScreenHotZones) {
  const Click clicks[] = {
      {1, 4, 'Z'},   {13, 4, 'Z'},  {14, 4, 0},    {1, 6, 'O'},   {27, 6, 'O'},  {28, 6, 0},
      {1, 8, 'H'},   {25, 8, 'H'},  {26, 8, 0},    {1, 10, 'F'},  {10, 10, 'F'}, {11, 10, 0},
      {1, 12, 'A'},  {4, 12, 'A'},  {5, 12, 0},    {0, 12, 0},    {1, 5, 0},     {1, 22, 'A'},
      {8, 22, 'A'},  {4, 21, 0},    {9, 22, 0},    {12, 20, 0},   {20, 20, 'Z'}, {33, 22, 'Z'},
      {34, 20, 0},   {35, 21, 'O'}, {48, 20, 'O'}, {50, 22, 'H'}, {63, 21, 'H'}, {65, 20, 'F'},
      {78, 22, 'F'}, {79, 21, 0},   {40, 23, 0},
  };
  for (const Click& c : clicks) {
    // A character that is no scope, so a zone that stores nothing shows up in every case.
    session_->listing.scope = '?';
    console_->PushClick(c.col, c.row);
    if (c.key == 0) {
      EXPECT_TRUE(RunsOut(output::ScopeScreen)) << c.col << "," << c.row;
      EXPECT_EQ(session_->listing.scope, '?') << c.col << "," << c.row;
      continue;
    }
    // A zone that needs a value opens its prompt at once, and without keys the call would throw.
    // One letter fills the mark field, the others need Enter, and All takes nothing. Extra keys
    // would spill into the next pass.
    if (c.key != 'A') console_->PushText(c.key == 'F' ? "X" : "1\r");
    EXPECT_EQ(output::ScopeScreen(*console_, session_->screen, session_->store, session_->record,
                                  session_->listing),
              ChoiceOutcome::kChosen);
    EXPECT_EQ(session_->listing.scope, c.key) << c.col << "," << c.row;
  }
  console_->PushClick(25, 12, 2);
  EXPECT_TRUE(RunsOut(output::ScopeScreen));
}

// There is one topic here, so a single space returns to the screen and A then chooses.
TEST_F(ChoiceScreensTest, ScopeHelpShowsItsTopic) {
  console_->PushExtended(con::scan::kF1);
  EXPECT_TRUE(RunsOut(output::ScopeScreen));
  EXPECT_EQ(console_->TextAt(1, 1, 10), "scope help");
  console_->PushClick(1, 20);
  console_->PushText(" A");
  ScribbleTitle();
  output::ScopeScreen(*console_, session_->screen, session_->store, session_->record,
                      session_->listing);
  EXPECT_TRUE(TitleRedrawn());
  EXPECT_EQ(session_->listing.scope, 'A');
}

// --- the format screen ---

TEST_F(ChoiceScreensTest, FormatScreenTextsAndKeyBar) {
  console_->PushText("W");
  output::FormatScreen(*console_, session_->screen, session_->store, session_->record,
                       session_->listing);
  // Two choices share the space of four, so each cell is 29 columns wide, mouse columns 20 to 48
  // and 50 to 78, with the border at 49.
  EXPECT_TRUE(screen_dump::ScreenIs(*console_, {.first_row = 4,
                                                .text = R"(
 This screen permits you to select either:
 ASCII FORMAT:
  "Mr. Joseph Q. Jones","President","X Widget Corp","Suite 007","11 1St. Ave.","
  "Bedford, PA, 15522","814 623-0000","814 623-555","814 000-0000","Joe"
 WORDPERFECT FORMAT:
  Mr. Joseph Q.Jones^R
  President, JJ Widget Corp^R
  Suite 007^R
  1101 1St. Ave.^R
  Bedford, PA, 15522^R
  (814)623-0000^R
  (814) 623-555^R
  (814) 000-000^R
  Joe^R^E


╔════════╦═════════╦═════════════════════════════╦═════════════════════════════╗
║ F1-Help║ SELECT: ║ ASCII Delimited Merge       ║ WORDPERFECT 4.2 5.0 5.1     ║
╠════════╣         ║  Format                     ║  Merge Format               ║
║ Return ║         ║                             ║                             ║
╚════════╩═════════╩═════════════════════════════╩═════════════════════════════╝

)",
                                                .attrs = R"(
w
whhhhhhhhhhhhhw
w
w
whhhhhhhhhhhhhhhhhhhw
w
w
w
w
w
w
w
w
w
w
w
f
ffhhwwwwwffwwwwwwwfffhwwwwwwwwwwwwwwwwwwwwfffffffffhwwwwwwwwwwwwwwwwwwwwwwf
fffffffffffffffffffffwwwwwwwfffffffffffffffffffffffwwwwwwwwwwwwwf
ffhwwwwwf
f
c
)",
                                                .legend = kChoiceAttrs}));
}

TEST_F(ChoiceScreensTest, FormatScreenKeysAndZones) {
  using output::MergeFormat;
  // The input is stored as a function, so keys and clicks can share one table and one loop.
  struct Case {
    std::function<void()> push;
    std::optional<MergeFormat> format;  // nothing: cancelled
  };
  // The inner lambda copies k, because it runs in the loop further down, long after this call has
  // ended. A reference to the parameter would dangle by then; click copies its two numbers for the
  // same reason.
  auto key = [&](int k) { return [this, k] { console_->PushKey(k); }; };
  auto click = [&](int col, int row) {
    return [this, col, row] { console_->PushClick(col, row); };
  };
  // The heading zones reach one cell past the text here. ASCII FORMAT: has 13 characters in mouse
  // columns 1 to 13, yet 14 still counts and 15 does not; WORDPERFECT FORMAT: ends at 19 and its
  // zone at 20. On the order and scope screens the zones end with the text.
  const Case cases[] = {
      {key('A'), MergeFormat::kAsciiDelimited},
      {key('a'), MergeFormat::kAsciiDelimited},
      {key('W'), MergeFormat::kWordPerfect},
      {key('w'), MergeFormat::kWordPerfect},
      {key('R'), std::nullopt},
      {key('r'), std::nullopt},
      {key(0x1B), std::nullopt},
      {click(1, 4), MergeFormat::kAsciiDelimited},
      {click(14, 4), MergeFormat::kAsciiDelimited},
      {click(1, 7), MergeFormat::kWordPerfect},
      {click(20, 7), MergeFormat::kWordPerfect},
      {click(20, 20), MergeFormat::kAsciiDelimited},
      {click(48, 22), MergeFormat::kAsciiDelimited},
      {click(50, 21), MergeFormat::kWordPerfect},
      {click(78, 20), MergeFormat::kWordPerfect},
      {click(1, 22), std::nullopt},
      {click(8, 22), std::nullopt},
  };
  for (const Case& c : cases) {
    // The listing starts with the format that is not expected, so a pass needs a real write. An
    // empty optional is unequal to any format, so cancelled cases start from kAsciiDelimited.
    session_->listing.merge_format = c.format == MergeFormat::kAsciiDelimited
                                         ? MergeFormat::kWordPerfect
                                         : MergeFormat::kAsciiDelimited;
    MergeFormat before = session_->listing.merge_format;
    c.push();
    EXPECT_EQ(output::FormatScreen(*console_, session_->screen, session_->store, session_->record,
                                   session_->listing) == ChoiceOutcome::kBackToMenu,
              !c.format);
    // For a cancelled case the expected value is the one saved before the call.
    EXPECT_EQ(session_->listing.merge_format, c.format.value_or(before));
  }
  // Cells just past both headings, the bar's borders, the rule under Help, the SELECT cell and the
  // sample text. The first element names std::pair and so gives the list its type; the others are
  // built from it.
  for (auto [col, row] : {std::pair{15, 4},
                          {21, 7},
                          {49, 20},
                          {19, 21},
                          {79, 22},
                          {5, 21},
                          {12, 20},
                          {30, 23},
                          {30, 5}}) {
    console_->PushClick(col, row);
    EXPECT_TRUE(RunsOut(output::FormatScreen)) << col << "," << row;
  }
  console_->PushText("Z");  // names nothing here
  EXPECT_TRUE(RunsOut(output::FormatScreen));
}

// The first run stops at the second topic, and the next passes both with two spaces. Coming back
// from help does restore the title, unlike the other extended keys on this screen.
TEST_F(ChoiceScreensTest, FormatHelpShowsBothTopics) {
  console_->PushExtended(con::scan::kF1);
  console_->PushText(" ");
  EXPECT_TRUE(RunsOut(output::FormatScreen));
  EXPECT_EQ(console_->TextAt(1, 1, 15), "format help two");
  console_->PushClick(8, 20);
  console_->PushText("  W");
  output::FormatScreen(*console_, session_->screen, session_->store, session_->record,
                       session_->listing);
  EXPECT_EQ(session_->listing.merge_format, output::MergeFormat::kWordPerfect);
  EXPECT_TRUE(TitleRedrawn());
}

}  // namespace
