// tmux driven through the shell; every server name is unique to the process.
#include "tests/support/tmux_session.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace journey {
namespace {

// Wraps s in single quotes so a shell takes it as one word. A quote inside closes the string, adds
// an escaped quote and opens it again: it's becomes 'it'\''s'. Nested command lines need one call
// per shell that will read them.
std::string Quote(std::string_view s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

// Collects standard output until the command closes it, then waits for the command in pclose. The
// exit status is dropped, so a command that fails without output gives the same empty string as
// one that could not start.
std::string Run(const std::string& command) {
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    ::pclose(p);
  }
  return out;
}

// First line only; a missing file reads as empty, which WaitForExit takes as "not ended yet".
std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path);
  std::string s;
  std::getline(in, s);
  return s;
}

}  // namespace

bool TmuxSession::Available() {
  return std::system("tmux -V >/dev/null 2>&1") == 0;
}

TmuxSession::TmuxSession(const std::string& dir, const std::string& command,
                         const std::string& term) {
  static std::atomic<int> counter{0};
  // The process id keeps parallel test processes apart, the counter keeps sessions within one
  // process apart: process 4711 gets postroll-test-4711-0, then -1.
  server_ = "postroll-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  rc_file_ = "/tmp/" + server_ + ".rc";
  pid_file_ = "/tmp/" + server_ + ".pid";
  // A file left by an earlier process with the same id would make WaitForExit answer at once with
  // the wrong code.
  std::remove(rc_file_.c_str());
  // The exec keeps the process id that echo $$ wrote, so the pid file names the shell that runs
  // command and later writes its exit code. The sleep keeps the pane open for 60 s after the
  // program ends, so its last screen can still be read.
  std::string inner = "cd " + Quote(dir) + " && echo $$ > " + pid_file_ + " && TERM=" + term +
                      " exec sh -c " + Quote(command + "; echo $? > " + rc_file_ + "; sleep 60");
  Tmux("new-session -d -x 80 -y 25 " + Quote(inner));
}

TmuxSession::~TmuxSession() {
  // Stays 0 when the pid file cannot be read, and the wait below is then skipped. The id is read
  // before the server is killed; signal 0 only asks whether the process still exists.
  pid_t shell = 0;
  std::ifstream(pid_file_) >> shell;
  Tmux("kill-server");
  // The pane's shell may still write its exit code as it goes: the files
  // are removed once it is gone (2 s at most).
  for (int i = 0; i < 200 && shell > 0 && ::kill(shell, 0) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::remove(rc_file_.c_str());
  std::remove(pid_file_.c_str());
}

std::string TmuxSession::Tmux(const std::string& args) {
  return Run("tmux -L " + server_ + " " + args + " 2>/dev/null");
}

// Unquoted on purpose: the shell splits names at blanks, so "Escape F1" presses two keys.
void TmuxSession::Keys(std::string_view names) {
  Tmux("send-keys " + std::string(names));
}

// The text travels through a file and a named tmux buffer, so no shell ever parses it. Tmux()
// returns only when its command is done, which is why the file can be removed straight after.
void TmuxSession::Paste(std::string_view text) {
  const std::string file = "/tmp/" + server_ + ".paste";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  Tmux("load-buffer -b paste " + Quote(file));
  Tmux("paste-buffer -p -d -b paste");
  std::remove(file.c_str());
}

// With -l tmux looks up no key names: "Enter" is typed as five letters.
void TmuxSession::Text(std::string_view literal) {
  Tmux("send-keys -l " + Quote(literal));
}

std::string TmuxSession::Screen() {
  return Tmux("capture-pane -p");
}

void TmuxSession::LogOutput(const std::string& path) {
  // Quoted twice because two shells read it: the one under popen and the one tmux starts for cat.
  // Call it once per session, as -o makes a second call close the running pipe.
  Tmux("pipe-pane -o " + Quote("cat >> " + Quote(path)));
}

bool TmuxSession::WaitFor(std::string_view text, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    // Rows are separated by newlines here, so text that runs over a row's end is not found.
    if (Screen().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

int TmuxSession::WaitForExit(std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    std::string rc = ReadSmallFile(rc_file_);
    // The redirection creates the file before echo fills it, so an empty file means the code is
    // still to come.
    if (!rc.empty()) return std::stoi(rc);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

bool TmuxSession::ProgramRunning() {
  std::string out = Tmux("list-panes -F '#{pane_current_command}'");
  // Looks at the pane's foreground command, which is sleep once the program has ended; a killed
  // server gives no output and so false.
  return out.find("postroll") != std::string::npos;
}

void TmuxSession::CloseTerminal() {
  Tmux("kill-server");
}

}  // namespace journey

namespace journey {

std::vector<int> ProcessesIn(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The cwd links in /proc hold resolved paths, so dir must be resolved too before the two can
  // compare equal.
  fs::path want = fs::canonical(dir, ec);
  std::vector<int> pids;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    int pid = std::stoi(name);
    // The test process may itself stand in dir and would keep WaitForNoProcessIn waiting until its
    // timeout.
    if (pid == ::getpid()) continue;
    std::error_code e2;
    fs::path cwd = fs::read_symlink(entry.path() / "cwd", e2);
    // A link that cannot be read, because the process has just ended or belongs to another user,
    // is passed over without an error.
    if (!e2 && cwd == want) pids.push_back(pid);
  }
  return pids;
}

bool WaitForNoProcessIn(const std::string& dir, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (ProcessesIn(dir).empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace journey
