// A control's shortcut menu: shown where the user asked for it, and the
// chosen command run once the menu has closed.
#pragma once

#include <windows.h>

#include "runtime/window/window_description.h"

// Shows the menu of `commands` for `control` of `owner`, its first command
// the default, at `where` on the screen; below the control when the menu
// was asked for by key (the point -1, -1).
void showShortcutMenu(HWND owner, HWND control, const MenuCommand* commands, int count,
                      LPARAM where);
