// What the main window does with a key-down message before the focused
// control sees it. Only exact combinations count: Tab, Esc, Enter and the
// menu key with no Ctrl, Shift or Alt held, Shift+Tab and Shift+F10.
#pragma once

enum class KeyAction {
  PassOn,         // not the window's: the focused control gets the key
  FocusNext,      // Tab
  FocusPrevious,  // Shift+Tab
  Close,          // Esc: as the close box does
  ShortcutMenu,   // the menu key, or Shift+F10: the focused control's menu
};

struct KeyModifiers {
  bool ctrl;
  bool shift;
  bool alt;
};

// `virtualKey` is a Win32 virtual-key code (VK_TAB 0x09, VK_ESCAPE 0x1B,
// VK_RETURN 0x0D); `isKeyDown` is true for WM_KEYDOWN and WM_SYSKEYDOWN.
KeyAction decideKeyAction(bool isKeyDown, unsigned virtualKey, KeyModifiers held);

// Whether a key-down is `shortcutKey` pressed with Ctrl and neither Shift
// nor Alt.
bool isCtrlShortcut(bool isKeyDown, unsigned virtualKey, KeyModifiers held, unsigned shortcutKey);
