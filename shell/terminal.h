// The terminal the program runs on, opened behind the Console interface so
// that no other part of the program sees curses.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/console.h"

namespace shell {

// Takes over the terminal; nullptr and a message in *error when there is
// none. hangup runs when the terminal goes away or the program is told to
// end, before the terminal is restored and the program exits.
std::unique_ptr<con::Console> OpenTerminal(std::string* error,
                                           std::function<void(int signo)> hangup);

}  // namespace shell
