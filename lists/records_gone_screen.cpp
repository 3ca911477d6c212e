// The records-gone question on the work area and the key bar.
#include "lists/records_gone_screen.h"

#include <string>

#include "screen/beep.h"
#include "screen/colours.h"
#include "screen/key_bar_messages.h"
#include "screen/keyboard.h"
#include "screen/screen_text.h"
#include "screen/title_panel.h"
#include "screen/windows.h"

namespace lists {

using screen::ColourRole;

// Clears the whole screen, writes the explanation and both answers into the work area and the key
// bar, then waits for the user. The wait ends with the space bar (true) or Esc (false); other keys
// are read and dropped, so a stray key cannot decide. No file is opened or changed here: the
// caller carries out the answer.
bool AskStartGoneListEmpty(con::Console& console, const screen::ScreenState& scr,
                           std::string_view list_path) {
  screen::SelectWholeScreen(console);
  screen::SelectColours(console, scr, ColourRole::kHeading);
  console.ClrScr();
  screen::DrawTitlePanel(console, scr, list_path);
  screen::SelectWorkArea(console);
  // A string_view cannot be joined to a literal with +, hence the copy: the list path LISTS\A
  // gives LISTS\A.DAT, used in both messages below.
  const std::string data_file = std::string(list_path) + ".DAT";
  screen::WriteAt(console, scr, 4, 6, ColourRole::kValue,
                  "THE RECORDS OF THIS LIST ARE GONE: " + data_file + " IS MISSING,");
  screen::WriteAt(console, scr, 4, 7, ColourRole::kValue,
                  "BUT ITS INDEXES SHOW THAT IT HELD RECORDS.");
  screen::WriteAt(console, scr, 4, 9, ColourRole::kHeading,
                  "To keep them, leave now and restore " + data_file + " from a backup.");
  screen::WriteAt(console, scr, 4, 11, ColourRole::kHeading,
                  "SPACE BAR: start the list empty (its indexes are made afresh)");
  screen::WriteAt(console, scr, 4, 12, ColourRole::kHeading,
                  "Esc:       leave POSTROLL with nothing changed");
  screen::KeyBarPrompt(console, scr, 7,
                       "SPACE BAR - START THE LIST EMPTY     Esc - LEAVE POSTROLL");
  console.Refresh();
  for (;;) {
    int key = screen::ReadPromptKey(console);
    if (key == screen::kSpace) return true;
    if (key == screen::kEsc) return false;
  }
}

}  // namespace lists
