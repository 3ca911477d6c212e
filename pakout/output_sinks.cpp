// The sinks take every byte at once.
#include "pakout/output_sinks.h"

#include <string_view>

namespace pakout {

uint16_t OutputSinks::Write(dos::Handle handle, const void* buffer, size_t count, size_t& done) {
  if (!IsSink(handle)) return base_.Write(handle, buffer, count, done);
  if (handle == kPipeOutput && pipe_ != nullptr) {
    pipe_->Write(std::string_view(static_cast<const char*>(buffer), count));
  }
  done = count;
  return dos::kOk;
}

}  // namespace pakout
