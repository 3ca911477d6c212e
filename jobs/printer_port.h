// The program's printer: LPT1, opened once at program entry and kept open for
// the whole run, its status as the BIOS printer service reports it, and the
// label output that goes to it.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/printer.h"

namespace output {

struct PrinterPort {
  dos::Printer device;
};

// At program entry: LPT1 opened for output with its bytes passed unchanged.
// A printer that cannot be opened yet is not an error here; the printer
// check reports it and tries again.
void OpenPrinterAtEntry(PrinterPort& printer);

// The status byte of the first parallel printer: 10h or 90h when ready.
uint8_t ReadPrinterStatus(PrinterPort& printer);

// Sends bytes to the printer. A failure ends the program as a failing text
// file does ("Runtime error N at LPT1.").
void SendToPrinter(PrinterPort& printer, std::string_view bytes);

}  // namespace output
