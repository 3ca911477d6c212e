// A small program on the terminal console, driven in tmux by
// terminal_probe_test.sh: it draws a double-line box and CP437 characters,
// then logs each key and each change of the mouse buttons it reads.
//
// Usage: terminal_probe LOG. The log gets "ready pid=P video=V mouse=M" once the
// first screen is drawn, then "key XX" or "key 00 SS" per key and
// "mouse B X Y" (driver units) per button change; "hangup N" from the
// hang-up handler. Keys: q ends the program (exit 0), t sounds a 200 ms
// tone, c a 1 ms click, k aborts (a crash).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/process_exit.h"
#include "platform/terminal_console.h"

namespace {

void Log(std::FILE* log, const std::string& line) {
  std::fputs((line + "\n").c_str(), log);
  std::fflush(log);
}

std::string Hex(int byte) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

void DrawScreen(con::Console& c) {
  c.SetTextAttr(0x07);
  c.ClrScr();
  c.SetTextAttr(0x0C);
  c.GotoXY(1, 1);
  c.Write("\xC9" + std::string(38, '\xCD') + "\xBB");
  for (int row = 2; row <= 4; ++row) {
    c.GotoXY(1, row);
    c.Write("\xBA" + std::string(38, ' ') + "\xBA");
  }
  c.GotoXY(1, 5);
  c.Write("\xC8" + std::string(38, '\xCD') + "\xBC");
  c.SetTextAttr(0x0E);
  c.GotoXY(3, 2);
  c.Write("PROBE caf\x82 \x81 \xA4 \xF9 \xB0\xB1\xB2 \xC4\xB3");
  c.SetTextAttr(0x70);
  c.GotoXY(3, 3);
  c.Write(" value ");
  c.SetTextAttr(0xF4);
  c.Write(" attention ");
  c.SetTextAttr(0x07);
  c.GotoXY(1, 25);
  c.Write("bottom row");
  c.GotoXY(1, 7);
}

void ShowLast(con::Console& c, const std::string& what) {
  c.SetTextAttr(0x0F);
  c.GotoXY(1, 7);
  c.ClrEol();
  c.Write("last: " + what);
  c.Refresh();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: terminal_probe LOG\n");
    return 2;
  }
  std::FILE* log = std::fopen(argv[1], "w");
  if (log == nullptr) {
    std::perror(argv[1]);
    return 2;
  }
  std::string error;
  auto console = con::TerminalConsole::Open(&error);
  if (!console) {
    std::fprintf(stderr, "terminal_probe: %s\n", error.c_str());
    return 2;
  }
  console->SetHangupHandler([log](int signo) { Log(log, "hangup " + std::to_string(signo)); });
  DrawScreen(*console);
  console->Refresh();
  Log(log, "ready pid=" + std::to_string(getpid()) +
               " video=" + std::to_string(console->VideoMode()) +
               " mouse=" + Hex(console->MouseReset() & 0xFF));

  int buttons = 0;
  for (;;) {
    // Wait as the screens do: poll the mouse until a key is waiting.
    while (!console->KeyPressed()) {
      con::MouseReading m = console->MouseRead();
      if (m.buttons != buttons) {
        buttons = m.buttons;
        std::string line = "mouse " + std::to_string(m.buttons) + " " + std::to_string(m.x) + " " +
                           std::to_string(m.y);
        Log(log, line);
        ShowLast(*console, line);
      }
    }
    int key = console->ReadKey();
    std::string line = "key " + Hex(key);
    if (key == 0) line += " " + Hex(console->ReadKey());
    Log(log, line);
    ShowLast(*console, line);
    if (key == 'q') {
      std::fclose(log);
      platform::ExitProgram(0);
    } else if (key == 'k') {
      std::abort();
    } else if (key == 't') {
      console->Sound(220);
      console->Delay(200);
      console->NoSound();
    } else if (key == 'c') {
      console->Sound(440);
      console->Delay(1);
      console->NoSound();
    }
  }
}
