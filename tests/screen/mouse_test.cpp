// The mouse calls and the wait for a key or a click, with and without a mouse.
#include "screen/mouse.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/virtual_console.h"
#include "screen/hot_zones.h"

namespace {

TEST(MouseTest, ResetSetsThePresentFlagFromTheDriversAnswer) {
  con::VirtualConsole with(con::kColourTextMode, true);
  con::VirtualConsole without(con::kColourTextMode, false);
  screen::MouseState mouse;
  screen::ResetMouse(with, mouse);
  EXPECT_TRUE(mouse.present);
  screen::ResetMouse(without, mouse);
  EXPECT_FALSE(mouse.present);
}

TEST(MouseTest, ShowHideAndReadUseDriverUnits) {
  con::VirtualConsole c;
  screen::ShowMouse(c);
  EXPECT_TRUE(c.MouseShown());
  EXPECT_EQ(c.MouseParked().x, 632);
  EXPECT_EQ(c.MouseParked().y, 192);
  EXPECT_EQ(c.SensitivityH(), 50);
  EXPECT_EQ(c.SensitivityV(), 50);
  EXPECT_EQ(c.SensitivityThreshold(), 192);
  screen::SetMousePosition(c, 3, 4);
  EXPECT_EQ(c.MouseParked().x, 24);
  EXPECT_EQ(c.MouseParked().y, 32);
  screen::HideMouse(c);
  EXPECT_FALSE(c.MouseShown());
  EXPECT_EQ(c.MouseParked().x, 632);

  c.PushMouse(3, 12, 20);
  screen::MouseState mouse;
  screen::ReadMouse(c, mouse);
  EXPECT_EQ(mouse.col, 12);
  EXPECT_EQ(mouse.row, 20);
  EXPECT_TRUE(mouse.left_down);
  EXPECT_TRUE(mouse.right_down);
  EXPECT_EQ(screen::ButtonsDown(mouse), screen::Buttons::kBoth);
}

// Without a driver the wait falls through to the caller's key read; the flag
// stays clear, so no later wait asks the driver again.
TEST(WaitForKeyOrClickTest, WithoutAMouseReturnsAtOnce) {
  con::VirtualConsole c(con::kColourTextMode, false);
  screen::MouseState mouse;
  mouse.present = true;  // as the opening screen's reset would leave it with a driver
  c.PushText("a");
  screen::WaitForKeyOrClick(c, mouse);
  EXPECT_FALSE(mouse.present);
  EXPECT_FALSE(c.MouseShown());
  c.SetMousePresent(true);
  c.PushMouse(1, 5, 5);
  screen::WaitForKeyOrClick(c, mouse);
  EXPECT_FALSE(mouse.present);
  EXPECT_FALSE(mouse.left_down);
  EXPECT_EQ(c.PendingInput(), 2u);  // nothing was read
}

TEST(WaitForKeyOrClickTest, ReturnsOnAButtonWithTheMouseShownOnlyWhileWaiting) {
  con::VirtualConsole c;
  screen::MouseState mouse;
  mouse.present = true;
  c.PushMouse(0, 5, 5);
  c.PushMouse(0, 40, 10);
  c.PushMouse(2, 41, 11);
  bool shown_while_waiting = false;
  c.OnExhausted([&] { shown_while_waiting = c.MouseShown(); });
  screen::WaitForKeyOrClick(c, mouse);
  EXPECT_TRUE(mouse.right_down);
  EXPECT_FALSE(mouse.left_down);
  EXPECT_EQ(mouse.col, 41);
  EXPECT_EQ(mouse.row, 11);
  EXPECT_FALSE(c.MouseShown());
  EXPECT_EQ(c.MouseParked().x, 632);
  EXPECT_EQ(c.MouseParked().y, 192);

  // A wait that runs out of input shows that the mouse cursor was on.
  c.PushMouse(0, 1, 1);
  EXPECT_THROW(screen::WaitForKeyOrClick(c, mouse), con::ScriptExhausted);
  EXPECT_TRUE(shown_while_waiting);
}

TEST(WaitForKeyOrClickTest, AWaitingKeyEndsTheWaitWithNoButtonDown) {
  con::VirtualConsole c;
  screen::MouseState mouse;
  mouse.present = true;
  c.PushMouse(0, 7, 8);
  c.PushText("a");
  screen::WaitForKeyOrClick(c, mouse);
  EXPECT_EQ(screen::ButtonsDown(mouse), screen::Buttons::kNone);
  EXPECT_EQ(mouse.col, 7);
  EXPECT_EQ(c.PendingInput(), 1u);
  EXPECT_EQ(c.ReadKey(), 'a');
}

// A screen loop as the menus run it: while the left button stays down over a
// cell, every wait returns at once and the cell's key acts again; no release
// is needed in between. (Parking the pointer moves it, as with the DOS
// driver, so the script reports the pointer over the cell at every read.)
TEST(WaitForKeyOrClickTest, AHeldButtonRepeats) {
  constexpr std::array<screen::HotZone, 1> kZones = {{{20, 22, 10, 18, 'A'}}};
  con::VirtualConsole c;
  screen::MouseState mouse;
  mouse.present = true;
  for (int i = 0; i < 3; ++i) c.PushMouse(1, 12, 21);
  c.PushMouse(0, 12, 21);
  c.PushText("q");
  int actions = 0;
  for (;;) {
    screen::WaitForKeyOrClick(c, mouse);
    if (screen::ButtonsDown(mouse) == screen::Buttons::kNone) break;
    if (screen::FindHotZone(kZones, mouse) == 'A') ++actions;
  }
  EXPECT_EQ(actions, 3);
  EXPECT_EQ(c.ReadKey(), 'q');
}

}  // namespace
