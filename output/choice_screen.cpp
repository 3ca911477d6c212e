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

void Draw(con::Console& console, shell::SessionState& session, const ChoiceScreen& choice) {
  screen::SelectWorkArea(console);
  screen::SelectColours(console, session.screen, screen::ColourRole::kLabel);
  console.ClrScr();
  screen::DrawScreenTexts(console, session.screen, choice.texts);
  if (choice.draw_more) choice.draw_more(console, session);
  choice.frame(console, session.screen);
  screen::SelectKeyBarWindow(console);
  screen::DrawScreenTexts(console, session.screen, choice.words);
  console.Refresh();
}

// The key the user gave, or nothing for a click that names no key.
std::optional<int> TakeKey(con::Console& console, shell::SessionState& session,
                           const ChoiceScreen& choice) {
  screen::MouseState& mouse = session.screen.mouse;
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

int RunChoiceScreen(con::Console& console, shell::SessionState& session,
                    const ChoiceScreen& choice) {
  for (;;) {
    Draw(console, session, choice);
    std::optional<int> taken = TakeKey(console, session, choice);
    if (!taken) continue;
    int key = screen::UpperCaseKey(*taken);
    session.screen.last_key = key;
    if (choice.on_any_key) choice.on_any_key(console, session);

    if (key == 0) {
      int scan = console.ReadKey();
      if (scan == con::scan::kF1) {
        choice.help(console, session);
      } else if (choice.title_on_other_scan) {
        screen::DrawTitlePanel(console, session.screen, session.store.list_path.View());
      }
      continue;
    }
    if (key == screen::kHelpCell) {
      choice.help(console, session);
      continue;
    }
    if (key == 'R' || key == screen::kEsc) {
      session.screen.return_to_menu = true;
      return 0;
    }
    if (choice.choices.find(static_cast<char>(key)) != std::string_view::npos) {
      return key;
    }
  }
}

}  // namespace output
