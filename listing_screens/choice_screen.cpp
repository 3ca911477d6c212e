// The choice screens' shared cycle: one loop of drawing, waiting and acting,
// so that a screen shows itself again without a call growing the stack.
#include "listing_screens/choice_screen.h"

#include "screen/colours.h"
#include "screen/command_reader.h"
#include "screen/keyboard.h"
#include "screen/title_panel.h"
#include "screen/windows.h"

namespace output {

namespace {

// Runs one screen from a ChoiceScreen table: each pass draws it afresh, blocks for one command,
// then either returns or goes round again. The shared state objects are handed on to the table's
// callbacks, which may change them between passes, so nothing drawn is carried over. A caller gets
// 0 for going back and otherwise the chosen letter. The table must supply help, which is called
// without a test, while draw_more and on_any_key may be null.
void Draw(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
          records::RecordState& rec, ListingChoices& listing, const ChoiceScreen& choice) {
  screen::SelectWorkArea(console);
  screen::SelectColours(console, scr, screen::ColourRole::kLabel);
  console.ClrScr();
  screen::DrawScreenTexts(console, scr, choice.texts);
  if (choice.draw_more) choice.draw_more(console, scr, store, rec, listing);
  screen::DrawKeyBar(console, scr, choice.bar);
  console.Refresh();
}

// A right click shows the screen again; both buttons act as the left one.
constexpr screen::MouseRules kChoiceMouse{.right_click = screen::MouseAnswer::kShowAgain,
                                          .both_buttons = screen::MouseAnswer::kAsClick,
                                          .missed_click = screen::MouseAnswer::kShowAgain};

}  // namespace

int RunChoiceScreen(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                    records::RecordState& rec, ListingChoices& listing,
                    const ChoiceScreen& choice) {
  for (;;) {
    Draw(console, scr, store, rec, listing, choice);
    screen::Command command = screen::ReadCommand(console, scr.mouse, choice.bar, kChoiceMouse);
    bool extended = command.kind == screen::Command::Kind::kExtended;
    if (!extended && command.kind != screen::Command::Kind::kKey) continue;
    // This runs before the key is judged, so it also happens for F1, for leaving and for letters
    // that choose nothing, but not for the commands skipped above.
    if (choice.on_any_key) choice.on_any_key(console, scr, store, rec, listing);

    if (extended) {
      if (command.code == con::scan::kF1) {
        choice.help(console, scr, store, rec, listing);
      } else if (choice.title_on_other_scan) {
        screen::DrawTitlePanel(console, scr, store.list_path.View());
      }
      continue;
    }
    int key = command.code;
    if (key == screen::kHelpCell) {
      choice.help(console, scr, store, rec, listing);
      continue;
    }
    // R is tested ahead of the table's letters, so a table that listed R among its choices could
    // never return it.
    if (key == 'R' || key == screen::kEsc) return 0;
    if (choice.choices.find(static_cast<char>(key)) != std::string_view::npos) {
      return key;
    }
  }
}

}  // namespace output
