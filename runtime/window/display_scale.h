// The pixel figures of a window description are made for 96 DPI; on a
// screen of another scale each is multiplied by dpi / 96, rounded as
// Win32's MulDiv rounds.
#pragma once

#include "runtime/window/window_description.h"

inline constexpr int kDesignDpi = 96;

// value × numerator / denominator, rounded to the nearest integer with
// halves away from zero, as MulDiv gives it. The value is taken within
// ±32767 and the numerator and denominator within 0 to 65535 (a DPI is a
// 16-bit word in WM_DPICHANGED); the value comes back unchanged when the
// denominator is not positive.
int scaleFigure(int value, int numerator, int denominator);

// A figure of the description at `dpi`.
inline int figureAtDpi(int figure, int dpi) { return scaleFigure(figure, dpi, kDesignDpi); }

struct PixelRect {
  int left, top, width, height;
};

// An entry's rectangle (a control's client rectangle, or the window's
// outer size at 0, 0) at `dpi`.
PixelRect entryRectAtDpi(const ControlDescription& entry, int dpi);

// A figure of the window's outer size (its width or height) on a screen
// of `dpi`: the client area that it leaves at `systemDpi` within
// `systemFrame` (the frame's figure drawn at that DPI), scaled, within
// `frame`, the frame's figure at `dpi`. Windows 8.1 and 10 before 1703 draw
// the frame at the system DPI whatever the window's, later ones scale it.
int windowFigureAtDpi(int figure, int systemDpi, int systemFrame, int frame, int dpi);
