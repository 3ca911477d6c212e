// The host's available memory, from the kernel's own estimate.
#include "platform/host_memory.h"

#include <sys/sysinfo.h>

#include <cstdio>
#include <cstring>

namespace platform {

// Takes the MemAvailable figure from /proc/meminfo, given in KiB, so 2048 there becomes 2097152
// bytes; without it, sysinfo's free memory is used, and 0 means neither source answered.
uint64_t AvailableMemory() {
  if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    unsigned long long kib = 0;
    bool found = false;
    while (std::fgets(line, sizeof line, f)) {
      if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
        found = true;
        break;
      }
    }
    std::fclose(f);
    if (found) return static_cast<uint64_t>(kib) * 1024;
  }
  struct sysinfo info;
  // freeram is counted in units of mem_unit bytes.
  if (::sysinfo(&info) == 0) return static_cast<uint64_t>(info.freeram) * info.mem_unit;
  return 0;
}

}  // namespace platform
