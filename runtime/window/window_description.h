// Window descriptions: the static data from which the runtime builds a
// window and its controls. Entry 0 describes the window itself; the controls
// follow in description order.
#pragma once

#include <cstdint>

enum class ControlKind { Window, Button, Label, EditBox };

using EventHandler = void (*)();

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
};

struct WindowDescription {
  std::uint32_t number;
  const ControlDescription* entries;
  int entryCount;
};
