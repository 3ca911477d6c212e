// The order screen: which index a listing walks. Mark order is never offered
// here; the find screens are the only way to it.
#include "output/choice_screen.h"
#include "output/listing_screens.h"
#include "screen/help_viewer.h"
#include "screen/key_bars.h"
#include "screen/keyboard.h"
#include "screen/title_panel.h"

namespace output {
namespace {

using screen::kAtCursor;
using screen::ScreenText;
constexpr screen::ColourRole kText = screen::ColourRole::kLabel;
// Marks what the user can act on: a key's letter in the key bar, a whole clickable heading in the
// work area.
constexpr screen::ColourRole kHead = screen::ColourRole::kHotLetter;

// The headings on rows 2, 5, 9 and 13 are also click targets, so moving or rewording one means
// changing its zone in kOrderZones.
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

// Key-bar window coordinates: row 2 is screen row 21.
constexpr ScreenText kOrderWords[] = {
    {3, 2, kHead, "F1"},
    {kAtCursor, 2, kText, "-Help"},
    {12, 2, kText, "SELECT:"},
    {3, 4, kHead, "R"},
    {kAtCursor, 4, kText, "eturn"},
    {22, 2, kHead, "N"},
    {kAtCursor, 2, kText, "ame"},
    {22, 3, kText, "Order"},
    {37, 2, kHead, "Z"},
    {kAtCursor, 2, kText, "IP/PostCode"},
    {37, 3, kText, "Order"},
    {52, 2, kHead, "O"},
    {kAtCursor, 2, kText, "ffice"},
    {52, 3, kText, "Telephone"},
    {52, 4, kText, "Order"},
    {67, 2, kHead, "H"},
    {kAtCursor, 2, kText, "ome"},
    {67, 3, kText, "Telephone"},
    {67, 4, kText, "Order"},
};

// Each zone is first row, last row, first column, last column and key, counted from 0 on the whole
// screen. Work-area row 2 is zone row 4, and key-bar row 2, screen row 21, is zone row 20. "NAME
// ORDER:" starts in column 2 and has 11 characters, hence columns 1 to 11.
constexpr screen::HotZone kOrderZones[] = {
    {4, 4, 1, 11, 'N'},
    {7, 7, 1, 19, 'Z'},
    {11, 11, 1, 23, 'O'},
    {15, 15, 1, 21, 'H'},
    {20, 20, 1, 8, screen::kHelpCell},
    {22, 22, 1, 8, 'R'},
    {20, 22, 20, 33, 'N'},
    {20, 22, 35, 48, 'Z'},
    {20, 22, 50, 63, 'O'},
    {20, 22, 65, 78, 'H'},
};

// Every letter in choices except N needs its own case in OrderFor, or it would select name order.
const ChoiceScreen kOrderScreen{
    .texts = kOrderTexts,
    .frame = screen::ChoiceKeyBar,
    .words = kOrderWords,
    .zones = kOrderZones,
    .choices = "NZOH",
    .help = OrderHelp,
    .title_on_other_scan = true,
};

// N arrives through the default, and so would 0, which is why OrderScreen tests for 0 first.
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

// The title panel is drawn here because the redraw in RunChoiceScreen covers just the work area
// and the key bar.
void OrderHelp(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
               records::RecordState& /*rec*/, ListingChoices& /*listing*/) {
  screen::ShowHelpTopics(console, scr, {"{201}", "{212}"});
  screen::DrawTitlePanel(console, scr, store.list_path.View());
}

// On R or Esc rec.order keeps its earlier value, so a caller tells leaving from choosing by
// return_to_menu, not by the order. A choice of Z, typed or clicked, stores kZip; listing is
// handed through without being changed here.
void OrderScreen(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                 records::RecordState& rec, ListingChoices& listing) {
  int key = RunChoiceScreen(console, scr, store, rec, listing, kOrderScreen);
  if (key != 0) rec.order = OrderFor(key);
}

}  // namespace output
