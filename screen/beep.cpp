// The beep: tone on, one millisecond, tone off.
#include "screen/beep.h"

namespace screen {

void Beep(con::Console& console) {
  console.Sound(440);
  console.Delay(1);
  console.NoSound();
}

}  // namespace screen
