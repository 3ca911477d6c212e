// The exit handlers, kept in registration order and run in reverse.
#include "platform/process_exit.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {
std::vector<std::function<void()>>& Handlers() {
  static std::vector<std::function<void()>> handlers;
  return handlers;
}
}  // namespace

void AtProgramExit(std::function<void()> handler) {
  Handlers().push_back(std::move(handler));
}

void RunExitHandlers() {
  auto& handlers = Handlers();
  while (!handlers.empty()) {
    auto handler = std::move(handlers.back());
    handlers.pop_back();
    handler();
  }
}

[[noreturn]] void ExitProgram(int code) {
  RunExitHandlers();
  std::fflush(nullptr);
  std::exit(code);
}

}  // namespace platform
