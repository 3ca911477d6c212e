// The sheet run on screen. Everything that can refuse (the sheet, the start
// position, the queue) is checked before the list is walked; Esc between
// labels drops the PDF, so nothing half done is written or printed.
#include "listing_screens/sheet_labels_screen.h"

#include <string>

#include "exchange/import_report.h"
#include "jobs/sheet_labels.h"
#include "listing_screens/labels.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/print_queue.h"
#include "screen/beep.h"
#include "screen/colours.h"
#include "screen/key_bar_messages.h"
#include "screen/keyboard.h"
#include "screen/screen_text.h"
#include "screen/title_panel.h"
#include "screen/windows.h"
#include "sheets/sheet_database.h"

namespace output {
namespace {

using screen::ColourRole;

constexpr int kMessageRow = 12;

// Text from outside the list (file names, spooler messages) in the screen's
// CP437, as much as a row holds.
std::string ScreenText(std::string_view utf8) {
  return cp437::FromUtf8(utf8).substr(0, 78);
}

// One or two lines in the work area, then the space bar.
void Tell(con::Console& console, screen::ScreenState& scr, const std::string& line,
          const std::string& second = {}) {
  screen::SelectWorkArea(console);
  console.ClrScr();
  screen::WriteAt(console, scr, 1, kMessageRow, ColourRole::kHeading, ScreenText(line));
  if (!second.empty()) {
    screen::WriteAt(console, scr, 1, kMessageRow + 1, ColourRole::kHeading, ScreenText(second));
  }
  screen::PressSpaceToContinue(console, scr);
}

}  // namespace

void PrintSheetLabels(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                      records::RecordState& rec, ListingChoices& listing, const PrintSetup& setup) {
  screen::SelectWholeScreen(console);
  screen::SelectColours(console, scr, ColourRole::kClearing);
  console.ClrScr();
  screen::DrawTitlePanel(console, scr, store.list_path.View());
  screen::SelectWorkArea(console);
  screen::SelectColours(console, scr, ColourRole::kHeading);
  console.ClrScr();
  screen::Beep(console);

  sheets::SheetDatabase db;
  std::string dir = sheets::SheetDatabase::DefaultDirectory();
  const sheets::LabelSheet* sheet = nullptr;
  if (!dir.empty() && db.Load(dir)) sheet = db.Find(setup.sheet_name);
  if (!sheet) {
    return Tell(console, scr, "LABEL SHEET \"" + setup.sheet_name + "\" IS NOT KNOWN.",
                "CHOOSE ANOTHER WITH P AT THE MAIN MENU.");
  }
  sheets::Placement placement = LabelPlacement(setup);
  if (std::string why = sheets::CheckPlacement(*sheet, placement); !why.empty()) {
    return Tell(console, scr, why, "CHANGE IT WITH P AT THE MAIN MENU.");
  }
  // A queue the spooler does not know is told before anything is written; a
  // spooler that cannot be reached still gets the labels written, and kept.
  std::string unreachable_why;
  if (setup.to_queue) {
    bool unreachable = false;
    if (!platform::QueueAvailable(setup.queue, &unreachable_why, &unreachable)) {
      if (!unreachable) return Tell(console, scr, unreachable_why, "NOTHING WAS PRINTED.");
    } else {
      unreachable_why.clear();
    }
  }

  dos::MakeDir("LABELS");
  std::string path = SheetLabelsFileName(store, dos::CurrentDir());
  bool esc = false;
  // The progress screen once, then only its count: redrawn whole for every
  // label, the screen would be caught half drawn at every refresh.
  ShowLabelProgress(console, scr, store, 0);
  SheetLabelsRun run =
      WriteSheetLabels(store, rec, listing, *sheet, placement, path, [&](int32_t labels) {
        ShowLabelCount(console, scr, labels);
        while (!esc && console.KeyPressed()) esc = console.ReadKey() == screen::kEsc;
        return !esc;
      });
  if (run.stopped) return Tell(console, scr, "STOPPED: NOTHING WAS WRITTEN OR PRINTED.");
  if (!run.error.empty()) return Tell(console, scr, run.error, "NOTHING WAS PRINTED.");
  if (run.labels == 0) {
    return Tell(console, scr, "NO RECORD OF THE LISTING HAS A CITY OR A ZIP/POSTCODE:",
                "NO LABELS, NO FILE WRITTEN.");
  }
  std::string done = exchange::Counted(run.labels, "LABEL", "LABELS") + " ON " +
                     exchange::Counted(run.sheets, "SHEET", "SHEETS") + " IN " +
                     dos::HostPath(path);
  if (!setup.to_queue) return Tell(console, scr, done);
  if (!unreachable_why.empty()) {
    return Tell(console, scr, done, unreachable_why + ": NOTHING WAS PRINTED.");
  }
  platform::PrintJob job =
      platform::PrintFile(dos::HostPath(path), setup.queue, "Labels on " + sheet->Name());
  if (!job.sent) return Tell(console, scr, done, job.message);
  Tell(console, scr, done, "SENT TO PRINT QUEUE " + job.queue + ".");
}

}  // namespace output
