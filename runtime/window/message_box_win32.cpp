// The message box on Win32: task-modal, no owner, caption "信息：", its
// texts decoded from GBK whatever the system's code page.
#include <windows.h>

#include <utility>

#include "runtime/text/gbk_text.h"
#include "runtime/window/message_box.h"

namespace {
int boxesOpen = 0;
void (*afterLastBox)() = nullptr;
}  // namespace

bool messageBoxOpen() { return boxesOpen > 0; }

void whenNoBoxIsUp(void (*then)()) { afterLastBox = then; }

std::int32_t showMessage(const Text& message, std::int32_t style) {
  const WideText shown(message.view());
  return showMessage(shown.units(), style);
}

std::int32_t showMessage(const wchar_t* message, std::int32_t style) {
  // A task-modal box without an owner disables the thread's windows while
  // it is shown. Windows hands the activation back when it closes; Wine
  // re-enables the windows only after the box is gone, so nothing is
  // activated and the focus would be lost. Give the activation back to the
  // window that had it, and the focus to the control that had it, noted
  // here before the box took them away.
  HWND activeBefore = GetActiveWindow();
  HWND focusBefore = GetFocus();
  ++boxesOpen;
  const ShortWideText<8> caption(kMessageCaption);
  int result = MessageBoxW(nullptr, message, caption.units(), messageBoxFlagsOf(style));
  --boxesOpen;
  if (boxesOpen == 0 && afterLastBox != nullptr) std::exchange(afterLastBox, nullptr)();
  if (activeBefore == nullptr || !IsWindow(activeBefore) || !IsWindowEnabled(activeBefore)) {
    return buttonIndexOf(result);
  }
  if (GetActiveWindow() != activeBefore) SetActiveWindow(activeBefore);
  if (focusBefore != nullptr && IsWindow(focusBefore) && IsChild(activeBefore, focusBefore) &&
      GetFocus() != focusBefore) {
    SetFocus(focusBefore);
  }
  return buttonIndexOf(result);
}
