// The spooler through libcups: the destination is looked up first, so that a
// queue that does not exist is named as such rather than as a failed job.
#include "platform/print_queue.h"

#include <cups/cups.h>

#include <string>

namespace platform {

namespace {

// The destination, or nothing with the reason in message (and whether the
// reason is that the spooler cannot be reached at all).
cups_dest_t* FindDestination(const std::string& name, std::string* message,
                             bool* unreachable = nullptr) {
  cups_dest_t* dest =
      cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(), nullptr);
  if (dest) return dest;
  // libcups answers "not found" also when it cannot reach the spooler at all.
  http_t* http =
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
  if (unreachable) *unreachable = !http;
  if (!http) {
    *message = std::string("the print spooler at ") + cupsServer() + " cannot be reached";
  } else if (name.empty()) {
    *message = "there is no default print queue; name one";
  } else {
    *message = "there is no print queue '" + name + "'";
  }
  if (http) httpClose(http);
  return nullptr;
}

}  // namespace

bool QueueAvailable(std::string_view queue, std::string* message, bool* unreachable) {
  std::string why;
  if (unreachable) *unreachable = false;
  cups_dest_t* dest = FindDestination(std::string(queue), &why, unreachable);
  if (message) *message = why;
  if (!dest) return false;
  cupsFreeDests(1, dest);
  return true;
}

PrintJob PrintFile(const std::string& path, std::string_view queue, std::string_view title) {
  PrintJob job;
  cups_dest_t* dest = FindDestination(std::string(queue), &job.message);
  if (!dest) return job;
  job.queue = dest->name;
  std::string title_text(title);
  int id =
      cupsPrintFile(dest->name, path.c_str(), title_text.c_str(), dest->num_options, dest->options);
  cupsFreeDests(1, dest);
  if (id <= 0) {
    job.message = "print queue '" + job.queue + "' refused the job: " + cupsLastErrorString();
    return job;
  }
  job.sent = true;
  job.job_id = id;
  return job;
}

std::vector<std::string> PrintQueues() {
  std::vector<std::string> names;
  cups_dest_t* dests = nullptr;
  int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  for (int i = 0; i < count; ++i) {
    if (dests[i].instance) continue;
    if (dests[i].is_default) {
      names.insert(names.begin(), dests[i].name);
    } else {
      names.push_back(dests[i].name);
    }
  }
  cupsFreeDests(count, dests);
  return names;
}

}  // namespace platform
