// POSTROLL's error box for a fatal engine stop: the box over rows 18-23 with
// the error and where the log went, the tone, the key it waits for, and the
// box that says the log could not be written.
#include "screen/engine_error_box.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/dos_clock.h"
#include "platform/process_exit.h"
#include "platform/virtual_console.h"

namespace {

class EngineErrorBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("error-box-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    dos::DateTime t;
    t.year = 1992;
    t.month = 3;
    t.day = 7;
    dos::SetFixedClock(t);
    engine::SetFatalHandler([this](const engine::FatalReport& report) {
      screen::ShowEngineErrorBox(console_, report.text, report.logged);
    });
    engine::EngineStartUp();
  }
  void TearDown() override {
    engine::SetFatalHandler({});
    dos::SetFixedClock(std::nullopt);
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

  // Inside the death test's child: the key the box waits for, and rows 18-24
  // with the attributes and tones in SCREEN.TXT when the program ends.
  void PrepareFatal() {
    console_.PushKey(' ');
    platform::AtProgramExit([this] {
      std::ofstream out("SCREEN.TXT", std::ios::binary);
      for (int row = 18; row <= 24; ++row) out << console_.RowText(row) << '\n';
      out << "attr " << static_cast<int>(console_.AttrAt(8, 20)) << ' '
          << static_cast<int>(console_.TextAttr()) << '\n';
      out << "tones";
      for (const auto& tone : console_.Tones()) out << ' ' << tone.hz << '/' << tone.duration_ms;
      out << '\n';
    });
  }

  // A data file made with records of 54 bytes, opened as one of 40: 1003.
  void OpenWithTheWrongSize() {
    engine::RecordFile file;
    engine::MakeFile(file, "T.DAT", 54);
    engine::CloseFile(file);
    engine::OpenFile(file, "T.DAT", 40);
  }

  std::vector<std::string> ScreenLines() const {
    std::ifstream in("SCREEN.TXT", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  con::VirtualConsole console_;
  std::filesystem::path dir_, old_;
};

TEST_F(EngineErrorBoxTest, DrawsTheErrorBoxAndWaitsForAKey) {
  console_.SetTextAttr(0x1E);
  EXPECT_EXIT(
      {
        PrepareFatal();
        OpenWithTheWrongSize();
      },
      ::testing::ExitedWithCode(engine::kEngineFatalExitCode), "");
  const auto screen = ScreenLines();
  ASSERT_EQ(screen.size(), 9u);
  const std::string blank4(4, ' '), blank5(5, ' ');
  EXPECT_EQ(screen[0], blank4 + "\xC9" + std::string(23, '\xCD') + " Vesta Access Error " +
                           std::string(26, '\xCD') + "\xBB" + blank5);
  EXPECT_EQ(screen[1], blank4 + "\xBA" + std::string(69, ' ') + "\xBA" + blank5);
  EXPECT_EQ(screen[2], blank4 + "\xBA" + "  1003: Data File created with different record size" +
                           std::string(17, ' ') + "\xBA" + blank5);
  EXPECT_EQ(screen[4].substr(20, 36), "See VACCESS.ERR for more information");
  EXPECT_EQ(screen[5], blank4 + "\xC8" + std::string(69, '\xCD') + "\xBC" + blank5);
  EXPECT_EQ(screen[6], std::string(80, ' '));  // row 24 cleared to its end
  EXPECT_EQ(screen[7], "attr 15 7");           // white on black; then normal intensity
  EXPECT_EQ(screen[8], "tones 220/200");
}

TEST_F(EngineErrorBoxTest, WithoutALogTheBoxSaysSo) {
  std::filesystem::create_directory("VACCESS.ERR");  // cannot be created as a file
  EXPECT_EXIT(
      {
        PrepareFatal();
        OpenWithTheWrongSize();
      },
      ::testing::ExitedWithCode(engine::kEngineFatalExitCode), "");
  const auto screen = ScreenLines();
  ASSERT_GE(screen.size(), 5u);
  EXPECT_EQ(screen[4].substr(19, 39), "Could not create error file VACCESS.ERR");
}

}  // namespace
