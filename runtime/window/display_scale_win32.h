// The DPI of the screen a window is on, and what the system gives at a DPI.
// The per-monitor functions are looked up at run time: Windows 7 has none
// of them and gets the system DPI throughout.
#pragma once

#include <windows.h>

#include "runtime/window/owned_handle_win32.h"

// The system DPI (the screen's LOGPIXELSX), for which the stock objects
// are made.
int systemDpi();

// The DPI of the screen that `window` is on; the system DPI where Windows
// cannot tell.
int windowDpi(HWND window);

// GetSystemMetrics(index) as at `dpi`.
int systemMetricAtDpi(int index, int dpi);

// The font of a window at `dpi`: DEFAULT_GUI_FONT's face with its height
// scaled. None where the stock font itself is made for that DPI or the
// scaled one cannot be made: the window takes the stock font then.
OwnedFont fontForDpi(int dpi);

// The font a window draws with: its own where it has one, else the stock
// DEFAULT_GUI_FONT.
HFONT fontInUse(const OwnedFont& owned);
