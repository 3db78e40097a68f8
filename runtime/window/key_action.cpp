// See key_action.h.
#include "runtime/window/key_action.h"

namespace {
constexpr unsigned kTab = 0x09;
constexpr unsigned kEscape = 0x1B;
}  // namespace

KeyAction decideKeyAction(bool isKeyDown, unsigned virtualKey, KeyModifiers held) {
  if (!isKeyDown) return KeyAction::PassOn;
  bool none = !held.ctrl && !held.shift && !held.alt;
  bool shiftOnly = held.shift && !held.ctrl && !held.alt;
  if (virtualKey == kTab && none) return KeyAction::FocusNext;
  if (virtualKey == kTab && shiftOnly) return KeyAction::FocusPrevious;
  if (virtualKey == kEscape && none) return KeyAction::Close;
  // Enter: neither button is a default push button and Enter does not move
  // the focus, so it goes on to the focused control like any other key.
  return KeyAction::PassOn;
}
