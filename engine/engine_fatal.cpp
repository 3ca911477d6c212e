// EngineFatal: the VACCESS.ERR log (CR LF lines, numbers without padding),
// the installed handler, and the end of the program.
#include "engine/engine_fatal.h"

#include <string>
#include <utility>

#include "engine/engine_state.h"
#include "platform/dos_clock.h"
#include "platform/dos_files.h"
#include "platform/fresh_file.h"
#include "platform/process_exit.h"

namespace engine {
namespace {

constexpr std::string_view kLogName = "VACCESS.ERR";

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

// Creates the log anew (a link at its name is removed, never followed);
// true only when all of it reached the file.
bool WriteLog(const std::string& text) {
  dos::Handle handle;
  if (dos::CreateAnew(kLogName, handle) != dos::kOk) return false;
  size_t done = 0;
  bool written =
      dos::Write(handle, text.data(), text.size(), done) == dos::kOk && done == text.size();
  if (dos::Close(handle) != dos::kOk) written = false;
  return written;
}

}  // namespace

void SetFatalHandler(FatalHandler handler) {
  Engine().fatal_handler = std::move(handler);
}

[[noreturn]] void EngineFatal(std::string_view file_name, int32_t record) {
  EngineState& e = Engine();
  // Entries waiting in the key buffer and records in the record tail are
  // lost as the changed pages are; a handler that returns to the program
  // leaves no entry of a block it may drop behind.
  if (e.buffers) {
    EmptyKeyBuffer(e.buffers->Keys);
    ForgetTail();
  }
  std::string message;
  if (std::string_view text = ErrorText(e.error); !text.empty()) message = ": " + std::string(text);
  const bool logged = WriteLog(LogText(file_name, record, message));
  const std::string text = std::to_string(e.error) + message;
  if (e.fatal_handler) e.fatal_handler(FatalReport{e.error, text, file_name, record, logged});
  platform::ExitProgram(kEngineFatalExitCode);
}

}  // namespace engine
