// Signal handlers that do only what is safe inside a handler: record the
// signal, write to a pipe, write the saved reset bytes, set terminal modes.
#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace con::terminal_signals {
namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGTERM, SIGINT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxSignal = 65;

volatile sig_atomic_t g_pending = 0;
int g_pipe[2] = {-1, -1};
bool g_installed = false;
bool g_hooked[kMaxSignal] = {};
struct sigaction g_previous[kMaxSignal];

// The crash restore's data, filled before it is armed.
char g_reset[512];
size_t g_reset_len = 0;
termios g_saved_modes;
volatile sig_atomic_t g_armed = 0;

void OnEndingSignal(int signo) {
  int saved_errno = errno;
  if (g_pending == 0) g_pending = signo;
  if (g_pipe[1] >= 0) {
    char byte = 1;
    [[maybe_unused]] ssize_t n = write(g_pipe[1], &byte, 1);
  }
  errno = saved_errno;
}

void OnCrashSignal(int signo, siginfo_t* info, void*) {
  if (g_armed) {
    g_armed = 0;
    [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, g_reset, g_reset_len);
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
  }
  // Let the previous handler (the default action, or a sanitizer's report)
  // have the signal: a fault happens again when this handler returns, a
  // signal that was sent is sent again.
  sigaction(signo, &g_previous[signo], nullptr);
  if (info == nullptr || info->si_code <= 0) raise(signo);
}

void Hook(int signo, const struct sigaction& action) {
  if (sigaction(signo, &action, &g_previous[signo]) == 0) g_hooked[signo] = true;
}

}  // namespace

void Install() {
  if (g_installed) return;
  g_installed = true;
  g_pending = 0;
  if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;

  struct sigaction ending {};
  ending.sa_handler = OnEndingSignal;
  sigemptyset(&ending.sa_mask);
  for (int signo : kEndingSignals) {
    struct sigaction current {};
    sigaction(signo, nullptr, &current);
    if (current.sa_handler == SIG_IGN) continue;
    Hook(signo, ending);
  }

  struct sigaction crash {};
  crash.sa_sigaction = OnCrashSignal;
  crash.sa_flags = SA_SIGINFO;
  sigemptyset(&crash.sa_mask);
  for (int signo : kCrashSignals) Hook(signo, crash);
}

void Uninstall() {
  if (!g_installed) return;
  DisarmCrashRestore();
  for (int signo = 0; signo < kMaxSignal; ++signo) {
    if (g_hooked[signo]) sigaction(signo, &g_previous[signo], nullptr);
    g_hooked[signo] = false;
  }
  for (int& fd : g_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  g_installed = false;
}

int WakeFd() {
  return g_pipe[0];
}

int Pending() {
  return g_pending;
}

void ArmCrashRestore(std::string_view reset_bytes, const termios& saved) {
  g_armed = 0;
  g_reset_len = std::min(reset_bytes.size(), sizeof g_reset);
  std::memcpy(g_reset, reset_bytes.data(), g_reset_len);
  g_saved_modes = saved;
  g_armed = 1;
}

void DisarmCrashRestore() {
  g_armed = 0;
}

}  // namespace con::terminal_signals
