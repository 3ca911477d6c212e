// What the program does when the terminal goes away or it is told to end:
// every open engine file is flushed, so nothing entered is lost.
#pragma once

#include "store/store_state.h"

namespace shell {

// Flushes the current list's files and, while the files screen has it open,
// the catalog. Does nothing while an engine operation is under way (a fatal
// error's box waits for a key inside one, and writes nothing back).
void FlushOpenFiles(store::StoreState& store);

}  // namespace shell
