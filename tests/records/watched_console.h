// A virtual console that remembers what the screen showed at each pause and
// each key read, so that a journey can check a message that the next screen
// draws over, and a key script written as text with extended keys inside.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_state.h"
#include "platform/virtual_console.h"
#include "tests/support/journey.h"

namespace watched {

class WatchedConsole : public con::VirtualConsole {
 public:
  struct Pause {
    int ms;
    std::string key_bar_row;  // screen row 21 as CP437 bytes
  };

  void Delay(int ms) override {
    pauses.push_back({ms, RowText(21)});
    VirtualConsole::Delay(ms);
  }
  int ReadKey() override {
    std::string screen;
    for (int row = 1; row <= con::kScreenRows; ++row) screen += RowText(row) + "\n";
    screens.push_back(std::move(screen));
    return VirtualConsole::ReadKey();
  }

  // Whether some pause showed text on the key-bar row at column col.
  bool Paused(std::string_view text, int col, int ms = 700) const {
    for (const Pause& p : pauses) {
      if (p.ms == ms && p.key_bar_row.compare(col - 1, text.size(), text) == 0) return true;
    }
    return false;
  }
  // Whether some key was read while the screen showed text anywhere.
  bool Showed(std::string_view text) const {
    for (const std::string& s : screens) {
      if (s.find(text) != std::string::npos) return true;
    }
    return false;
  }

  // Whether some key was read while the screen showed text at row, col.
  bool ShowedAt(int row, int col, std::string_view text) const {
    size_t at = static_cast<size_t>((row - 1) * (con::kScreenCols + 1) + col - 1);
    for (const std::string& s : screens) {
      if (s.compare(at, text.size(), text) == 0) return true;
    }
    return false;
  }

  std::vector<Pause> pauses;
  std::vector<std::string> screens;
};

// Key scripts as text: "\x01" followed by a scan code is that extended key.
inline const std::string kShiftTab = "\x01\x0F";
inline const std::string kF1 = "\x01\x3B";
inline const std::string kF2 = "\x01\x3C";
inline const std::string kF3 = "\x01\x3D";
inline const std::string kF4 = "\x01\x3E";
inline const std::string kF5 = "\x01\x3F";
inline const std::string kF6 = "\x01\x40";
inline const std::string kF7 = "\x01\x41";
inline const std::string kF8 = "\x01\x42";
inline const std::string kF9 = "\x01\x43";
inline const std::string kF10 = "\x01\x44";
inline const std::string kPgUp = "\x01\x49";
inline const std::string kPgDn = "\x01\x51";
inline const std::string kUp = "\x01\x48";
inline const std::string kEsc = "\x1B";
inline const std::string kEnter = "\r";
inline const std::string kTab = "\t";

inline void PushScript(con::VirtualConsole& console, std::string_view script) {
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] == '\x01' && i + 1 < script.size()) {
      console.PushExtended(static_cast<unsigned char>(script[++i]));
    } else {
      console.PushKey(static_cast<unsigned char>(script[i]));
    }
  }
}

inline std::string Tabs(int n) {
  return std::string(static_cast<size_t>(n), '\t');
}

// The journey fixture on a watched console.
class WatchedJourney : public journey::JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    auto watched = std::make_unique<WatchedConsole>();
    watched_ = watched.get();
    console_ = std::move(watched);
    engine::EngineStartUp();
  }

  // Runs the main menu over the script until the script is used up, so that
  // the screen is left as the program showed it when it wanted more input.
  void Run(std::string_view script) {
    PushScript(*console_, script);
    RunMenu();
  }

  WatchedConsole* watched_ = nullptr;
};

}  // namespace watched
