// Fuzz target: any bytes as an archive, walked and extracted into files in
// memory, with every method and a password for encrypted members ("fuzz").
// Nothing may crash, hang or read out of bounds, no file may be made outside
// the current directory, and nothing may be made through the symbolic links
// LINK and SUB/LINK.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pakout/member_name.h"
#include "tests/pakout/run_pakout.h"

namespace {

bool Unsafe(const std::string& name) {
  return pakout::LeavesCurrentDirectory(name) || name.rfind("LINK/", 0) == 0 ||
         name.rfind("SUB/LINK/", 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pakout_test::MemoryFiles files;
  files.keep_data = false;
  files.AddDirectory("SUB");
  files.AddLink("LINK");
  files.AddLink("SUB/LINK");
  files.Put("T.ZIP", pakout_test::Bytes(data, data + size));
  pakout::CapturedMessages screen;
  pakout::RunPakOut({"T.ZIP"}, files, screen,
                    [](const std::string&) { return std::optional<std::string>("fuzz"); });
  for (const auto& [name, file] : files.files()) {
    if (Unsafe(name)) std::abort();
  }
  for (const std::string& name : files.directories()) {
    if (Unsafe(name)) std::abort();
  }
  return 0;
}
