// See shortcut_menu_win32.h.
#include "runtime/window/shortcut_menu_win32.h"

#include "runtime/text/gbk_text.h"

void showShortcutMenu(HWND owner, HWND control, const MenuCommand* commands, int count,
                      LPARAM where) {
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  for (int i = 0; i < count; ++i) {
    const ShortWideText<64> text(commands[i].text);
    // Command ids are the index plus one, so 0 from TrackPopupMenu means no choice and id 1, the
    // default item, is the first command.
    AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(i + 1), text.units());
  }
  SetMenuDefaultItem(menu, 1, FALSE);
  // The point is read as signed 16-bit screen coordinates, so a keyboard request's -1, -1 survives
  // the casts; the menu then opens at the control's bottom-left corner.
  POINT at = {static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where))};
  if (at.x == -1 && at.y == -1) {
    RECT placed;
    GetWindowRect(control, &placed);
    at = {placed.left, placed.bottom};
  }
  const int chosen = static_cast<int>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, owner, nullptr));
  DestroyMenu(menu);
  // Run once the menu is gone, so that the command may show a box of its own.
  if (chosen > 0 && chosen <= count && commands[chosen - 1].onChoose != nullptr) {
    commands[chosen - 1].onChoose();
  }
}
