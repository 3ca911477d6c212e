// Reading the help file and showing one topic.
#include "screen/help_viewer.h"

#include <string>

#include "platform/text_file.h"
#include "screen/colours.h"
#include "screen/key_bar_messages.h"
#include "screen/screen_text.h"
#include "screen/windows.h"

namespace screen {

using screen::ColourRole;

namespace {
std::string& InstalledHelp() {
#ifdef POSTROLL_HELP_FILE
  static std::string path = POSTROLL_HELP_FILE;
#else
  static std::string path;
#endif
  return path;
}
}  // namespace

void SetInstalledHelpFile(std::string path) {
  InstalledHelp() = std::move(path);
}
const std::string& InstalledHelpFile() {
  return InstalledHelp();
}

void ShowHelpTopic(con::Console& console, const screen::ScreenState& state,
                   const HelpTopicKey& key) {
  screen::SelectWholeScreen(console);
  screen::SelectColours(console, state, ColourRole::kLabel);
  console.ClrScr();

  textfile::TextReader help;
  // The current directory's help file comes first; an installed program
  // falls back on the copy it was installed with.
  bool opened = help.Open(kHelpFileName, "ShowHelpTopic") == 0 ||
                (!InstalledHelp().empty() && help.Open(InstalledHelp(), "ShowHelpTopic") == 0);
  if (!opened) {
    screen::WriteAt(console, state, 1, 10, ColourRole::kLabel, "Help file ");
    screen::WriteAt(console, state, screen::kAtCursor, 10, ColourRole::kValue, kHelpFileName);
    screen::WriteAt(console, state, screen::kAtCursor, 10, ColourRole::kLabel,
                    " missing! - Must be installed in same directory to use.");
    console.Refresh();
    console.Delay(screen::kMessagePauseMs);
  } else {
    std::string line;
    bool found = false;
    while (help.ReadLine(line, kHelpLineWidth)) {
      if (line == key.View()) {
        found = true;
      } else if (found && line == "{END}") {
        break;
      } else if (found) {
        screen::SelectColours(console, state, ColourRole::kLabel);
        console.Write(line);
        console.Write("\r\n");
      }
    }
    help.CloseChecked("ShowHelpTopic");
  }

  screen::WaitForSpaceBar(console, state, 25, 25);
  // The screen is cleared in the normal text colours: cleared in the prompt's
  // blinking colours, the rows a screen does not redraw would stay grey.
  screen::SelectColours(console, state, ColourRole::kNormal);
  console.ClrScr();
}

void ShowHelpTopics(con::Console& console, const screen::ScreenState& state,
                    std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) ShowHelpTopic(console, state, HelpTopicKey(key));
}

}  // namespace screen
