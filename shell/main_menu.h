// The main menu: the program's hub and main loop. It shows the first record
// in name order with the status lines, takes one command by key or click,
// runs it and shows itself again, until the user leaves.
#pragma once

#include "platform/console.h"
#include "shell/session_state.h"

namespace shell {

// The screen drawn once when start-up hands over: title panel, record form,
// and the mouse reset.
void DrawOpeningScreen(con::Console& console, SessionState& session);

void DrawMenuKeyBar(con::Console& console, SessionState& session);

// Topics {101}, {102} and {103}, then the title panel and the record form.
void MenuHelp(con::Console& console, SessionState& session);

// Runs until R, Esc or the Return cell; then leaves through ExitToHost.
[[noreturn]] void MainMenu(con::Console& console, SessionState& session);

// One showing of the menu and the command it takes; answers false when the
// user chose to leave (the caller then runs ExitToHost).
bool MainMenuPass(con::Console& console, SessionState& session);

}  // namespace shell
