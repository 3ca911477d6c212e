// The scope screen: which records a listing takes. A ZIP/postcode, an area
// code or a file mark is typed on the screen itself; the value is emptied by
// every key the screen takes, so it never outlives the choice it was typed for.
#include <string>

#include "listing_screens/choice_screen.h"
#include "listing_screens/listing_screens.h"
#include "screen/edit_field.h"
#include "screen/help_viewer.h"
#include "screen/keyboard.h"
#include "screen/text_cursor.h"
#include "screen/title_panel.h"
#include "screen/windows.h"

namespace output {
namespace {

using screen::CellPart;
using screen::KeyCell;
using screen::ScreenText;
constexpr screen::ColourRole kText = screen::ColourRole::kLabel;
constexpr screen::ColourRole kHead = screen::ColourRole::kHotLetter;

constexpr ScreenText kScopeTexts[] = {
    {2, 1, kText, "This screen permits you to limit listing to:"},
    {2, 2, kHead, "ZIP/POSTCODE:"},
    {2, 3, kText, " Enter specific ZIP/POSTCODE to be listed."},
    {2, 4, kHead, "OFFICE TELEPHONE AREA CODE:"},
    {2, 5, kText, " Enter specific office telephone area code to list."},
    {2, 6, kHead, "HOME TELEPHONE AREA CODE:"},
    {2, 7, kText, " Enter specific home area code to list."},
    {2, 8, kHead, "FILE MARK:"},
    {2, 9, kText, "Enter specific file mark to list."},
    {2, 10, kHead, "ALL:"},
};

// The key bar: each cell's words (hot letters in braces) and the key a
// click on it stands for. The lower half of cell 1 is All, not Return.
constexpr KeyCell kScopeCells[] = {
    {1, CellPart::kUpper, screen::kHelpCell, {"{F1}-Help"}},
    {1, CellPart::kLower, 'A', {"", "", "{A}ll"}},
    {2, CellPart::kWhole, screen::kNoClick, {"SELECT:"}},
    {3, CellPart::kWhole, 'Z', {"{Z}IP/POSTCODE"}},
    {4, CellPart::kWhole, 'O', {"{O}ffice Tel.", "Area Code"}},
    {5, CellPart::kWhole, 'H', {"{H}ome Tel.", "Area Code"}},
    {6, CellPart::kWhole, 'F', {"{F}ile Mark"}},
};

// The headings of the work area, in 0-based mouse cells.
constexpr screen::HotZone kHeadingZones[] = {
    {4, 4, 1, 13, 'Z'},   {6, 6, 1, 27, 'O'},  {8, 8, 1, 25, 'H'},
    {10, 10, 1, 10, 'F'}, {12, 12, 1, 4, 'A'},
};

// The value each scope compares, as the screen asks for it.
struct ScopePrompt {
  char scope;
  std::string_view prompt;
  int width;
};

constexpr ScopePrompt kScopePrompts[] = {
    {'Z', "Enter ZIP/PostCode: ", 15},
    {'O', "Office Tel. AreaCode: ", 10},
    {'H', "Home Tel. AreaCode: ", 10},
    {'F', "File Mark Letter: ", 1},
};

constexpr int kValueRow = 11;
constexpr int kValueCol = 30;

void DrawListPath(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                  records::RecordState& /*rec*/, ListingChoices& /*listing*/) {
  std::string text = " List all records in " + store.list_path.Str() + " file.";
  screen::WriteAt(console, scr, 2, 11, kText, text);
}

void EmptyScopeValue(con::Console& console, screen::ScreenState& scr, store::StoreState& /*store*/,
                     records::RecordState& /*rec*/, ListingChoices& listing) {
  screen::SelectWorkArea(console);
  listing.scope_value.Clear();
  screen::ShowTextCursor(console, scr);
}

const ChoiceScreen kScopeScreen{
    .texts = kScopeTexts,
    .bar = {screen::KeyBarFrame::kChoice, kScopeCells, kHeadingZones},
    .choices = "ZOHFA",
    .help = ScopeHelp,
    .title_on_other_scan = true,
    .draw_more = DrawListPath,
    .on_any_key = EmptyScopeValue,
};

}  // namespace

void ScopeHelp(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
               records::RecordState& /*rec*/, ListingChoices& /*listing*/) {
  screen::ShowHelpTopics(console, scr, {"{401}"});
  screen::DrawTitlePanel(console, scr, store.list_path.View());
}

ChoiceOutcome ScopeScreen(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                          records::RecordState& rec, ListingChoices& listing) {
  int key = RunChoiceScreen(console, scr, store, rec, listing, kScopeScreen);
  if (key == 0) return ChoiceOutcome::kBackToMenu;
  listing.scope = static_cast<char>(key);
  for (const ScopePrompt& p : kScopePrompts) {
    if (p.scope != key) continue;
    console.GotoXY(2, kValueRow);
    screen::SelectColours(console, scr, kText);
    console.ClrEol();
    console.Write(p.prompt);
    // Enter or TAB keep the value as typed; Esc cancels the listing, as R
    // does on the choice screens, so that no file is written over and
    // nothing is sent to the printer.
    screen::FieldEnd end = screen::EditField(console, scr, listing.scope_value, p.width, kValueCol,
                                             kValueRow, true, false);
    if (end.exit == screen::FieldExit::kFinished) {
      listing.scope_value.Clear();
      screen::HideTextCursor(console);
      return ChoiceOutcome::kBackToMenu;
    }
  }
  screen::HideTextCursor(console);
  return ChoiceOutcome::kChosen;
}

}  // namespace output
