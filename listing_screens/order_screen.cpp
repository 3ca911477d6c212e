// The order screen: which index a listing walks. Mark order is never offered
// here; the find screens are the only way to it.
#include "listing_screens/choice_screen.h"
#include "listing_screens/listing_screens.h"
#include "screen/help_viewer.h"
#include "screen/keyboard.h"
#include "screen/title_panel.h"

namespace output {
namespace {

using screen::CellPart;
using screen::KeyCell;
using screen::ScreenText;
// Lets the user pick the index order of a listing. The screen is described by tables of text,
// key-bar cells and click zones, gathered in kOrderScreen; RunChoiceScreen works from them and
// gives back a letter, or 0 when the user backs out. OrderScreen turns the letter into an index
// order and stores it in the record state, not in the listing choices, which it merely passes to
// the runner.
constexpr screen::ColourRole kText = screen::ColourRole::kLabel;
constexpr screen::ColourRole kHead = screen::ColourRole::kHotLetter;

// Each entry is column, row, colour and text. The click zones repeat the headings' places by hand,
// so a heading that moves or changes length needs its zone changed too: "NAME ORDER:" at column 2,
// row 2, eleven characters long, is mouse row 4, cells 1 to 11.
constexpr ScreenText kOrderTexts[] = {
    {2, 1, kText, "This screen permits you to select either:"},
    {2, 2, kHead, "NAME ORDER:"},
    {2, 3, kText, " List Record in Alphabetical Order by Last Name of individual. Records with-"},
    {2, 4, kText, " out personal names will be listed first alphabetically by Organization."},
    {2, 5, kHead, "ZIP/POSTCODE ORDER:"},
    {2, 6, kText, " List Records in order of ZIP Number or PostCode.  Records without a ZIP/POST-"},
    {2, 7, kText, " CODE will be placed first.  Records without entries for CITY, STATE, COUNTRY,"},
    {2, 8, kText, " and ZIP/POSTCODE will be omitted from list."},
    {2, 9, kHead, "OFFICE TELEPHONE ORDER:"},
    {2, 10, kText, " List Records in order of office telephone number. Record without area code "},
    {2, 11, kText, " will be placed first.  Records without office telephone numbers will be"},
    {2, 12, kText, " omitted."},
    {2, 13, kHead, "HOME TELEPHONE ORDER:"},
    {2, 14, kText,
     " List Records in order of home telephone number. Record without area code will"},
    {2, 15, kText, " be placed first.  Records without home telephone numbers will be omitted."},
};

// The key bar: each cell's words (hot letters in braces) and the key a
// click on it stands for.
constexpr KeyCell kOrderCells[] = {
    {1, CellPart::kUpper, screen::kHelpCell, {"{F1}-Help"}},
    {1, CellPart::kLower, 'R', {"", "", "{R}eturn"}},
    {2, CellPart::kWhole, screen::kNoClick, {"SELECT:"}},
    {3, CellPart::kWhole, 'N', {"{N}ame", "Order"}},
    {4, CellPart::kWhole, 'Z', {"{Z}IP/PostCode", "Order"}},
    {5, CellPart::kWhole, 'O', {"{O}ffice", "Telephone", "Order"}},
    {6, CellPart::kWhole, 'H', {"{H}ome", "Telephone", "Order"}},
};

// The headings of the work area, in 0-based mouse cells.
constexpr screen::HotZone kHeadingZones[] = {
    {4, 4, 1, 11, 'N'},
    {7, 7, 1, 19, 'Z'},
    {11, 11, 1, 23, 'O'},
    {15, 15, 1, 21, 'H'},
};

// The letters in choices must agree with those in the cells, the zones and OrderFor. R is left out
// because it leaves the screen instead of choosing an order.
const ChoiceScreen kOrderScreen{
    .texts = kOrderTexts,
    .bar = {screen::KeyBarFrame::kChoice, kOrderCells, kHeadingZones},
    .choices = "NZOH",
    .help = OrderHelp,
    .title_on_other_scan = true,
};

// N has no case of its own and takes the default. A letter added to the tables but not here would
// therefore give name order without any sign of it.
records::IndexOrder OrderFor(int key) {
  switch (key) {
    case 'Z':
      return records::IndexOrder::kZip;
    case 'O':
      return records::IndexOrder::kOfficePhone;
    case 'H':
      return records::IndexOrder::kHomePhone;
    default:
      return records::IndexOrder::kName;
  }
}

}  // namespace

// The last two parameters go unused; they are there so that the function fits the help member of
// ChoiceScreen.
void OrderHelp(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
               records::RecordState& /*rec*/, ListingChoices& /*listing*/) {
  screen::ShowHelpTopics(console, scr, {"{201}", "{212}"});
  screen::DrawTitlePanel(console, scr, store.list_path.View());
}

ChoiceOutcome OrderScreen(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                          records::RecordState& rec, ListingChoices& listing) {
  int key = RunChoiceScreen(console, scr, store, rec, listing, kOrderScreen);
  // Tested before OrderFor, whose default would turn 0 into name order. Backing out thus leaves
  // the current order as it was.
  if (key == 0) return ChoiceOutcome::kBackToMenu;
  rec.order = OrderFor(key);
  return ChoiceOutcome::kChosen;
}

}  // namespace output
