// The parallel printer LPT1 on Linux: a file or device named LPT1 in the
// current directory, written byte for byte, and the printer status byte in the
// form the BIOS printer service gives it. Opening never waits for anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"

namespace dos {

inline constexpr std::string_view kPrinterName = "LPT1";

// Status bits as the BIOS printer service reports them.
namespace printer_bits {
inline constexpr uint8_t kNotBusy = 0x80;
inline constexpr uint8_t kAcknowledge = 0x40;
inline constexpr uint8_t kOutOfPaper = 0x20;
inline constexpr uint8_t kSelected = 0x10;
inline constexpr uint8_t kIoError = 0x08;
inline constexpr uint8_t kTimeOut = 0x01;
}  // namespace printer_bits

// A printer that takes bytes: a regular file, a pipe with a reader, a device
// that does not answer the status request.
inline constexpr uint8_t kPrinterReady = 0x90;
// Nothing there to print on: no LPT1 that can be opened, a pipe without a
// reader, a device that has gone away.
inline constexpr uint8_t kPrinterNotConnected = 0x30;

enum class PrinterKind { kNone, kFile, kPipe, kParallelDevice, kUsbDevice, kOtherDevice };

struct Printer {
  Handle handle = kNoHandle;
  PrinterKind kind = PrinterKind::kNone;
  std::string path;  // where it was opened, fixed at the first open
};

// Opens LPT1 in the current directory for output. An existing file, device,
// pipe or symbolic link is opened as it is (never created through a dangling
// link); when nothing of that name exists a regular file is created, opened
// for appending. A pipe without a reader leaves the printer closed, to be
// tried again by PrinterStatus. The DOS code of the open, 0 on success.
uint16_t OpenPrinter(Printer& printer);

// The status byte: the device's status lines where it answers the Linux lp
// status request, 90h for a file, a pipe or a device that does not know the
// request, 30h while there is nothing to print on. A closed printer is opened
// again first.
uint8_t PrinterStatus(Printer& printer);

// Writes the bytes unchanged; the DOS code, 0 when all went out.
uint16_t WritePrinter(Printer& printer, std::string_view bytes);

void ClosePrinter(Printer& printer);

// The BIOS status byte for the status register of a parallel port, and for
// the port status of a USB printer, which reports paper, selection and error
// only: 38h out of paper, 08h not selected, 18h an error, 10h ready.
uint8_t StatusFromParallelLines(int lines);
uint8_t StatusFromUsbLines(int lines);

// For tests: PrinterStatus answers these in turn, the last one for every
// further call, without asking the device. An empty list ends that.
void SetFixedPrinterStatus(std::vector<uint8_t> statuses);

}  // namespace dos
