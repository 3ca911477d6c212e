// Running PAKOUT on an archive held in memory, for the tests: the archive is
// put into the files as T.ZIP and the program runs with that argument.
#pragma once

#include <string>

#include "pakout/message_out.h"
#include "pakout/pakout_run.h"
#include "tests/pakout/memory_files.h"
#include "tests/pakout/reference_decoders.h"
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

// The CRC-32 of what the step-by-step decoder makes of a member's data: the
// header's CRC for a member that decodes as it should.
inline uint32_t ReferenceCrc(uint16_t method, uint16_t flags, const Bytes& data, uint32_t size) {
  ReferenceResult r;
  if (method == 1) {
    r = ReferenceUnshrink(data, size);
  } else if (method >= 2 && method <= 5) {
    r = ReferenceExpand(data, size, method - 1);
  } else if (method == 6) {
    r = ReferenceExplode(data, size, flags);
  } else {
    r.output = data;
  }
  if (r.output.size() > size) r.output.resize(size);
  return Crc32(r.output);
}

// The bytes a one-member archive of the given method extracts to, with the
// line the member got and the exit code. The header's CRC-32 is that of the
// step-by-step decoder's output.
struct Decoded {
  Bytes output;
  std::string screen;
  int exit_code = 0;
};

inline Decoded DecodeMember(uint16_t method, uint16_t flags, const Bytes& data,
                            uint32_t uncompressed_size) {
  MemoryFiles files;
  ZipMember member = CodedMember("OUT", method, flags, data, uncompressed_size);
  member.crc = ReferenceCrc(method, flags, data, uncompressed_size);
  RunResult r = RunOnArchive(files, BuildZip({member}));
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
