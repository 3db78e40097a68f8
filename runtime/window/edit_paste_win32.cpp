// See edit_paste_win32.h. Only the window's own procedure is replaced, so
// the box's class procedure does everything but the paste.
#include "runtime/window/edit_paste_win32.h"

#include "runtime/text/gbk_text.h"
#include "runtime/window/clipboard.h"
#include "runtime/window/pasted_line.h"

namespace {

// False when the box should paste as it would: it is read-only, or there
// is nothing to put there on one line.
bool pasteOnOneLine(HWND edit) {
  if ((GetWindowLongW(edit, GWL_STYLE) & ES_READONLY) != 0) return false;
  Text line = pastedOnOneLine(readClipboardText());
  if (line.isAbsent()) return false;
  const WideText pasted(line.view());
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(pasted.units()));
  return true;
}

LRESULT CALLBACK editProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PASTE && pasteOnOneLine(edit)) return 0;
  const WNDPROC boxOwn = reinterpret_cast<WNDPROC>(GetClassLongPtrW(edit, GCLP_WNDPROC));
  return CallWindowProcW(boxOwn, edit, message, wParam, lParam);
}

}  // namespace

void pasteEveryLine(HWND edit) {
  SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProcedure));
}
