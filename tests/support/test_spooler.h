// A print spooler of the test's own: cupsd in the foreground from a
// temporary directory, listening on 127.0.0.1 at a free port only, with no
// browsing, and one raw queue whose device is a file in that directory.
// The spooler is stopped when the object goes, and by the kernel when the
// test process dies any other way.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace spooler {

class TestSpooler {
 public:
  static constexpr const char* kQueue = "labelq";

  TestSpooler() = default;
  ~TestSpooler() { Stop(); }
  TestSpooler(const TestSpooler&) = delete;
  TestSpooler& operator=(const TestSpooler&) = delete;

  // Starts cupsd and waits until it answers; false with why.
  bool Start(std::string* why);
  void Stop();

  // "127.0.0.1:PORT", for CUPS_SERVER.
  std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }
  // The file that the queue's device writes.
  std::filesystem::path Output() const { return dir_ / "queue-output"; }
  // The bytes in the device file once they stop growing, within seconds.
  std::string WaitForOutput(size_t expected_size, int seconds) const;
  std::string Log() const;

 private:
  std::filesystem::path dir_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace spooler
