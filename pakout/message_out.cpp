// Standard output through the platform layer's DOS write.
#include "pakout/message_out.h"

#include "platform/dos_files.h"

namespace pakout {

namespace {

constexpr dos::Handle kStandardOutput = 1;
constexpr dos::Handle kStandardError = 2;

void WriteAll(dos::Handle handle, std::string_view text) {
  while (!text.empty()) {
    size_t done = 0;
    if (dos::Write(handle, text.data(), text.size(), done) != dos::kOk || done == 0) {
      return;  // a closed or full standard output loses the messages, nothing else
    }
    text.remove_prefix(done);
  }
}

}  // namespace

void StdoutMessages::Write(std::string_view text) {
  WriteAll(kStandardOutput, text);
}

void StderrMessages::Write(std::string_view text) {
  WriteAll(kStandardError, text);
}

}  // namespace pakout
