// What the main window does with a key-down message before the focused
// control sees it. Only exact combinations count: Tab, Esc and Enter with
// no Ctrl, Shift or Alt held, and Shift+Tab.
#pragma once

enum class KeyAction {
  PassOn,         // not the window's: the focused control gets the key
  FocusNext,      // Tab
  FocusPrevious,  // Shift+Tab
  Close,          // Esc: as the close box does
};

struct KeyModifiers {
  bool ctrl;
  bool shift;
  bool alt;
};

// `virtualKey` is a Win32 virtual-key code (VK_TAB 0x09, VK_ESCAPE 0x1B,
// VK_RETURN 0x0D); `isKeyDown` is true for WM_KEYDOWN and WM_SYSKEYDOWN.
KeyAction decideKeyAction(bool isKeyDown, unsigned virtualKey, KeyModifiers held);
