// When a screen written by work that does not wait for a key is brought up to
// date: at a write, once at least kIntervalMs have passed since the screen was
// last shown. A job that writes a counter per record then shows about twenty
// frames a second, whatever its speed, and costs no terminal output between
// frames. Both console backends use it, the virtual one on its virtual clock.
#pragma once

#include <cstdint>
#include <limits>

namespace con {

class RefreshPacer {
 public:
  static constexpr int64_t kIntervalMs = 50;

  // Whether a write made at now_ms should show the screen.
  bool Due(int64_t now_ms) const { return now_ms - shown_ms_ >= kIntervalMs; }
  // The screen was shown at now_ms (by a paced write, a Refresh or a wait).
  void Shown(int64_t now_ms) { shown_ms_ = now_ms; }

 private:
  int64_t shown_ms_ = std::numeric_limits<int64_t>::min() / 2;
};

}  // namespace con
