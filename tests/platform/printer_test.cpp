// The LPT1 stand-in: print to a file created for appending, a named pipe
// with and without a reader (never waiting at the open), links to a device
// and to nowhere, the status lines mapped to the BIOS byte, and the status
// that tests set.
#include "platform/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("postroll-printer-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    dos::ClosePrinter(printer_);
    dos::SetFixedPrinterStatus({});
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  std::string Contents() const {
    std::ifstream in(dir_ / "LPT1", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path dir_, old_;
  dos::Printer printer_;
};

TEST_F(PrinterTest, PrintToFileCreatesLpt1AndAppends) {
  ASSERT_EQ(dos::OpenPrinter(printer_), dos::kOk);
  EXPECT_TRUE(fs::is_regular_file(dir_ / "LPT1"));
  EXPECT_EQ(dos::PrinterStatus(printer_), dos::kPrinterReady);
  EXPECT_EQ(dos::WritePrinter(printer_, std::string_view("\x1B(ab\r\n\x0F\0", 8)), dos::kOk);
  dos::ClosePrinter(printer_);
  // A later run adds to what an earlier one printed.
  ASSERT_EQ(dos::OpenPrinter(printer_), dos::kOk);
  EXPECT_EQ(dos::WritePrinter(printer_, "cd"), dos::kOk);
  EXPECT_EQ(Contents(), std::string("\x1B(ab\r\n\x0F\0cd", 10));
}

TEST_F(PrinterTest, APipeWithoutReaderIsNotConnectedUntilOneComes) {
  ASSERT_EQ(::mkfifo("LPT1", 0600), 0);
  EXPECT_NE(dos::OpenPrinter(printer_), dos::kOk);  // at once, no waiting
  EXPECT_EQ(dos::PrinterStatus(printer_), dos::kPrinterNotConnected);

  int reader = ::open("LPT1", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(dos::PrinterStatus(printer_), dos::kPrinterReady);
  EXPECT_EQ(dos::WritePrinter(printer_, "label\r\n"), dos::kOk);
  char buffer[16] = {};
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 7);
  EXPECT_EQ(std::string(buffer), "label\r\n");
  ::close(reader);
  // The reader gone, a write fails with an error instead of ending the process.
  EXPECT_NE(dos::WritePrinter(printer_, "more"), dos::kOk);
}

TEST_F(PrinterTest, LinksAreFollowedButNeverCreateTheirTarget) {
  fs::create_symlink(dir_ / "nowhere" / "lp0", dir_ / "LPT1");
  EXPECT_NE(dos::OpenPrinter(printer_), dos::kOk);
  EXPECT_EQ(dos::PrinterStatus(printer_), dos::kPrinterNotConnected);
  EXPECT_FALSE(fs::exists(dir_ / "nowhere"));

  // A device that does not know the lp status request takes bytes: ready.
  fs::remove(dir_ / "LPT1");
  fs::create_symlink("/dev/null", dir_ / "LPT1");
  ASSERT_EQ(dos::OpenPrinter(printer_), dos::kOk);
  EXPECT_EQ(printer_.kind, dos::PrinterKind::kOtherDevice);
  EXPECT_EQ(dos::PrinterStatus(printer_), dos::kPrinterReady);
  EXPECT_EQ(dos::WritePrinter(printer_, "x"), dos::kOk);
}

TEST_F(PrinterTest, ADirectoryNamedLpt1IsNoPrinter) {
  fs::create_directory(dir_ / "LPT1");
  EXPECT_NE(dos::OpenPrinter(printer_), dos::kOk);
  EXPECT_EQ(dos::PrinterStatus(printer_), dos::kPrinterNotConnected);
  EXPECT_NE(dos::WritePrinter(printer_, "x"), dos::kOk);
}

TEST_F(PrinterTest, StatusLinesBecomeTheBiosByte) {
  struct Case {
    int lines;
    uint8_t parallel;
  };
  // Parallel port status register: bit 7 inverted busy, 6 acknowledge and 3
  // error active low, 5 paper end, 4 selected.
  const Case parallel[] = {
      {0xD8, 0x90},  // not busy, selected, no error: ready
      {0x58, 0x10},  // busy but selected: ready, as the BIOS says
      {0x70, 0x38},  // busy, paper end, selected, error: out of paper
      {0x40, 0x08},  // busy, not selected, error: off line
      {0xC0, 0x88},  // not busy, not selected, error: turned off
      {0x78, 0x30},  // paper end and selected with no error: no printer
      {0xDF, 0x90},  // the low bits are not status lines
  };
  for (const Case& c : parallel)
    EXPECT_EQ(dos::StatusFromParallelLines(c.lines), c.parallel) << c.lines;

  const Case usb[] = {{0x18, 0x10}, {0x38, 0x38}, {0x30, 0x38},
                      {0x08, 0x08}, {0x00, 0x08}, {0x10, 0x18}};
  for (const Case& c : usb) EXPECT_EQ(dos::StatusFromUsbLines(c.lines), c.parallel) << c.lines;
}

TEST_F(PrinterTest, TestsSetTheStatusTheProgramSees) {
  dos::SetFixedPrinterStatus({0x30, 0x08, 0x90});
  EXPECT_EQ(dos::PrinterStatus(printer_), 0x30);
  EXPECT_EQ(dos::PrinterStatus(printer_), 0x08);
  EXPECT_EQ(dos::PrinterStatus(printer_), 0x90);
  EXPECT_EQ(dos::PrinterStatus(printer_), 0x90);
  dos::SetFixedPrinterStatus({});
  EXPECT_EQ(dos::PrinterStatus(printer_), dos::kPrinterReady);  // the LPT1 file, made now
  EXPECT_TRUE(fs::exists(dir_ / "LPT1"));
}

}  // namespace
