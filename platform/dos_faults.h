// Fault injection for tests: makes a chosen call of a file service fail with a
// chosen DOS code, so that error paths can be driven without a broken disk.
#pragma once

#include <cstdint>

namespace dos {

enum class FileOp { kCreate, kOpen, kRead, kWrite, kSeek, kClose, kCommit, kErase, kMakeDir };

// The skip-th next call of op (0 = the very next) fails with code, once.
void InjectFault(FileOp op, uint16_t code, int skip = 0);
void ClearFaults();

// Used by the file services: the code to fail with, or 0.
uint16_t TakeFault(FileOp op);

}  // namespace dos
