// The in-memory console that every screen test runs on: the cell grid, a
// scripted queue of keys and mouse states, a virtual clock (delays and tones
// are recorded, not slept) and dumps of the screen as text and attributes.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/grid_console.h"
#include "platform/refresh_pacer.h"

namespace con {

// Thrown by the default handler when the program asks for input that the
// script does not have, so that a test fails instead of waiting for ever.
struct ScriptExhausted {};

class VirtualConsole : public GridConsole {
 public:
  struct Tone {
    int hz;
    int64_t start_ms;
    int64_t duration_ms;
  };

  explicit VirtualConsole(int video_mode = kColourTextMode, bool mouse_present = true);

  // --- the script ---
  void PushKey(int key);                   // one byte as ReadKey delivers it
  void PushText(std::string_view bytes);   // CP437 bytes, one key each
  void PushPaste(std::string_view bytes);  // the same, as pasted into the terminal
  void PushExtended(int scan_code);        // 0 then the scan code
  // UTF-8 text typed into a field in a UTF-8 terminal: each character as
  // the keys it becomes there (typed_letters::KeysForText), with TypedAs.
  void PushTyped(std::string_view utf8);
  // A mouse state: button bits (1 left, 2 right) at a 0-based text cell. It
  // holds until the next mouse state in the script.
  void PushMouse(int buttons, int col, int row);
  // A left click on a cell: press there, then release.
  void PushClick(int col, int row, int buttons = 1);
  size_t PendingInput() const { return script_.size(); }
  // What happens when the program wants input the script lacks (default:
  // throw ScriptExhausted).
  void OnExhausted(std::function<void()> handler) { on_exhausted_ = std::move(handler); }

  // Everything written, where and in which attribute, for screens that are
  // drawn over before a test can look (progress counters, passing messages).
  struct Written {
    int col, row;  // screen position of the first byte
    uint8_t attr;
    std::string text;
  };
  void RecordWrites(bool on) { record_writes_ = on; }
  const std::vector<Written>& Writes() const { return writes_; }
  // Whether some write put exactly this text on the screen.
  bool WasWritten(std::string_view text) const;

  // What a terminal would show. The screen is shown at a Refresh, at every
  // wait for input, and at a write when the refresh pacer says so on the
  // virtual clock; each write advances that clock by the given cost (default
  // 0), so that long work can be made to take virtual time.
  void SetWriteCostMs(int64_t ms) { write_cost_ms_ = ms; }
  // Called each time the screen is shown, with the reason.
  enum class ShowReason { kRefresh, kWait, kPacedWrite };
  void OnShown(std::function<void(ShowReason)> handler) { on_shown_ = std::move(handler); }
  int Refreshes() const { return refreshes_; }

  // --- Console ---
  void Write(std::string_view text) override;
  void Refresh() override { Show(ShowReason::kRefresh); }
  int ReadKey() override;
  bool LastKeyPasted() const override { return last_pasted_; }
  std::optional<std::string> TypedAs() const override { return last_typed_; }
  bool KeyPressed() override;
  void Sound(int hz) override;
  void NoSound() override;
  void Delay(int ms) override { now_ms_ += ms; }
  int VideoMode() const override { return video_mode_; }
  int MouseReset() override { return mouse_present_ ? 0xFFFF : 0; }
  void MouseShow() override { mouse_shown_ = true; }
  void MouseHide() override { mouse_shown_ = false; }
  MouseReading MouseRead() override;
  void MouseSetPosition(int x, int y) override;
  void MouseSetSensitivity(int horizontal, int vertical, int threshold) override;

  // --- inspection ---
  // One screen row (1-25) as CP437 bytes, or as UTF-8.
  std::string RowText(int row) const;
  std::string RowUtf8(int row) const;
  // Columns first..last (1-based, inclusive) of a row as CP437 bytes.
  std::string TextAt(int row, int first, int last) const;
  uint8_t AttrAt(int col, int row) const { return At(col, row).attr; }
  // The whole screen as 25 UTF-8 lines, for failure messages.
  std::string ScreenUtf8() const;
  int64_t NowMs() const { return now_ms_; }
  const std::vector<Tone>& Tones() const { return tones_; }
  int Bells() const { return bells_; }
  bool MouseShown() const { return mouse_shown_; }
  MouseReading MouseParked() const { return mouse_; }
  int SensitivityH() const { return sens_h_; }
  int SensitivityV() const { return sens_v_; }
  int SensitivityThreshold() const { return sens_threshold_; }
  void SetVideoMode(int mode) { video_mode_ = mode; }
  void SetMousePresent(bool present) { mouse_present_ = present; }

 protected:
  void Bell() override { ++bells_; }

 private:
  struct Input {
    bool is_mouse;
    int key;
    MouseReading mouse;
    std::optional<std::string> typed = std::nullopt;
    bool pasted = false;
  };
  void Exhausted();
  void Show(ShowReason reason);

  std::deque<Input> script_;
  bool last_pasted_ = false;
  std::optional<std::string> last_typed_;  // of the key ReadKey last gave
  std::function<void()> on_exhausted_;
  MouseReading mouse_{};
  int video_mode_;
  bool mouse_present_;
  bool mouse_shown_ = false;
  int sens_h_ = 0, sens_v_ = 0, sens_threshold_ = 0;
  int64_t now_ms_ = 0;
  int64_t sound_start_ = 0;
  int sound_hz_ = 0;
  std::vector<Tone> tones_;
  int bells_ = 0;
  int refreshes_ = 0;  // times the screen was shown, for any reason
  RefreshPacer pacer_;
  int64_t write_cost_ms_ = 0;
  std::function<void(ShowReason)> on_shown_;
  bool record_writes_ = false;
  std::vector<Written> writes_;
};

}  // namespace con
