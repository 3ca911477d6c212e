// The label run. Keys are read only between labels, so a label is always
// printed whole; what the printer holds in its own memory keeps printing
// after Esc, which is what the warning lines tell the user.
#include "listing_screens/labels.h"

#include <cstdio>

#include "jobs/listing_walk.h"
#include "screen/beep.h"
#include "screen/colours.h"
#include "screen/key_bar_messages.h"
#include "screen/keyboard.h"
#include "screen/screen_text.h"
#include "screen/title_panel.h"
#include "screen/windows.h"

namespace output {

using screen::ColourRole;

namespace {

// Tests the printer, sends its set-up once, then prints one label for each record the listing walk
// hands over. A LabelRun carries the state between steps: the line being built, the lines sent for
// the current label, the labels printed and the request to stop. PrintLabel fills the line and
// PrintLabelLine sends and resets it, so the margin is in place before each new piece of text.
// After each record the progress screen is redrawn and waiting keys are taken, and an Esc ends the
// walk through the callback's answer.
constexpr int kStatusCol = 27;

// An empty first part gives the second alone, without a leading blank; an empty second part leaves
// a trailing blank after the first.
std::string Joined(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  std::string text(a);
  text += ' ';
  text += b;
  return text;
}

}  // namespace

void ShowLabelProgress(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                       int32_t labels) {
  screen::SelectWholeScreen(console);
  screen::SelectColours(console, scr, ColourRole::kClearing);
  console.ClrScr();
  screen::DrawTitlePanel(console, scr, store.list_path.View());
  screen::SelectWorkArea(console);
  console.ClrScr();
  // In the panel-label colours the title panel leaves selected.
  console.GotoXY(1, 8);
  console.Write("PRESS \"Esc\" TO ABORT PRINTING");
  console.GotoXY(1, 10);
  console.Write("PRINTED  ");
  char count[16];
  std::snprintf(count, sizeof count, "%7d", static_cast<int>(labels));
  screen::WriteAt(console, scr, screen::kAtCursor, 10, ColourRole::kValue, count);
  screen::WriteAt(console, scr, screen::kAtCursor, 10, ColourRole::kHeading, " RECORDS");
}

void ShowLabelCount(con::Console& console, screen::ScreenState& scr, int32_t labels) {
  screen::SelectWorkArea(console);
  char count[16];
  std::snprintf(count, sizeof count, "%7d", static_cast<int>(labels));
  // Column 10 is where ShowLabelProgress put the number, just after the nine characters of
  // "PRINTED  " from column 1, so its layout must already be on the screen.
  screen::WriteAt(console, scr, 10, 10, ColourRole::kValue, count);
  screen::SelectColours(console, scr, ColourRole::kHeading);
}

namespace {

// Keys typed while the labels print; Esc asks for the run to end.
void TakeWaitingKeys(con::Console& console, screen::ScreenState& scr, LabelRun& run) {
  while (console.KeyPressed()) {
    // Other keys are thrown away, and the loop goes on after an Esc until no key is waiting.
    if (console.ReadKey() != screen::kEsc) continue;
    screen::SelectWorkArea(console);
    console.ClrScr();
    screen::WriteAt(console, scr, 1, 8, ColourRole::kHeading,
                    "PRINTER WILL CONTINUE PRINTING UNTIL PRINTER MEMORY IS CLEAR");
    screen::WriteAt(console, scr, 1, 9, ColourRole::kHeading,
                    "SHUT OFF PRINTER TO STOP PRINTING AND CLEAR PRINTER MEMORY");
    screen::PressSpaceToContinue(console, scr);
    run.abort = true;
  }
}

}  // namespace

void PrintLabelLine(LabelRun& run) {
  // A line holding no more than the margin is neither sent nor counted, so later lines of the
  // label move up and PrintLabel makes up the height at the end.
  if (run.line.size() > kLabelMargin.size()) {
    // The width limit includes the margin but not the line end, which is added after the cut.
    if (run.line.size() > kLabelLineWidth) run.line.resize(kLabelLineWidth);
    run.line += "\r\n";
    SendToPrinter(run.printer, run.line);
    ++run.lines;
  }
  run.line = kLabelMargin;
}

bool PrintLabel(LabelRun& run, const records::AddressRecord& r) {
  // A record with neither city nor postal code gets no label: nothing is sent and the count stays
  // as it is.
  if (r.City.Empty() && r.ZipCode.Empty()) return false;
  run.lines = 0;
  run.line = kLabelMargin;

  run.line += r.Title.View();
  run.line += ' ';
  run.line += r.FirstName.View();
  run.line += ' ';
  run.line += r.LastName.View();
  PrintLabelLine(run);

  // Text is added only when one of the fields holds something; otherwise the line stays at its
  // margin and is dropped.
  if (!r.Position.Empty() || !r.Organization.Empty()) {
    run.line += Joined(r.Position.View(), r.Organization.View());
  }
  PrintLabelLine(run);

  if (!r.Address1.Empty() || !r.Address2.Empty()) {
    run.line += Joined(r.Address1.View(), r.Address2.View());
  }
  PrintLabelLine(run);

  run.line += r.City.View();
  run.line += ' ';
  run.line += r.StateProv.View();
  run.line += ' ';
  run.line += r.Country.View();
  PrintLabelLine(run);

  run.line += r.ZipCode.View();
  PrintLabelLine(run);

  // Blank lines bring the label up to kLabelLines so that the next one starts at the same height.
  // With position and address both empty, three lines were sent and kLabelLines less three follow.
  for (; run.lines < kLabelLines; ++run.lines) SendToPrinter(run.printer, "\r\n");
  ++run.labels;
  return true;
}

PrinterFault DescribePrinterStatus(uint8_t status) {
  // Whole status bytes are compared, not single bits, so an unlisted combination falls to the
  // default, which shows it in decimal: 0x20 would read as #32.
  switch (status) {
    case 0x08:
    case 0x18:
      return {"PRINTER IS OFF LINE", {}};
    case 0x04:
    case 0x28:
    case 0x38:
      return {"PRINTER IS OUT OF PAPER", {}};
    case 0x88:
    case 0xC8:
      return {"PRINTER IS TURNED OFF", {}};
    case 0x30:
      return {"PRINTER IS NOT CONNECTED", {}};
    default:
      return {"UNKNOWN PRINTER ERROR #" + std::to_string(status) + " IS PRINTER CONNECTED ",
              "TO PARALLEL PORT (LPT1)?  IF NOT, PRESS \"Esc\""};
  }
}

bool TestPrinter(con::Console& console, screen::ScreenState& scr, PrinterPort& printer) {
  for (;;) {
    screen::SelectWholeScreen(console);
    console.GotoXY(1, 8);
    console.ClrEol();
    screen::WriteAt(console, scr, 1, 8, ColourRole::kHeading, "PRINTER TEST RESULTS ARE:");
    // The label fills columns 1 to 25, so the result stands at 27 after one blank. OK is written
    // before the status is read, and a fault's text then overwrites it.
    screen::WriteAt(console, scr, kStatusCol, 8, ColourRole::kNormal, "OK");
    uint8_t status = ReadPrinterStatus(printer);
    if (PrinterReady(status)) return true;

    PrinterFault fault = DescribePrinterStatus(status);
    screen::WriteAt(console, scr, kStatusCol, 8, ColourRole::kNormal, fault.line);
    if (!fault.second_line.empty()) {
      screen::WriteAt(console, scr, kStatusCol, 9, ColourRole::kNormal, fault.second_line);
    }
    screen::WriteAt(console, scr, 10, 12, ColourRole::kHeading,
                    "CORRECT PRINTER FAULT THEN PRESS ANY KEY OR");
    screen::WriteAt(console, scr, 10, 14, ColourRole::kHeading, "\"Esc\" TO ABORT LABEL PRINTING");
    console.Refresh();
    // Any key but Esc tests again, with no limit on the number of tries.
    if (screen::ReadPromptKey(console) == screen::kEsc) return false;
  }
}

void PrintLabels(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                 records::RecordState& rec, ListingChoices& listing, PrinterPort& printer) {
  screen::SelectWholeScreen(console);
  screen::SelectColours(console, scr, ColourRole::kClearing);
  console.ClrScr();
  screen::DrawTitlePanel(console, scr, store.list_path.View());
  screen::SelectWorkArea(console);
  screen::SelectColours(console, scr, ColourRole::kHeading);
  console.ClrScr();
  screen::Beep(console);

  LabelRun run{printer};
  if (!TestPrinter(console, scr, printer)) return;  // nothing has been sent
  SendToPrinter(printer, kPrinterSetup);
  ListingWalk(store, rec, listing, [&] {
    // The result is not needed: for a record without a label the unchanged count is simply drawn
    // again, and keys are still taken.
    PrintLabel(run, rec.record);
    ShowLabelProgress(console, scr, store, run.labels);
    TakeWaitingKeys(console, scr, run);
    return !run.abort;
  });
}

}  // namespace output
