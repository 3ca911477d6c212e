// Running PAKOUT on an archive held in memory, for the tests: the archive is
// put into the files as T.ZIP and the program runs with that argument.
#pragma once

#include <string>

#include "pakout/message_out.h"
#include "pakout/pakout_run.h"
#include "tests/pakout/memory_files.h"
#include "tests/pakout/zip_builder.h"

namespace pakout_test {

struct RunResult {
  int exit_code;
  std::string screen;
};

inline RunResult RunOnArchive(MemoryFiles& files, const Bytes& archive) {
  files.Put("T.ZIP", archive);
  pakout::CapturedMessages screen;
  int code = pakout::RunPakOut({"T.ZIP"}, files, screen);
  return {code, screen.text()};
}

// The bytes a one-member archive of the given method extracts to, with the
// line the member got and the exit code.
struct Decoded {
  Bytes output;
  std::string screen;
  int exit_code = 0;
};

inline Decoded DecodeMember(uint16_t method, uint16_t flags, const Bytes& data,
                            uint32_t uncompressed_size) {
  MemoryFiles files;
  RunResult r =
      RunOnArchive(files, BuildZip({CodedMember("OUT", method, flags, data, uncompressed_size)}));
  Decoded d;
  d.screen = r.screen;
  d.exit_code = r.exit_code;
  if (files.Has("OUT")) d.output = files.Get("OUT").data;
  return d;
}

inline std::string Text(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

}  // namespace pakout_test
