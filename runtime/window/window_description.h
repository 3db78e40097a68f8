// Window descriptions: the static data from which the runtime builds a
// window and its controls. Entry 0 describes the window itself; the controls
// follow in description order.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/base/text.h"

enum class ControlKind { Window, Button, Label, EditBox };

using EventHandler = void (*)();

// Whether a text dropped on the window holds what the program takes, and
// what it does with such a text.
using DroppedTextTest = bool (*)(std::string_view text);
using DroppedTextHandler = void (*)(Text text);

// A command of a control's shortcut menu.
struct MenuCommand {
  const char* text;  // "&" before its access key; a tab before its key's name
  EventHandler onChoose;
};

// A key pressed with Ctrl, and no Shift or Alt, anywhere in the window.
struct KeyShortcut {
  unsigned virtualKey;  // 'A' to 'Z' for letters
  EventHandler onPress;
};

struct ControlDescription {
  ControlKind kind;
  const char* name;              // empty for the window
  int left, top, width, height;  // a control's client rectangle; the window's outer size
  const char* text;
  bool visible;
  bool disabled;
  bool tabStop;
  int tabIndex;
  EventHandler onClick;  // null: the click runs nothing
  // Its shortcut menu, on a right-click, the menu key or Shift+F10; the
  // first command is the default, drawn in bold. None when null.
  const MenuCommand* menu = nullptr;
  int menuCount = 0;
};

struct WindowDescription {
  std::uint32_t number;
  const ControlDescription* entries;
  int entryCount;
  EventHandler onActivated = nullptr;  // each time the window becomes the active one
  // Both null: nothing can be dropped on the window (drop_target_win32.h).
  DroppedTextTest takesDroppedText = nullptr;
  DroppedTextHandler onTextDropped = nullptr;
  const KeyShortcut* shortcuts = nullptr;
  int shortcutCount = 0;
};
