// Write-behind: starting a file range's way to the disk on a thread of its
// own. Queueing the writes of a long run of changes can keep the kernel busy
// for a while (a quarter of a second for a few hundred megabytes), and the
// caller goes on meanwhile; the disk then works while the program does, and
// the commit that follows waits less, as several files' commits overlap. Only
// a hint: it reports nothing, a request that finds the thread busy with
// several others is dropped, and Commit is what makes the data safe.
#pragma once

#include <cstdint>

#include "platform/dos_files.h"

namespace dos {

// Starts putting what has been written to bytes of the file at offset on
// disk (bytes 0: up to its end). The thread works on a handle of its own, so
// the caller may close its handle at once.
void StartCommitBehind(Handle handle, int64_t offset, int64_t bytes);

// Closes the handle on the thread. The last close of a file whose name is
// gone frees its blocks, which takes a while for a large one (16 ms for
// 40 MB here). The handle must not be used again; nothing is reported.
void CloseBehind(Handle handle);

// Waits until the thread has started every request handed to it. (A child
// of fork whose parent had the thread does all of it in line.)
void AwaitCommitBehind();

}  // namespace dos
