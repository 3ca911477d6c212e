// The choice screens' shared cycle: one loop of drawing, waiting and acting,
// so that a screen shows itself again without a call growing the stack.
#include "output/choice_screen.h"

#include <optional>

#include "screen/colours.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/title_panel.h"
#include "screen/windows.h"

namespace output {

namespace {

// Each window is selected before its texts are written, since their rows and columns count from
// that window's corner. The frame is called without a test, so a choice screen must supply one,
// while draw_more may be left unset.
void Draw(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
          records::RecordState& rec, ListingChoices& listing, const ChoiceScreen& choice) {
  screen::SelectWorkArea(console);
  screen::SelectColours(console, scr, screen::ColourRole::kLabel);
  console.ClrScr();
  screen::DrawScreenTexts(console, scr, choice.texts);
  if (choice.draw_more) choice.draw_more(console, scr, store, rec, listing);
  choice.frame(console, scr);
  screen::SelectKeyBarWindow(console);
  screen::DrawScreenTexts(console, scr, choice.words);
  console.Refresh();
}

// The key the user gave, or nothing for a click that names no key.
std::optional<int> TakeKey(con::Console& console, screen::ScreenState& scr,
                           const ChoiceScreen& choice) {
  screen::MouseState& mouse = scr.mouse;
  screen::WaitForKeyOrClick(console, mouse);
  switch (screen::ButtonsDown(mouse)) {
    case screen::Buttons::kNone:
      return console.ReadKey();
    case screen::Buttons::kRight:
      return std::nullopt;
    case screen::Buttons::kLeft:
    case screen::Buttons::kBoth:
      return screen::FindHotZone(choice.zones, mouse);
  }
  return std::nullopt;
}

}  // namespace

// Returns one of the letters in choice.choices, or 0 with return_to_menu set. Each pass that does
// not return paints the whole screen again, which also restores it after help.
int RunChoiceScreen(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                    records::RecordState& rec, ListingChoices& listing,
                    const ChoiceScreen& choice) {
  for (;;) {
    Draw(console, scr, store, rec, listing, choice);
    std::optional<int> taken = TakeKey(console, scr, choice);
    // Such a click leaves last_key as it was and does not reach on_any_key.
    if (!taken) continue;
    int key = screen::UpperCaseKey(*taken);
    scr.last_key = key;
    if (choice.on_any_key) choice.on_any_key(console, scr, store, rec, listing);

    // Zero announces an extended key whose scan code is the next read. Left unread, it would pass
    // for a letter: the up arrow's 72 is 'H', a choice on the order screen.
    if (key == 0) {
      int scan = console.ReadKey();
      if (scan == con::scan::kF1) {
        choice.help(console, scr, store, rec, listing);
      } else if (choice.title_on_other_scan) {
        screen::DrawTitlePanel(console, scr, store.list_path.View());
      }
      continue;
    }
    if (key == screen::kHelpCell) {
      choice.help(console, scr, store, rec, listing);
      continue;
    }
    // Tested ahead of the choices, so an R among them could not be returned.
    if (key == 'R' || key == screen::kEsc) {
      scr.return_to_menu = true;
      return 0;
    }
    // The key is already in upper case, so choices must hold capitals.
    if (choice.choices.find(static_cast<char>(key)) != std::string_view::npos) {
      return key;
    }
  }
}

}  // namespace output
