// See display_scale_win32.h.
#include "runtime/window/display_scale_win32.h"

#include "runtime/window/display_scale.h"

namespace {

// A function of user32 that this Windows may not have; null where it has not.
template <typename Function>
Function user32Function(const char* name) {
  FARPROC found = GetProcAddress(GetModuleHandleA("user32.dll"), name);
  // The address goes through a plain function-pointer type before the target type, so a null
  // FARPROC stays null.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

}  // namespace

int systemDpi() {
  HDC screen = GetDC(nullptr);
  int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  // With no screen DC or a zero answer, the design DPI of 96 stands in.
  return dpi > 0 ? dpi : kDesignDpi;
}

int windowDpi(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  auto getDpiForWindow = user32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  UINT dpi = getDpiForWindow != nullptr ? getDpiForWindow(window) : 0;
  // A zero, from an absent function or a failed call, falls back to the system DPI.
  return dpi > 0 ? static_cast<int>(dpi) : systemDpi();
}

int systemMetricAtDpi(int index, int dpi) {
  int system = systemDpi();
  // At the system DPI the plain metric already fits, and the lookup is skipped.
  if (dpi == system) return GetSystemMetrics(index);
  using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
  auto metricForDpi = user32Function<GetSystemMetricsForDpiFunction>("GetSystemMetricsForDpi");
  if (metricForDpi != nullptr) return metricForDpi(index, static_cast<UINT>(dpi));
  // Without GetSystemMetricsForDpi the system-DPI metric is scaled by dpi / system with MulDiv
  // rounding, e.g. 16 at 96 to 144 gives 24.
  return scaleFigure(GetSystemMetrics(index), dpi, system);
}

OwnedFont fontForDpi(int dpi) {
  int system = systemDpi();
  // An empty font makes fontInUse hand back the stock font, which is already made for this DPI.
  if (dpi == system) return OwnedFont();
  LOGFONTW face = {};
  if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof face, &face) != sizeof face) {
    return OwnedFont();
  }
  // scaleFigure keeps lfHeight's sign, which picks how the height is matched, and a zero lfWidth
  // stays zero.
  face.lfHeight = scaleFigure(face.lfHeight, dpi, system);
  face.lfWidth = scaleFigure(face.lfWidth, dpi, system);
  // A null from CreateFontIndirectW leaves get() null, so fontInUse falls back to the stock font.
  return OwnedFont(CreateFontIndirectW(&face));
}

HFONT fontInUse(const OwnedFont& owned) {
  return owned.get() != nullptr ? owned.get()
                                : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}
