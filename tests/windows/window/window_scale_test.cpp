// A window built by the runtime in this process, sent WM_DPICHANGED: its
// font follows the DPI on every control, each font it replaces is deleted,
// its icons take the sizes for the DPI, and a message without a DPI or a
// rectangle changes nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include "runtime/window/window_builder_win32.h"

namespace {

constexpr ControlDescription kEntries[] = {
    {ControlKind::Window, "", 0, 0, 298, 142, "scale", true, false, false, 0, nullptr},
    {ControlKind::Button, "button", 176, 64, 72, 32, "下载", true, false, true, 0, nullptr},
    {ControlKind::Label, "label", 8, 32, 64, 24, "歌曲ID：", true, false, false, 0, nullptr},
    {ControlKind::EditBox, "edit", 80, 32, 184, 24, "", true, false, true, 0, nullptr},
};
const WindowDescription kDescription = {1, kEntries, sizeof kEntries / sizeof kEntries[0]};

int systemDpi() {
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi;
}

LONG heightOf(HFONT font) {
  LOGFONTA face = {};
  GetObjectA(font, sizeof face, &face);
  return face.lfHeight;
}

HFONT fontOf(HWND control) {
  return reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
}

RECT windowRect(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  return rect;
}

class WindowScaleTest : public testing::Test {
 protected:
  void SetUp() override {
    window_ = buildWindow(kDescription);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    if (IsWindow(window_)) DestroyWindow(window_);
  }

  void changeDpi(WPARAM dpis, const RECT* suggested) {
    SendMessageA(window_, WM_DPICHANGED, dpis, reinterpret_cast<LPARAM>(suggested));
  }
  void changeDpi(int dpi) {
    RECT suggested = {10, 10, 10 + MulDiv(298, dpi, 96), 10 + MulDiv(142, dpi, 96)};
    changeDpi(MAKEWPARAM(dpi, dpi), &suggested);
  }

  // The font of the window is the font of its controls.
  HFONT windowFont() const { return fontOf(GetDlgItem(window_, 1)); }

  HWND window_ = nullptr;
};

TEST_F(WindowScaleTest, EveryControlTakesTheFontForTheDpiAndEachReplacedFontIsDeleted) {
  const HFONT stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  const int system = systemDpi();
  const DWORD objectsBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  const int dpis[] = {120, 144, 192, system};
  for (int change = 0; change < 20; ++change) {
    int dpi = dpis[change % 4];
    SCOPED_TRACE(dpi);
    HFONT replaced = windowFont();
    changeDpi(dpi);
    HFONT font = windowFont();
    if (dpi == system) {
      EXPECT_EQ(font, stock) << "the stock font is made for the system DPI";
    } else {
      EXPECT_EQ(heightOf(font), MulDiv(heightOf(stock), dpi, system));
    }
    for (int entry = 2; entry < kDescription.entryCount; ++entry) {
      EXPECT_EQ(fontOf(GetDlgItem(window_, entry)), font) << entry;
    }
    if (replaced != stock && replaced != font) {
      EXPECT_EQ(GetObjectType(replaced), 0u) << "the replaced font is deleted";
    }
  }
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), objectsBefore);

  changeDpi(144 == system ? 192 : 144);
  HFONT last = windowFont();
  DestroyWindow(window_);
  EXPECT_EQ(GetObjectType(last), 0u) << "the window's own font goes with it";
}

// The side of the window's big or small icon; 0 when it has none.
int iconSide(HWND window, WPARAM which) {
  HICON icon = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, which, 0));
  ICONINFO info = {};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap = {};
  GetObjectA(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

// The title bar's and the taskbar's icons are drawn from images of their
// size at the new scale, not stretched from the old ones.
TEST_F(WindowScaleTest, TheIconsTakeTheSizesForTheDpi) {
  const int system = systemDpi();
  EXPECT_EQ(iconSide(window_, ICON_BIG), MulDiv(32, system, 96));
  EXPECT_EQ(iconSide(window_, ICON_SMALL), MulDiv(16, system, 96));
  for (int dpi : {144, 120, 192, system}) {
    SCOPED_TRACE(dpi);
    changeDpi(dpi);
    EXPECT_EQ(iconSide(window_, ICON_BIG), MulDiv(32, dpi, 96));
    EXPECT_EQ(iconSide(window_, ICON_SMALL), MulDiv(16, dpi, 96));
  }
}

SIZE clientSize(HWND window) {
  RECT rect;
  GetClientRect(window, &rect);
  return {rect.right, rect.bottom};
}

// Wine draws the frame at the system DPI whatever the message says, as
// Windows 8.1 and 10 before 1703 do, while the suggestion scales it too:
// the client area alone follows the DPI, and the buttons stay whole.
TEST_F(WindowScaleTest, TheClientAreaScalesWithinTheFrameDrawnAtTheSystemDpi) {
  const int system = systemDpi();
  const RECT built = windowRect(window_);
  const SIZE client = clientSize(window_);
  for (int dpi : {144, 96, 120, 192, system}) {
    SCOPED_TRACE(dpi);
    changeDpi(dpi);
    const RECT outer = windowRect(window_);
    EXPECT_EQ(outer.left, 10);
    EXPECT_EQ(outer.top, 10);
    EXPECT_EQ(clientSize(window_).cx, MulDiv(client.cx, dpi, system));
    EXPECT_EQ(clientSize(window_).cy, MulDiv(client.cy, dpi, system));
  }
  const RECT back = windowRect(window_);
  EXPECT_EQ(back.right - back.left, built.right - built.left) << "as built at the system DPI";
  EXPECT_EQ(back.bottom - back.top, built.bottom - built.top);
}

TEST_F(WindowScaleTest, AChangeWithoutADpiOrARectangleChangesNothing) {
  const RECT before = windowRect(window_);
  const HFONT font = windowFont();
  RECT suggested = {0, 0, 600, 300};
  changeDpi(0, &suggested);
  changeDpi(MAKEWPARAM(144, 144), nullptr);
  const RECT after = windowRect(window_);
  EXPECT_TRUE(EqualRect(&before, &after));
  EXPECT_EQ(windowFont(), font);
}

}  // namespace
