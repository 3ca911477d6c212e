// Fuzz target: any bytes as an archive, walked and extracted into files in
// memory. Nothing may crash, hang or read out of bounds, and no file may be
// made outside the current directory.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pakout/member_name.h"
#include "tests/pakout/run_pakout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pakout_test::MemoryFiles files;
  files.keep_data = false;
  files.AddDirectory("SUB");
  pakout_test::RunOnArchive(files, pakout_test::Bytes(data, data + size));
  for (const auto& [name, file] : files.files()) {
    if (pakout::LeavesCurrentDirectory(name)) std::abort();
  }
  for (const std::string& name : files.directories()) {
    if (pakout::LeavesCurrentDirectory(name)) std::abort();
  }
  return 0;
}
