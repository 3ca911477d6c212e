// The export screen: the export runs under a running count of the records
// written so far.
#include "listing_screens/export_screen.h"

#include <cstdio>

#include "jobs/ascii_export.h"
#include "jobs/output_files.h"
#include "platform/dos_files.h"
#include "screen/beep.h"
#include "screen/colours.h"
#include "screen/key_bar_messages.h"
#include "screen/screen_text.h"
#include "screen/title_panel.h"
#include "screen/windows.h"

namespace output {

using screen::ColourRole;

// Runs one export from start to end on the calling thread: it clears the screen, works out the
// file name, shows it, lets the writer run and then reports the total. The format picks both the
// name and the writer, and the writer reports back through a callback that redraws a single row.
// The closing line waits for the user before control returns.
void ExportAscii(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                 records::RecordState& rec, ListingChoices& listing, ExportFormat format) {
  screen::SelectWholeScreen(console);
  screen::SelectColours(console, scr, ColourRole::kClearing);
  console.ClrScr();
  screen::DrawTitlePanel(console, scr, store.list_path.View());
  // This one flag selects the file name here and the writer below; the two choices must agree, or
  // a file would hold another format than its name says.
  const bool own = format == ExportFormat::kAscii;
  std::string file_name = own ? ExportFileName(store, dos::CurrentDir())
                              : ExportFileNameFor(store, dos::CurrentDir(), format);

  screen::SelectWorkArea(console);
  screen::SelectColours(console, scr, ColourRole::kHeading);
  console.ClrScr();
  screen::WriteAt(console, scr, 10, 2, ColourRole::kHeading,
                  "Creating/Updating " + std::string(ExportFormatName(format)) + " file: ");
  // The name starts where the label ended, because the label's length varies with the format name;
  // the two writes must stay in this order.
  screen::WriteAt(console, scr, screen::kAtCursor, 2, ColourRole::kValue, file_name);
  screen::SelectColours(console, scr, ColourRole::kHeading);
  screen::Beep(console);

  auto progress = [&](int32_t n) {
    char number[16];
    // Padding to seven places keeps the number's width steady, so 42 is drawn with five leading
    // blanks; 16 bytes hold any 32-bit value with its sign and terminator.
    std::snprintf(number, sizeof number, "%7d", static_cast<int>(n));
    screen::WriteAt(console, scr, 10, 10, ColourRole::kHeading, "Exporting Record No.:");
    screen::WriteAt(console, scr, screen::kAtCursor, 10, ColourRole::kValue, number);
    screen::SelectColours(console, scr, ColourRole::kHeading);
  };
  int32_t count =
      own ? ExportToFile(store, rec, listing, file_name, progress)
          : ExportContactsToFile(store, rec, listing, file_name, format, false, progress);

  console.GotoXY(10, 10);
  console.ClrEol();
  screen::WriteAt(console, scr, 10, 10, ColourRole::kHeading, "Finished - ");
  screen::WriteAt(console, scr, screen::kAtCursor, 10, ColourRole::kValue, std::to_string(count));
  screen::WriteAt(console, scr, screen::kAtCursor, 10, ColourRole::kHeading, " Records written");
  screen::PressSpaceToContinue(console, scr);
}

}  // namespace output
