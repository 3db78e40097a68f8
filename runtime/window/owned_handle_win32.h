// The window's own handles with one owner each: icons and fonts.
#pragma once

#include <windows.h>

#include "runtime/platform/owned_handle_win32.h"

struct DestroyIconRelease {
  void operator()(HICON icon) const noexcept { DestroyIcon(icon); }
};
struct DeleteFontRelease {
  void operator()(HFONT font) const noexcept { DeleteObject(font); }
};

using OwnedIcon = OwnedHandle<HICON, DestroyIconRelease>;
using OwnedFont = OwnedHandle<HFONT, DeleteFontRelease>;
