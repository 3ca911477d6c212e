// EngineFatal: the tone, the VACCESS.ERR log (CR LF lines, numbers without
// padding), the error box on the console, one key, and the end of the program.
#include "engine/engine_fatal.h"

#include <string>

#include "engine/engine_state.h"
#include "platform/console.h"
#include "platform/dos_clock.h"
#include "platform/dos_files.h"
#include "platform/process_exit.h"

namespace engine {
namespace {

constexpr std::string_view kLogName = "VACCESS.ERR";
constexpr std::string_view kLogWritten = "See VACCESS.ERR for more information";
constexpr std::string_view kLogFailed = "Could not create error file VACCESS.ERR";
constexpr std::string_view kBoxTitle = "Vesta Access Error";
constexpr uint8_t kBoxAttr = 0x0F;  // white on black

// The log's lines; the record number is shown only with a file name.
std::string LogText(std::string_view file_name, int32_t record, std::string_view message) {
  const EngineState& e = Engine();
  const dos::DateTime now = dos::Now();
  auto line = [](std::string& out, std::string_view text) {
    out += text;
    out += "\r\n";
  };
  std::string log;
  line(log, "Vesta Access Fatal Error generated at  " + std::to_string(now.hour) + ":" +
                std::to_string(now.minute) + ":" + std::to_string(now.second) + " " +
                std::to_string(now.month) + "/" + std::to_string(now.day) + "/" +
                std::to_string(now.year));
  line(log, "");
  line(log, "Error " + std::to_string(e.error) + std::string(message));
  line(log, "");
  if (!file_name.empty()) {
    line(log, "File: " + std::string(file_name));
    line(log, "Record: " + std::to_string(record));
  }
  line(log, "");
  line(log, "Error occured in procedure/function " + std::string(e.trace.Innermost()));
  if (e.trace.Size() >= 3)
    line(log, "As a result from a call to " + std::string(e.trace.Outermost()));
  return log;
}

// Creates the log anew; true only when all of it reached the file.
bool WriteLog(const std::string& text) {
  dos::Handle handle;
  if (dos::Create(kLogName, handle) != dos::kOk) return false;
  size_t done = 0;
  bool written =
      dos::Write(handle, text.data(), text.size(), done) == dos::kOk && done == text.size();
  if (dos::Close(handle) != dos::kOk) written = false;
  return written;
}

void PutAt(con::Console& con, int col, int row, std::string_view text) {
  con.GotoXY(col, row);
  con.Write(text);
}

// The double-lined box over columns 5-75, rows 18-23, drawn in whole-screen
// coordinates so that no write lands in a window's last cell and scrolls it.
void DrawErrorBox(con::Console& con, std::string_view message, bool logged) {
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
  PutAt(con, 2, 2, std::to_string(Engine().error) + std::string(message));
  const std::string_view log_line = logged ? kLogWritten : kLogFailed;
  PutAt(con, 39 - static_cast<int>(log_line.size()) / 2 - 6, 4, log_line);
  con.Refresh();
}

}  // namespace

[[noreturn]] void EngineFatal(std::string_view file_name, int32_t record) {
  EngineState& e = Engine();
  con::Console* con = e.console;
  if (con) {
    con->Sound(220);
    con->Delay(200);
    con->NoSound();
  }
  std::string message;
  if (std::string_view text = ErrorText(e.error); !text.empty()) message = ": " + std::string(text);
  const bool logged = WriteLog(LogText(file_name, record, message));
  if (con) {
    DrawErrorBox(*con, message, logged);
    con->ReadKey();
    con->Window(1, 1, con::kScreenCols, con::kScreenRows);
    con->GotoXY(1, 24);
    con->SetTextAttr(con->TextAttr() & ~0x08);
    con->ClrEol();
    con->Refresh();
  }
  platform::ExitProgram(kEngineFatalExitCode);
}

}  // namespace engine
