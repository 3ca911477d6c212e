// The format screen, shown before a merge file only: ASCII delimited or the
// WordPerfect secondary-merge layout. The two examples are illustrations;
// the merge writer's layouts are what files hold.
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
constexpr screen::ColourRole kText = screen::ColourRole::kLabel;
constexpr screen::ColourRole kHead = screen::ColourRole::kHotLetter;

constexpr ScreenText kFormatTexts[] = {
    {2, 1, kText, "This screen permits you to select either:"},
    {2, 2, kHead, "ASCII FORMAT:"},
    {2, 3, kText,
     " \"Mr. Joseph Q. Jones\",\"President\",\"X Widget Corp\",\"Suite 007\",\"11 1St. "
     "Ave.\",\""},
    {2, 4, kText,
     " \"Bedford, PA, 15522\",\"814 623-0000\",\"814 623-555\",\"814 000-0000\",\"Joe\""},
    {2, 5, kHead, "WORDPERFECT FORMAT:"},
    {2, 6, kText, " Mr. Joseph Q.Jones^R"},
    {2, 7, kText, " President, JJ Widget Corp^R"},
    {2, 8, kText, " Suite 007^R"},
    {2, 9, kText, " 1101 1St. Ave.^R"},
    {2, 10, kText, " Bedford, PA, 15522^R"},
    {2, 11, kText, " (814)623-0000^R"},
    {2, 12, kText, " (814) 623-555^R"},
    {2, 13, kText, " (814) 000-000^R"},
    {2, 14, kText, " Joe^R^E"},
};

// The key bar: each cell's words (hot letters in braces) and the key a
// click on it stands for.
constexpr KeyCell kFormatCells[] = {
    {1, CellPart::kUpper, screen::kHelpCell, {"{F1}-Help"}},
    {1, CellPart::kLower, 'R', {"", "", "{R}eturn"}},
    {2, CellPart::kWhole, screen::kNoClick, {"SELECT:"}},
    {3, CellPart::kWhole, 'A', {"{A}SCII Delimited Merge", " Format"}},
    {4, CellPart::kWhole, 'W', {"{W}ORDPERFECT 4.2 5.0 5.1", " Merge Format"}},
};

// The headings of the work area, in 0-based mouse cells.
constexpr screen::HotZone kHeadingZones[] = {
    {4, 4, 1, 14, 'A'},
    {7, 7, 1, 20, 'W'},
};

const ChoiceScreen kFormatScreen{
    .texts = kFormatTexts,
    .bar = {screen::KeyBarFrame::kFormat, kFormatCells, kHeadingZones},
    .choices = "AW",
    .help = FormatHelp,
    .title_on_other_scan = false,
};

}  // namespace

void FormatHelp(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                records::RecordState& /*rec*/, ListingChoices& /*listing*/) {
  screen::ShowHelpTopics(console, scr, {"{501}", "{502}"});
  screen::DrawTitlePanel(console, scr, store.list_path.View());
}

ChoiceOutcome FormatScreen(con::Console& console, screen::ScreenState& scr,
                           store::StoreState& store, records::RecordState& rec,
                           ListingChoices& listing) {
  int key = RunChoiceScreen(console, scr, store, rec, listing, kFormatScreen);
  if (key == 0) return ChoiceOutcome::kBackToMenu;
  listing.merge_format = key == 'W' ? MergeFormat::kWordPerfect : MergeFormat::kAsciiDelimited;
  return ChoiceOutcome::kChosen;
}

}  // namespace output
