// The message box on Win32: task-modal, no owner, caption "信息：".
#include <windows.h>

#include "runtime/message_box.h"

std::int32_t showMessage(const Text& message, std::int32_t style) {
  // A task-modal box without an owner disables the thread's windows while
  // it is shown. Windows hands the activation back when it closes; Wine
  // re-enables the windows only after the box is gone, so nothing is
  // activated and the focus would be lost. Give it back to the window that
  // was active, which then restores the control that had the focus.
  HWND activeBefore = GetActiveWindow();
  int result = MessageBoxA(nullptr, message.bytes(), kMessageCaption, messageBoxFlagsOf(style));
  if (activeBefore != nullptr && IsWindow(activeBefore) && IsWindowEnabled(activeBefore) &&
      GetActiveWindow() != activeBefore) {
    SetActiveWindow(activeBefore);
  }
  return buttonIndexOf(result);
}
