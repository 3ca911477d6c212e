// The help viewer: shows one topic of the help file POSTROLL.HLP on the
// whole screen and waits for the space bar. A topic runs from a line that is
// exactly its key ("{101}") to the next line that is exactly "{END}".
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/counted_string.h"
#include "platform/console.h"
#include "screen/screen_state.h"

namespace screen {

inline constexpr std::string_view kHelpFileName = "POSTROLL.HLP";
// Only this many characters of a help line count.
inline constexpr size_t kHelpLineWidth = 80;

using HelpTopicKey = CountedString<10>;

// Where an installed program finds its help file when the current directory
// has none (the install's data directory); empty for no such place.
void SetInstalledHelpFile(std::string path);
const std::string& InstalledHelpFile();

// Shows the topic named by key; returns once the space bar was pressed, with
// the whole-screen window selected and the screen cleared.
void ShowHelpTopic(con::Console& console, const screen::ScreenState& state,
                   const HelpTopicKey& key);

// Shows each topic in turn, as a screen's help command does.
void ShowHelpTopics(con::Console& console, const screen::ScreenState& state,
                    std::initializer_list<std::string_view> keys);

}  // namespace screen
