// The printer port as the label run uses it: a write that fails is the end of
// the program, as for every text file the program writes.
#include "jobs/printer_port.h"

#include "platform/text_file.h"

namespace output {

void OpenPrinterAtEntry(PrinterPort& printer) {
  dos::OpenPrinter(printer.device);
}

uint8_t ReadPrinterStatus(PrinterPort& printer) {
  return dos::PrinterStatus(printer.device);
}

void SendToPrinter(PrinterPort& printer, std::string_view bytes) {
  if (uint16_t code = dos::WritePrinter(printer.device, bytes)) {
    textfile::RuntimeError(code, dos::kPrinterName);
  }
}

}  // namespace output
