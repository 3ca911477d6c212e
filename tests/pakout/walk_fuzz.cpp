// Fuzz target: any bytes as an archive, walked and extracted into files in
// memory, with every method and a password for encrypted members ("fuzz");
// then listed (as JSON, whose brackets must close), tested and piped, which
// may write nothing. Nothing may crash, hang or read out of bounds, no file
// may be made outside the current directory, and nothing may be made
// through the symbolic links LINK and SUB/LINK.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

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
  // The other actions write no file.
  const size_t kept = files.files().size();
  const size_t made = files.directories().size();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-l", "--json", "T.ZIP"}, std::vector<std::string>{"-t", "T.ZIP"},
        std::vector<std::string>{"-p", "T.ZIP", "*"}}) {
    pakout::CapturedMessages out, errors;
    pakout::RunPakOut(args, files, out, errors,
                      [](const std::string&) { return std::optional<std::string>("fuzz"); });
    if (args[0] == "-l") {
      const std::string& json = out.text();
      if (json.empty() || json.rfind("}\r\n") != json.size() - 3) std::abort();
    }
    if (files.files().size() != kept || files.directories().size() != made) std::abort();
  }
  return 0;
}
