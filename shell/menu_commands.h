// The main menu's commands that open other screens. Each runs its screens
// to the end and returns; the main menu then shows again.
#pragma once

#include "platform/console.h"
#include "shell/session_state.h"

namespace shell {

void RunAddRecords(con::Console& console, SessionState& session);   // A
void RunFind(con::Console& console, SessionState& session);         // F
void RunLabels(con::Console& console, SessionState& session);       // L
void RunPrintSetup(con::Console& console, SessionState& session);   // P
void RunMergeFile(con::Console& console, SessionState& session);    // M
void RunFilesScreen(con::Console& console, SessionState& session);  // O
void RunReindex(con::Console& console, SessionState& session);      // X
void RunExport(con::Console& console, SessionState& session);       // E
void RunImport(con::Console& console, SessionState& session);       // I

// Redraws the title panel and the record form, after a listing screen
// cancelled its command.
void BackToMenu(con::Console& console, SessionState& session);

// Whether the A command has a record entry behind it; while it has not, an
// empty list shows the menu instead of starting record entry.
bool RecordEntryAvailable();

}  // namespace shell
