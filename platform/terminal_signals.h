// The signals that can end the program while the terminal is in use. Ending
// signals (hang-up, terminate, interrupt) are only recorded, and wake the
// terminal's waiting read through a pipe; the console acts on them at its
// next wait. Crashes put the terminal back from saved bytes and settings
// before the signal takes its usual course.
#pragma once

#include <termios.h>

#include <string_view>

namespace con::terminal_signals {

// Installs the handlers for SIGHUP, SIGTERM and SIGINT (one that the program
// inherited as ignored stays ignored, as under nohup) and for the crash
// signals. Uninstall puts the previous handlers back.
void Install();
void Uninstall();

// Becomes readable once an ending signal has arrived (for poll).
int WakeFd();
// The first ending signal that arrived, or 0.
int Pending();

// What a crash restores: bytes written to standard output (the terminal's
// reset strings) and the terminal settings saved before curses started.
// Disarm forgets them (the terminal has been restored the normal way).
void ArmCrashRestore(std::string_view reset_bytes, const termios& saved);
void DisarmCrashRestore();

}  // namespace con::terminal_signals
