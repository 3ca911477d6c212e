// One reading of a command: buttons first, then the key.
#include "screen/command_reader.h"

#include "screen/keyboard.h"
#include "screen/mouse.h"

namespace screen {
namespace {

// Every answer but kLeave becomes kShowAgain, so a missed_click of kAsClick ends here instead of
// going back to Click.
Command Answer(MouseAnswer answer) {
  return {answer == MouseAnswer::kLeave ? Command::Kind::kLeave : Command::Kind::kShowAgain};
}

Command Click(const KeyBar& bar, const MouseState& mouse, const MouseRules& rules) {
  if (std::optional<int> key = KeyBarClick(bar, mouse)) {
    // Zone keys go through the same upper-casing as typed keys, so a caller compares one form for
    // both.
    return {Command::Kind::kKey, UpperCaseKey(*key)};
  }
  return Answer(rules.missed_click);
}

}  // namespace

Command ReadCommand(con::Console& console, MouseState& mouse, const KeyBar& bar,
                    const MouseRules& rules) {
  WaitForKeyOrClick(console, mouse);
  switch (ButtonsDown(mouse)) {
    case Buttons::kNone:
      break;
    case Buttons::kLeft:
      return Click(bar, mouse, rules);
    case Buttons::kRight:
      if (rules.right_click == MouseAnswer::kAsClick) return Click(bar, mouse, rules);
      return Answer(rules.right_click);
    case Buttons::kBoth:
      if (rules.both_buttons == MouseAnswer::kAsClick) return Click(bar, mouse, rules);
      return Answer(rules.both_buttons);
  }
  int key = UpperCaseKey(console.ReadKey());
  // A 0 announces an extended key: F1 arrives as 0, then 59, and becomes kExtended with code 59.
  if (key != 0) return {Command::Kind::kKey, key};
  // KeyPressed must be asked before the second ReadKey, which would take the scan code.
  if (rules.lone_zero_leaves && !console.KeyPressed()) return {Command::Kind::kLeave};
  return {Command::Kind::kExtended, console.ReadKey()};
}

}  // namespace screen
