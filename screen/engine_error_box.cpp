// The engine error box, drawn in whole-screen coordinates so that no write
// lands in a window's last cell and scrolls it.
#include "screen/engine_error_box.h"

#include <string>

namespace screen {
namespace {

constexpr std::string_view kLogWritten = "See VACCESS.ERR for more information";
constexpr std::string_view kLogFailed = "Could not create error file VACCESS.ERR";
constexpr std::string_view kBoxTitle = "Vesta Access Error";
constexpr uint8_t kBoxAttr = 0x0F;  // white on black

void PutAt(con::Console& con, int col, int row, std::string_view text) {
  con.GotoXY(col, row);
  con.Write(text);
}

// The double-lined box over columns 5-75, rows 18-23.
void DrawErrorBox(con::Console& con, std::string_view text, bool logged) {
  con.SetTextAttr(kBoxAttr);
  con.Window(5, 18, 75, 23);
  con.ClrScr();
  con.Window(1, 1, con::kScreenCols, con::kScreenRows);
  const std::string horizontal(69, '\xCD');
  PutAt(con, 5, 18, "\xC9" + horizontal + "\xBB");
  for (int row = 19; row <= 22; ++row) {
    PutAt(con, 5, row, "\xBA");
    PutAt(con, 75, row, "\xBA");
  }
  PutAt(con, 5, 23, "\xC8" + horizontal + "\xBC");
  const int title_width = static_cast<int>(kBoxTitle.size()) + 2;
  PutAt(con, 39 - title_width / 2, 18, " " + std::string(kBoxTitle) + " ");

  // The inside, columns 7-73 and rows 19-22; a long message wraps within it.
  con.Window(7, 19, 73, 22);
  PutAt(con, 2, 2, text);
  const std::string_view log_line = logged ? kLogWritten : kLogFailed;
  PutAt(con, 39 - static_cast<int>(log_line.size()) / 2 - 6, 4, log_line);
  con.Refresh();
}

}  // namespace

void ShowEngineErrorBox(con::Console& con, std::string_view text, bool logged) {
  con.Sound(220);
  con.Delay(200);
  con.NoSound();
  DrawErrorBox(con, text, logged);
  con.ReadKey();
  con.Window(1, 1, con::kScreenCols, con::kScreenRows);
  con.GotoXY(1, 24);
  con.SetTextAttr(con.TextAttr() & ~0x08);
  con.ClrEol();
  con.Refresh();
}

}  // namespace screen
