// Which keys the main window takes before the focused control sees them.
#include <gtest/gtest.h>

#include "runtime/window/key_action.h"

namespace {

// Virtual-key codes of the keys the cases press.
constexpr unsigned kTab = 0x09, kEnter = 0x0D, kEscape = 0x1B, kSpace = 0x20, kF1 = 0x70,
                   kF4 = 0x73, kF10 = 0x79, kMenu = 0x5D, kLeft = 0x25, kA = 0x41, kS = 0x53;
// Read as ctrl, shift, alt, by the names given to the combinations. kCtrlShift shows that one
// modifier too many turns an acting key back into PassOn.
constexpr KeyModifiers kNone = {false, false, false}, kShift = {false, true, false},
                       kCtrl = {true, false, false}, kAlt = {false, false, true},
                       kCtrlShift = {true, true, false};

// Only exact combinations act. Tab alone or with Shift moves focus, and Escape alone closes. The
// shortcut-menu key alone, or F10 with Shift alone, opens the menu. Any other modifier, any other
// key and every key-up pass on to the focused control.
TEST(KeyActionTest, OnlyExactCombinationsAct) {
  const struct {
    bool down;
    unsigned key;
    KeyModifiers held;
    KeyAction expected;
  } cases[] = {
      {true, kTab, kNone, KeyAction::FocusNext},     {true, kTab, kShift, KeyAction::FocusPrevious},
      {true, kEscape, kNone, KeyAction::Close},      {true, kTab, kCtrl, KeyAction::PassOn},
      {true, kTab, kAlt, KeyAction::PassOn},         {true, kTab, kCtrlShift, KeyAction::PassOn},
      {true, kEscape, kShift, KeyAction::PassOn},    {true, kEscape, kCtrl, KeyAction::PassOn},
      {true, kEnter, kNone, KeyAction::PassOn},      {true, kSpace, kNone, KeyAction::PassOn},
      {true, kF1, kNone, KeyAction::PassOn},         {true, kF4, kAlt, KeyAction::PassOn},
      {true, kLeft, kNone, KeyAction::PassOn},       {true, kA, kAlt, KeyAction::PassOn},
      {false, kTab, kNone, KeyAction::PassOn},       {false, kEscape, kNone, KeyAction::PassOn},
      {true, kMenu, kNone, KeyAction::ShortcutMenu}, {true, kF10, kShift, KeyAction::ShortcutMenu},
      {true, kF10, kNone, KeyAction::PassOn},        {true, kMenu, kShift, KeyAction::PassOn},
      {true, kF10, kCtrlShift, KeyAction::PassOn},   {false, kMenu, kNone, KeyAction::PassOn},
  };
  for (const auto& c : cases) {
    // The message prints the direction and each modifier, so a failing row can be told apart from
    // the others that share its key.
    EXPECT_EQ(decideKeyAction(c.down, c.key, c.held), c.expected)
        << "key " << c.key << (c.down ? " down" : " up") << " ctrl " << c.held.ctrl << " shift "
        << c.held.shift << " alt " << c.held.alt;
  }
}

// isCtrlShortcut is true only on a key-down of the given key, with Ctrl held and neither Shift nor
// Alt. The row {true, false, true} is Ctrl with Alt, which must not count.
TEST(KeyActionTest, ACtrlShortcutIsCtrlAndItsKeyAlone) {
  const struct {
    bool down;
    unsigned key;
    KeyModifiers held;
    bool expected;
  } cases[] = {
      {true, kS, kCtrl, true},       {true, kS, kNone, false},
      {true, kS, kCtrlShift, false}, {true, kS, {true, false, true}, false},
      {false, kS, kCtrl, false},     {true, kA, kCtrl, false},
  };
  for (const auto& c : cases) {
    // kS is passed as the shortcut's key, so the kA row checks that another letter held with Ctrl
    // is refused.
    EXPECT_EQ(isCtrlShortcut(c.down, c.key, c.held, kS), c.expected)
        << "key " << c.key << (c.down ? " down" : " up") << " ctrl " << c.held.ctrl << " shift "
        << c.held.shift << " alt " << c.held.alt;
  }
}

}  // namespace
