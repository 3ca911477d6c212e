// Key upper-casing and prompt reading.
#include "screen/keyboard.h"

namespace screen {

int UpperCaseKey(int key) {
  return (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key;
}

int ReadPromptKey(con::Console& console) {
  int key = console.ReadKey();
  if (key == 0) {
    console.ReadKey();
    return 0;
  }
  return UpperCaseKey(key);
}

}  // namespace screen
