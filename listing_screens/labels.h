// Mailing labels on LPT1: the printer check that names a fault until the
// printer is ready, the printer set-up bytes, and one six-line label for every
// record of the listing that has a city or a ZIP/postcode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "jobs/listing_choices.h"
#include "jobs/printer_port.h"
#include "platform/console.h"
#include "record_data/record_state.h"
#include "screen/screen_state.h"
#include "store/store_state.h"

namespace output {

// ESC "(", ESC "M" (12 characters per inch), ESC "x" "1" (near-letter
// quality), SI (condensed): sent once per run, before the first label.
inline constexpr std::string_view kPrinterSetup =
    "\x1B("
    "\x1B"
    "M"
    "\x1B"
    "x1"
    "\x0F";

inline constexpr int kLabelLines = 6;
inline constexpr size_t kLabelLineWidth = 50;  // the two-blank margin included
inline constexpr std::string_view kLabelMargin = "  ";

// One label run's state.
struct LabelRun {
  PrinterPort& printer;
  int32_t labels = 0;  // labels printed so far
  int lines = 0;       // lines of the label being printed
  std::string line{kLabelMargin};
  bool abort = false;  // Esc at the printer check or between labels
};

// Prints the label line unless it holds nothing after its margin, cut to 50
// characters and followed by CR LF, counting it; the line is then two blanks
// again.
void PrintLabelLine(LabelRun& run);

// Builds and prints the record's label lines and fills the label up to six
// lines. A record without city and ZIP/postcode gets no label: false.
bool PrintLabel(LabelRun& run, const records::AddressRecord& record);

// The message for a printer status that is not ready: the line at column 27
// and, for a status the table does not know, the line below it.
struct PrinterFault {
  std::string line;
  std::string second_line;
};
PrinterFault DescribePrinterStatus(uint8_t status);
inline bool PrinterReady(uint8_t status) {
  return status == 0x10 || status == 0x90;
}

// Checks the printer until it reports ready (true), or the user presses Esc
// at the fault prompt (false).
bool TestPrinter(con::Console& console, screen::ScreenState& scr, PrinterPort& printer);

// The progress display after each listed record: the title panel, the Esc
// line and the count of labels so far.
void ShowLabelProgress(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                       int32_t labels);
// Only the count of a progress screen ShowLabelProgress has drawn: a run
// that draws the screen once and then its count is seen whole at every
// moment the terminal is brought up to date, however fast it goes.
void ShowLabelCount(con::Console& console, screen::ScreenState& scr, int32_t labels);

// The whole run: title panel, printer check, set-up bytes, then the labels
// of the listing with a running count; Esc between labels ends it.
void PrintLabels(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                 records::RecordState& rec, ListingChoices& listing, PrinterPort& printer);

}  // namespace output
