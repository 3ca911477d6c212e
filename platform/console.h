// The text console every screen is drawn on: an 80x25 grid of (CP437 byte,
// attribute) cells with a current window, a cursor and a text attribute, the
// keyboard as the PC delivers it, the speaker, and the mouse driver's calls.
// Two backends implement it: the terminal (ncursesw) and an in-memory console
// that tests script.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace con {

inline constexpr int kScreenCols = 80;
inline constexpr int kScreenRows = 25;

// Scan codes of the extended keys (they arrive as 0 followed by the code).
namespace scan {
inline constexpr int kShiftTab = 0x0F;
inline constexpr int kF1 = 0x3B;
inline constexpr int kF2 = 0x3C;
inline constexpr int kF3 = 0x3D;
inline constexpr int kF4 = 0x3E;
inline constexpr int kF5 = 0x3F;
inline constexpr int kF6 = 0x40;
inline constexpr int kF7 = 0x41;
inline constexpr int kF8 = 0x42;
inline constexpr int kF9 = 0x43;
inline constexpr int kF10 = 0x44;
inline constexpr int kHome = 0x47;
inline constexpr int kUp = 0x48;
inline constexpr int kPgUp = 0x49;
inline constexpr int kLeft = 0x4B;
inline constexpr int kRight = 0x4D;
inline constexpr int kEnd = 0x4F;
inline constexpr int kDown = 0x50;
inline constexpr int kPgDn = 0x51;
inline constexpr int kIns = 0x52;
inline constexpr int kDel = 0x53;
// No PC key: a letter typed into a field that the field cannot show at all
// (it has no transliteration). It comes with TypedAs and adds nothing to
// the field's text, only to its whole value.
inline constexpr int kTypedOnly = 0xFE;
}  // namespace scan

// Video modes as the BIOS reports them.
inline constexpr int kColourTextMode = 3;
inline constexpr int kMonoTextMode = 7;

// What the mouse driver's function 03h answers: button bits (bit 0 left,
// bit 1 right) and the position in driver units, 8 per text cell.
struct MouseReading {
  int buttons = 0;
  int x = 0;
  int y = 0;
};

class Console {
 public:
  virtual ~Console() = default;

  // The current window, in 1-based screen coordinates (inclusive). Selecting
  // a window puts the cursor at its top left.
  virtual void Window(int left, int top, int right, int bottom) = 0;
  // Cursor positioning, 1-based and relative to the current window; a
  // position outside the window is ignored.
  virtual void GotoXY(int x, int y) = 0;
  virtual int WhereX() const = 0;
  virtual int WhereY() const = 0;
  // Fills the window with blanks in the current attribute; cursor to 1,1.
  virtual void ClrScr() = 0;
  // Blanks from the cursor to the window's right edge in the current attribute.
  virtual void ClrEol() = 0;

  virtual void SetTextAttr(uint8_t attr) = 0;
  virtual uint8_t TextAttr() const = 0;
  // The attribute at the cursor when the program started ("normal video").
  virtual uint8_t StartupAttr() const = 0;

  // Writes CP437 bytes at the cursor in the current attribute. Wraps at the
  // window's right edge and scrolls the window up past its bottom row. CR
  // returns to column 1, LF moves down a row, BS moves left, BEL rings.
  virtual void Write(std::string_view text) = 0;
  // Makes everything drawn so far visible (the terminal draws lazily).
  virtual void Refresh() = 0;

  // Reads one key: a character byte, or 0 and then the scan code.
  virtual int ReadKey() = 0;
  // While on, a field is being edited: typed letters that the field cannot
  // hold as they are arrive transliterated (the terminal's business; the
  // virtual console's script is already CP437).
  virtual void SetTextEntry(bool) {}
  // Whether the key ReadKey gave last came from text pasted into the
  // terminal (bracketed paste) rather than typed.
  virtual bool LastKeyPasted() const { return false; }
  // For the key ReadKey last delivered: the letter typed for it, in UTF-8,
  // when the key is a transliteration of it ("Ł" for "L", "" for the second
  // "s" of "ß"); nullopt when the key is the letter typed.
  virtual std::optional<std::string> TypedAs() const { return std::nullopt; }
  virtual bool KeyPressed() = 0;

  // BIOS cursor shape: start and end scan lines; start bit 5 hides it.
  virtual void SetCursorShape(uint8_t start, uint8_t end) = 0;

  virtual void Sound(int hz) = 0;
  virtual void NoSound() = 0;
  virtual void Delay(int ms) = 0;

  // BIOS video mode: kColourTextMode or kMonoTextMode.
  virtual int VideoMode() const = 0;

  // Mouse driver: reset answers 0 when no mouse is present.
  virtual int MouseReset() = 0;
  virtual void MouseShow() = 0;
  virtual void MouseHide() = 0;
  virtual MouseReading MouseRead() = 0;
  virtual void MouseSetPosition(int x, int y) = 0;
  virtual void MouseSetSensitivity(int horizontal, int vertical, int threshold) = 0;
};

}  // namespace con
