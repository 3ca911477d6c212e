// Print jobs through the print spooler (CUPS): a file sent to the default
// destination or to a named queue, as the user's CUPS client settings find
// it (CUPS_SERVER, ~/.cups/client.conf, lpoptions).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct PrintJob {
  bool sent = false;
  int job_id = 0;
  std::string queue;    // the queue the job went to
  std::string message;  // why it was not sent
};

// Sends the file (a host path) as one job titled title; an empty queue means
// the default destination. A queue the spooler does not know, a spooler that
// cannot be reached or a queue that refuses the job leaves sent false.
PrintJob PrintFile(const std::string& path, std::string_view queue, std::string_view title);

// Whether the spooler knows the queue (empty: has a default destination);
// when not, why in message, and in unreachable whether the spooler itself
// could not be reached (a queue that may well be there once it can).
bool QueueAvailable(std::string_view queue, std::string* message, bool* unreachable = nullptr);

// The queues the spooler offers, the default one first.
std::vector<std::string> PrintQueues();

}  // namespace platform
