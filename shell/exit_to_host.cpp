// The exit protocol.
#include "shell/exit_to_host.h"

#include "listing_screens/merge_batch.h"
#include "platform/process_exit.h"
#include "platform/text_file.h"
#include "screen/text_cursor.h"
#include "screen/windows.h"

namespace shell {

// Leaves the program with the screen cleared, the list closed and a batch file behind that clears
// the screen and runs WPSTART. Closing and writing come before ExitProgram because nothing in
// ExitToHost can run after that call.
void WriteExitBatch() {
  textfile::TextWriter batch;
  batch.Create(output::kHostBatchFile, "ExitToHost");
  batch.WriteLine("ECHO OFF>NUL");
  batch.WriteLine("CLS");
  batch.WriteLine("WPSTART");
  batch.Close();
}

[[noreturn]] void ExitToHost(con::Console& console, SessionState& session) {
  screen::ShowTextCursor(console, session.screen);
  screen::SelectWholeScreen(console);
  console.ClrScr();
  console.Refresh();
  output::CloseListForExit(session.store.list);
  WriteExitBatch();
  platform::ExitProgram(0);
}

}  // namespace shell
