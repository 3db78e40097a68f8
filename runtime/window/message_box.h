// The message box through which every outcome reaches the user: caption
// "信息：", task-modal, no owner.
#pragma once

#include <cstdint>

#include "runtime/base/text.h"

// Shows `message` (its bytes unchanged; "\r\n" starts a new line) and waits
// until the user closes the box. Style 0 is MB_OK | MB_TASKMODAL. Returns
// the index of the button that closed it (buttonIndexOf).
std::int32_t showMessage(const Text& message, std::int32_t style = 0);

// Shows `message`, NUL-terminated UTF-16, as showMessage shows a text: for
// a message that carries names GBK may lack.
std::int32_t showMessage(const wchar_t* message, std::int32_t style = 0);

// Whether a box of showMessage is up at the moment.
bool messageBoxOpen();

// Has `then` called once, as the last box of showMessage that is up closes;
// a later call takes the place of one still waiting.
void whenNoBoxIsUp(void (*then)());

inline constexpr char kMessageCaption[] = "信息：";

// MessageBoxA's result as a button index: IDOK (1) to IDNO (7) give 0 to 6;
// any other value, 0 included, gives 0.
constexpr std::int32_t buttonIndexOf(int messageBoxResult) {
  return messageBoxResult >= 1 && messageBoxResult <= 7 ? messageBoxResult - 1 : 0;
}

// The MessageBoxA flags for a style: style 0 gives MB_OK | MB_TASKMODAL.
constexpr unsigned messageBoxFlagsOf(std::int32_t style) {
  constexpr unsigned kTaskModal = 0x2000;  // MB_TASKMODAL
  return static_cast<unsigned>(style) | kTaskModal;
}
