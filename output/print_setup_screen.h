// The print set-up screen (P at the main menu): LPT1 or a label sheet found
// by a part of its name, the print queue or the file only, the start
// position, the offset and the test outline. Every change is saved in
// POSTROLL.CFG at once; R or Esc goes back with the return-to-menu flag set.
#pragma once

#include "platform/console.h"
#include "shell/session_state.h"

namespace output {

void PrintSetupScreen(con::Console& console, shell::SessionState& session);
void PrintSetupHelp(con::Console& console, shell::SessionState& session);

}  // namespace output
