// Fuzz target: any bytes as the help file. The viewer must show a topic or
// nothing, never read outside its buffers, and never wait for ever.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/virtual_console.h"
#include "screen/help_viewer.h"
#include "screen/screen_state.h"

namespace {

// One scratch directory for the whole run, made the current directory.
const std::string& ScratchDir() {
  static const std::string dir = [] {
    std::string d = std::filesystem::temp_directory_path().string() + "/help-fuzz-" +
                    std::to_string(::getpid());
    std::filesystem::create_directories(d);
    std::filesystem::current_path(d);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ScratchDir();
  if (std::FILE* f = std::fopen("POSTROLL.HLP", "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  con::VirtualConsole console;
  screen::ScreenState state;
  screen::SetInstalledHelpFile("");
  for (const char* key : {"{101}", "{F01}", "{END}", ""}) {
    console.PushText(" ");
    screen::ShowHelpTopic(console, state, screen::HelpTopicKey(key));
  }
  return 0;
}
