// The portable half of the message box: its flags and its result mapping.
#include "runtime/window/message_box.h"

std::int32_t buttonIndexOf(int messageBoxResult) {
  if (messageBoxResult >= 1 && messageBoxResult <= 7) return messageBoxResult - 1;
  return 0;
}

unsigned messageBoxFlagsOf(std::int32_t style) {
  constexpr unsigned kTaskModal = 0x2000;  // MB_TASKMODAL
  return static_cast<unsigned>(style) | kTaskModal;
}
