// See key_action.h.
#include "runtime/window/key_action.h"

namespace {
constexpr unsigned kTab = 0x09;
constexpr unsigned kEscape = 0x1B;
constexpr unsigned kF10 = 0x79;
constexpr unsigned kMenuKey = 0x5D;  // VK_APPS
}  // namespace

KeyAction decideKeyAction(bool isKeyDown, unsigned virtualKey, KeyModifiers held) {
  if (!isKeyDown) return KeyAction::PassOn;
  bool none = !held.ctrl && !held.shift && !held.alt;
  bool shiftOnly = held.shift && !held.ctrl && !held.alt;
  if (virtualKey == kTab && none) return KeyAction::FocusNext;
  if (virtualKey == kTab && shiftOnly) return KeyAction::FocusPrevious;
  if (virtualKey == kEscape && none) return KeyAction::Close;
  if ((virtualKey == kMenuKey && none) || (virtualKey == kF10 && shiftOnly)) {
    return KeyAction::ShortcutMenu;
  }
  // Enter: neither button is a default push button and Enter does not move
  // the focus, so it goes on to the focused control like any other key.
  return KeyAction::PassOn;
}

bool isCtrlShortcut(bool isKeyDown, unsigned virtualKey, KeyModifiers held, unsigned shortcutKey) {
  return isKeyDown && virtualKey == shortcutKey && held.ctrl && !held.shift && !held.alt;
}
