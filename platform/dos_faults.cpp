// Pending injected faults, one list for the whole program (tests only set them).
#include "platform/dos_faults.h"

#include <vector>

namespace dos {
namespace {

struct PendingFault {
  FileOp op;
  uint16_t code;
  int skip;
};

std::vector<PendingFault>& Pending() {
  static std::vector<PendingFault> pending;
  return pending;
}

}  // namespace

void InjectFault(FileOp op, uint16_t code, int skip) {
  Pending().push_back({op, code, skip});
}

void ClearFaults() {
  Pending().clear();
}

uint16_t TakeFault(FileOp op) {
  auto& pending = Pending();
  for (auto it = pending.begin(); it != pending.end(); ++it) {
    if (it->op != op) continue;
    if (it->skip > 0) {
      --it->skip;
      return 0;
    }
    uint16_t code = it->code;
    pending.erase(it);
    return code;
  }
  return 0;
}

}  // namespace dos
