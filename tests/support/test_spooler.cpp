// The test spooler. The queue is raw (no driver, no conversion); because the
// scheduler runs no program at all for a raw job to a file: device, and so
// writes nothing, the queue names a port monitor of ours that copies the job
// through, which is how the job's bytes reach the device file unchanged.
#include "tests/support/test_spooler.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace spooler {
namespace {

namespace fs = std::filesystem;

// Binding to port 0 lets the kernel pick an unused port, and getsockname reads back which one it
// was. The result is 0 when either call fails. The socket is closed again so that cupsd can listen
// on that number.
int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so sin_port stays 0, which is the request for a port of the kernel's choice.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  ::close(fd);
  return port;
}

// Makes one connection to the loopback address and drops it. A completed connect means that
// something listens there; no request is sent.
bool Answers(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// The stream is a temporary, closed at the end of its statement, so the text is written out before
// the mode is set.
void Put(const fs::path& path, const std::string& text, fs::perms mode) {
  std::ofstream(path) << text;
  fs::permissions(path, mode);
}

// A file that can't be opened reads as an empty string, so callers may poll for one that does not
// exist yet.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

bool TestSpooler::Start(std::string* why) {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array.
  char templ[] = "/tmp/test-spooler-XXXXXX";
  if (!::mkdtemp(templ)) {
    *why = "no temporary directory";
    return false;
  }
  dir_ = templ;
  // cupsd runs the port monitor as its own unprivileged user when it runs as
  // root: that user must reach the directory.
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  // bin is a real directory, since it holds our own monitor beside links to the system's programs.
  for (const char* sub : {"spool", "cache", "state", "log", "tmp", "bin", "bin/monitor"}) {
    fs::create_directories(dir_ / sub);
  }
  // ServerBin below points cupsd at dir_/bin, so its helper programs must be found there. An error
  // from a link is dropped here and would show up only as cupsd failing later.
  for (const char* sub : {"daemon", "backend", "notifier"}) {
    std::error_code ec;
    fs::create_directory_symlink(fs::path("/usr/lib/cups") / sub, dir_ / "bin" / sub, ec);
  }
  constexpr fs::perms kReadable = fs::perms::owner_read | fs::perms::owner_write |
                                  fs::perms::group_read | fs::perms::others_read;
  constexpr fs::perms kRunnable =
      kReadable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  // The script takes its sixth argument as the file to copy, and with none the default "-" makes
  // cat read standard input. exec hands cat's exit status to the caller.
  Put(dir_ / "bin/monitor/copy", "#!/bin/sh\nexec cat \"${6:--}\"\n", kRunnable);

  // Chosen before cupsd.conf is written, because the Listen line carries the number.
  port_ = FreePort();
  std::string d = dir_.string();
  Put(dir_ / "cupsd.conf",
      "Listen 127.0.0.1:" + std::to_string(port_) +
          "\nBrowsing Off\nBrowseLocalProtocols none\nDefaultAuthType None\nWebInterface No\n"
          "LogLevel info\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n",
      kReadable);
  // FileDevice Yes permits the file: device of the queue; the other lines keep cupsd's working
  // files inside dir_.
  Put(dir_ / "cups-files.conf",
      "FileDevice Yes\nServerRoot " + d + "\nServerBin " + d + "/bin\nRequestRoot " + d +
          "/spool\nCacheDir " + d + "/cache\nStateDir " + d + "/state\nTempDir " + d +
          "/tmp\nErrorLog " + d + "/log/error_log\nAccessLog " + d + "/log/access_log\nPageLog " +
          d + "/log/page_log\n",
      kReadable);
  Put(dir_ / "printers.conf",
      std::string("<DefaultPrinter ") + kQueue + ">\nInfo Test labels\nDeviceURI file://" +
          Output().string() +
          "\nPortMonitor copy\nState Idle\nAccepting Yes\nShared No\n</DefaultPrinter>\n",
      fs::perms::owner_read | fs::perms::owner_write);

  std::string conf = d + "/cupsd.conf", files = d + "/cups-files.conf";
  // Taken before the fork, so that the child can tell whether its parent is still the same
  // process.
  pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) {
    *why = "fork failed";
    return false;
  }
  if (pid_ == 0) {
    // The spooler goes when the test does, however the test ends.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the test died before prctl took effect, no signal would come; the changed parent pid
    // shows it, and the child leaves.
    if (::getppid() != parent) ::_exit(1);
    std::string log = d + "/log/cupsd.out";
    std::freopen(log.c_str(), "w", stdout);
    // Opened for appending because stdout has just truncated the same file. Both streams end up in
    // the log that Log() reads first.
    std::freopen(log.c_str(), "a", stderr);
    ::execlp("cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(),
             static_cast<char*>(nullptr));
    ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    // A child that has ended is reaped by this call, so pid_ is cleared at once: Stop must not
    // signal a number that the system may give to another process.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      *why = "cupsd ended at start: " + Log();
      return false;
    }
    if (Answers(port_)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  *why = "cupsd did not answer: " + Log();
  // Comes after the message is built, since Stop deletes the log files that Log() reads.
  Stop();
  return false;
}

// May be called repeatedly: each half checks its own member and resets it, so the destructor does
// nothing after an explicit Stop.
void TestSpooler::Stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    // waitpid gives 0 while cupsd still runs. After five seconds of that SIGKILL follows, and a
    // blocking wait reaps the process.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_ = -1;
  }
  if (!dir_.empty()) {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    dir_.clear();
  }
}

// Size is the only test: the loop ends when the file holds at least expected_size bytes. On a
// timeout the last read is returned, however short, so the caller can compare what did arrive.
std::string TestSpooler::WaitForOutput(size_t expected_size, int seconds) const {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::string bytes;
  while (std::chrono::steady_clock::now() < until) {
    bytes = Read(Output());
    if (bytes.size() >= expected_size) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return bytes;
}

// cupsd's own output comes first, then its error log; a file not yet written adds nothing.
std::string TestSpooler::Log() const {
  return Read(dir_ / "log/cupsd.out") + Read(dir_ / "log/error_log");
}

}  // namespace spooler
