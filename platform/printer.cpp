// LPT1 on POSIX calls. The status comes from the lp driver's LPGETSTATUS
// where the device answers it; everything that merely takes bytes counts as a
// ready printer.
#include "platform/printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace dos {
namespace {

// Character-device majors of the parallel-port and USB printer drivers.
constexpr unsigned kParallelPrinterMajor = 6;
constexpr unsigned kUsbMajor = 180;

std::vector<uint8_t> g_fixed_status;
size_t g_fixed_next = 0;

PrinterKind KindOf(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return PrinterKind::kFile;
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return PrinterKind::kPipe;
  if (S_ISCHR(st.st_mode)) {
    unsigned major_number = major(st.st_rdev);
    if (major_number == kParallelPrinterMajor) return PrinterKind::kParallelDevice;
    if (major_number == kUsbMajor) return PrinterKind::kUsbDevice;
    return PrinterKind::kOtherDevice;
  }
  return PrinterKind::kOtherDevice;
}

// Output post-processing would turn the line ends of a serial printer's
// terminal line into something else; the bytes go out as they are.
void SetRawOutput(int fd) {
  if (!::isatty(fd)) return;
  struct termios modes;
  if (::tcgetattr(fd, &modes) != 0) return;
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  ::tcsetattr(fd, TCSANOW, &modes);
}

}  // namespace

uint8_t StatusFromParallelLines(int lines) {
  // The port's acknowledge and error lines are active low; the BIOS reports
  // them inverted, and busy arrives inverted already.
  return static_cast<uint8_t>((lines & 0xF8) ^
                              (printer_bits::kAcknowledge | printer_bits::kIoError));
}

uint8_t StatusFromUsbLines(int lines) {
  // Only paper, selection and the "not error" line mean anything here; each
  // state is reported as the BIOS reports it for a parallel printer.
  if (lines & printer_bits::kOutOfPaper) return 0x38;
  if ((lines & printer_bits::kSelected) == 0) return 0x08;
  if ((lines & printer_bits::kIoError) == 0) return 0x18;
  return 0x10;
}

uint16_t OpenPrinter(Printer& printer) {
  if (printer.handle != kNoHandle) return kOk;
  if (printer.path.empty()) {
    std::string dir = CurrentDir();
    printer.path = dir.empty() ? std::string(kPrinterName) : dir + "/" + std::string(kPrinterName);
  }
  printer.kind = PrinterKind::kNone;

  struct stat link;
  int fd;
  if (::lstat(printer.path.c_str(), &link) != 0 && errno == ENOENT) {
    // Print to file: a new regular file; O_EXCL so that nothing made in the
    // meantime, a link least of all, is followed.
    do {
      fd = ::open(printer.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == EEXIST) return OpenPrinter(printer);
  } else {
    // O_NONBLOCK: a pipe without a reader fails at once instead of waiting,
    // and a device that is not ready does not hold up the program here.
    do {
      fd = ::open(printer.path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
  }
  if (fd < 0) return CodeFromErrno(errno);

  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return kAccessDenied;
  }
  // Writes wait for the printer (or the pipe's reader) like any printer port.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  printer.kind = KindOf(st);
  if (printer.kind == PrinterKind::kPipe) {
    // A reader that goes away makes a write fail with an error the caller
    // reports, rather than end the process unannounced.
    ::signal(SIGPIPE, SIG_IGN);
  }
  SetRawOutput(fd);
  printer.handle = fd;
  return kOk;
}

uint8_t PrinterStatus(Printer& printer) {
  if (!g_fixed_status.empty()) {
    uint8_t status = g_fixed_status[g_fixed_next];
    if (g_fixed_next + 1 < g_fixed_status.size()) ++g_fixed_next;
    return status;
  }
  if (printer.handle == kNoHandle && OpenPrinter(printer) != kOk) return kPrinterNotConnected;
  switch (printer.kind) {
    case PrinterKind::kParallelDevice:
    case PrinterKind::kUsbDevice:
    case PrinterKind::kOtherDevice: {
      int lines = 0;
      if (::ioctl(printer.handle, LPGETSTATUS, &lines) == 0) {
        return printer.kind == PrinterKind::kUsbDevice ? StatusFromUsbLines(lines)
                                                       : StatusFromParallelLines(lines);
      }
      if (errno == ENOTTY || errno == EINVAL) return kPrinterReady;  // no lp status request here
      // The device answers nothing at all: unplugged or gone. Open it afresh
      // at the next check.
      ClosePrinter(printer);
      return kPrinterNotConnected;
    }
    case PrinterKind::kFile:
    case PrinterKind::kPipe:
      return kPrinterReady;
    case PrinterKind::kNone:
      break;
  }
  return kPrinterNotConnected;
}

uint16_t WritePrinter(Printer& printer, std::string_view bytes) {
  if (printer.handle == kNoHandle) return kInvalidHandle;
  size_t done = 0;
  uint16_t code = Write(printer.handle, bytes.data(), bytes.size(), done);
  if (code == kOk && done < bytes.size()) code = kDiskWriteError;
  return code;
}

void ClosePrinter(Printer& printer) {
  if (printer.handle != kNoHandle) ::close(printer.handle);
  printer.handle = kNoHandle;
  printer.kind = PrinterKind::kNone;
}

void SetFixedPrinterStatus(std::vector<uint8_t> statuses) {
  g_fixed_status = std::move(statuses);
  g_fixed_next = 0;
}

}  // namespace dos
