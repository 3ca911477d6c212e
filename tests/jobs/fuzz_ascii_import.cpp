// Fuzz target: any bytes as an ASCII file imported into a list. Every line
// either becomes a record with its five keys or stops the import as not in
// the format; nothing may crash, hang or read outside a buffer, and the list
// stays whole (the integrity check runs on it now and then).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/data_file.h"
#include "engine/engine_state.h"
#include "jobs/ascii_import.h"
#include "jobs/list_check.h"
#include "platform/text_file.h"
#include "platform/virtual_console.h"
#include "shell/session_state.h"
#include "shell/startup.h"
#include "store/list_files.h"

namespace {

struct Scratch {
  std::string dir;
  con::VirtualConsole console;
  std::unique_ptr<shell::SessionState> session;
  int runs = 0;
};

Scratch& Fresh() {
  static Scratch s = [] {
    Scratch made;
    made.dir = std::filesystem::temp_directory_path().string() + "/import-fuzz-" +
               std::to_string(::getpid());
    std::filesystem::remove_all(made.dir);
    std::filesystem::create_directories(made.dir);
    std::filesystem::current_path(made.dir);
    return made;
  }();
  return s;
}

void OpenNewList(Scratch& s) {
  std::filesystem::remove_all(s.dir + "/POSTROLL");
  for (const char* f : {"NAMEFILE.DTA", "NAMEFILE.INX", "Postroll.def", "NAMEFILE.OPN"}) {
    std::filesystem::remove(s.dir + "/" + f);
  }
  s.session = std::make_unique<shell::SessionState>();
  engine::EngineStartUp();
  shell::StartUp(s.console, *s.session);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Scratch& s = Fresh();
  if (!s.session || engine::LiveRecs(s.session->store.list.data) > 2000) {
    if (s.session) store::CloseListFiles(s.session->store.list);
    OpenNewList(s);
  }
  if (std::FILE* f = std::fopen("INPUT.ASC", "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  textfile::TextReader file;
  if (file.Open("INPUT.ASC") != 0) return 0;
  output::ImportRecords(file, s.session->store, s.session->record, "19910305", [](int32_t) {});
  file.Close();
  store::FlushListFiles(s.session->store.list);
  if (++s.runs % 256 == 0) {
    std::vector<std::string> faults = toolcheck::CheckDirectory(s.dir);
    if (!faults.empty()) {
      std::fprintf(stderr, "import left a fault: %s\n", faults.front().c_str());
      std::abort();
    }
  }
  return 0;
}
