// The real program on screens of other scales: started while the Wine
// prefix's LogPixels names a DPI, and sent WM_DPICHANGED as the system
// sends it when the window moves to another screen.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/windows/song_lookup_fixture.h"

namespace {

// The DPI that programs started from now on take; the earlier setting is
// put back when this goes. A process reads it once, as it starts.
class ScreenDpiSetting {
 public:
  explicit ScreenDpiSetting(DWORD dpi) {
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_,
                        nullptr) != ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    DWORD size = sizeof previous_;
    hadValue_ = RegQueryValueExA(key_, kValue, nullptr, nullptr,
                                 reinterpret_cast<BYTE*>(&previous_), &size) == ERROR_SUCCESS;
    set(dpi);
  }
  ScreenDpiSetting(const ScreenDpiSetting&) = delete;
  ScreenDpiSetting& operator=(const ScreenDpiSetting&) = delete;
  ~ScreenDpiSetting() {
    if (key_ == nullptr) return;
    if (hadValue_) {
      set(previous_);
    } else {
      RegDeleteValueA(key_, kValue);
    }
    RegCloseKey(key_);
  }

 private:
  void set(DWORD dpi) {
    RegSetValueExA(key_, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
  }

  static constexpr char kValue[] = "LogPixels";
  HKEY key_ = nullptr;
  bool hadValue_ = false;
  DWORD previous_ = 0;
};

// A figure of the window's description as the system scales it to `dpi`.
int at(int figure, int dpi) { return MulDiv(figure, dpi, 96); }

struct Rect {
  int left, top, width, height;
};

// The controls' rectangles of the description, at 96 DPI.
const struct {
  int id;
  Rect rect;
} kControlRects[] = {
    {kDownloadButton, {176, 64, 72, 32}},
    {kHintButton, {40, 64, 80, 32}},
    {kIdLabel, {8, 32, 64, 24}},
    {kIdEditBox, {80, 32, 184, 24}},
};

// DEFAULT_GUI_FONT's face at the height for `dpi`, measured in this process
// (which runs at 96 DPI): the font the program should draw with.
class ExpectedFont {
 public:
  explicit ExpectedFont(int dpi) {
    LOGFONTA face = {};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof face, &face);
    face.lfHeight = MulDiv(face.lfHeight, dpi, 96);
    font_ = CreateFontIndirectA(&face);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, font_);
  }
  ExpectedFont(const ExpectedFont&) = delete;
  ExpectedFont& operator=(const ExpectedFont&) = delete;
  ~ExpectedFont() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(font_);
  }

  int lineHeight() const {
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc_, &metrics);
    return metrics.tmHeight;
  }
  SIZE extent(const std::string& text) const {
    SIZE size = {};
    GetTextExtentPoint32A(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
  }

 private:
  HFONT font_;
  HDC dc_;
  HGDIOBJ old_;
};

// The bounds of the dark pixels (the text) of a control on the screen,
// within its rectangle less `inset` pixels on each side; empty when there
// are none.
RECT inkBounds(HWND control, int inset) {
  RECT screenRect;
  GetWindowRect(control, &screenRect);
  int width = screenRect.right - screenRect.left;
  int height = screenRect.bottom - screenRect.top;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  std::vector<DWORD> pixels(static_cast<std::size_t>(width) * height);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, screenRect.left, screenRect.top, SRCCOPY);
  SelectObject(memory, old);
  GetDIBits(memory, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);

  RECT ink = {width, height, 0, 0};
  for (int y = inset; y < height - inset; ++y) {
    for (int x = inset; x < width - inset; ++x) {
      DWORD pixel = pixels[static_cast<std::size_t>(y) * width + x];
      int sum = (pixel & 0xFF) + (pixel >> 8 & 0xFF) + (pixel >> 16 & 0xFF);
      if (sum >= 3 * 96) continue;
      ink.left = std::min<LONG>(ink.left, x);
      ink.top = std::min<LONG>(ink.top, y);
      ink.right = std::max<LONG>(ink.right, x + 1);
      ink.bottom = std::max<LONG>(ink.bottom, y + 1);
    }
  }
  return ink;
}

// The text of a control is whole: the ink of its glyphs stays clear of the
// edges it could be cut at. A button centres its text within its border
// (two pixels at 96 DPI); the label starts its text at its left edge.
// Waits for the control to be painted, as it may still be after a change.
void expectTextWhole(HWND control, bool isButton, int dpi) {
  const int inset = isButton ? at(2, dpi) : 0;
  RECT rect;
  GetClientRect(control, &rect);
  RECT ink = {};
  bool whole = waitUntil([&] {
    ink = inkBounds(control, inset);
    return ink.left < ink.right && (!isButton || ink.left > inset) && ink.top > inset &&
           ink.right < rect.right - inset && ink.bottom < rect.bottom - inset;
  });
  EXPECT_TRUE(whole) << "text from (" << ink.left << ", " << ink.top << ") to (" << ink.right
                     << ", " << ink.bottom << ") in a control of " << rect.right << " x "
                     << rect.bottom << " within " << inset;
}

int caretHeight(const DrivenProgram& program) {
  GUITHREADINFO gui = {};
  gui.cbSize = sizeof gui;
  GetGUIThreadInfo(program.threadId(), &gui);
  return gui.rcCaret.bottom - gui.rcCaret.top;
}

class DisplayScaleTest : public SongLookupTest, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    SongLookupTest::SetUp();
    ScreenDpiSetting setting(static_cast<DWORD>(dpi()));
    ASSERT_NO_FATAL_FAILURE(startProgram());
  }
  int dpi() const { return GetParam(); }
  HWND control(int id) const { return GetDlgItem(window_, id); }
};

TEST_P(DisplayScaleTest, WindowAndControlsTakeTheScaledFiguresCentred) {
  RECT outer;
  GetWindowRect(window_, &outer);
  int width = at(298, dpi());
  int height = at(142, dpi());
  EXPECT_EQ(outer.right - outer.left, width);
  EXPECT_EQ(outer.bottom - outer.top, height);
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
  EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
  for (const auto& expected : kControlRects) {
    SCOPED_TRACE(expected.id);
    RECT rect = rectInParent(control(expected.id));
    EXPECT_EQ(rect.left, at(expected.rect.left, dpi()));
    EXPECT_EQ(rect.top, at(expected.rect.top, dpi()));
    EXPECT_EQ(rect.right - rect.left, at(expected.rect.width, dpi()));
    EXPECT_EQ(rect.bottom - rect.top, at(expected.rect.height, dpi()));
  }
}

TEST_P(DisplayScaleTest, TextIsInTheFontForTheDpiAndWhole) {
  ExpectedFont font(dpi());
  // The edit box's caret is a line of its font high.
  EXPECT_EQ(caretHeight(program_), font.lineHeight());
  for (int id : {kIdLabel, kHintButton, kDownloadButton}) {
    SCOPED_TRACE(windowText(control(id)));
    RECT client;
    GetClientRect(control(id), &client);
    SIZE extent = font.extent(windowText(control(id)));
    EXPECT_LT(extent.cx, client.right);
    EXPECT_LT(extent.cy, client.bottom);
    expectTextWhole(control(id), id != kIdLabel, dpi());
  }
}

TEST_P(DisplayScaleTest, HintAndLookupWorkAsAt96) {
  program_.pressKey(window_, VK_TAB);
  ASSERT_TRUE(waitUntil([&] { return program_.focus() == control(kHintButton); }));
  program_.pressKey(window_, VK_SPACE);
  EXPECT_EQ(closeMessageBox(),
            "例如：http://" SOUND_WEB_HOST "/sound/731685\r\n把后面的数字 填到编辑框 按下载即可！");

  LoopbackServer service(programPaths().servicePort);
  service.script({okAnswer(R"({"id":1,"source":"http:\/\/x\/y.mp3","a":"b"})")});
  EXPECT_EQ(lookUp("731685"), std::string("下载地址：http://x/y.mp3") + kCopiedSentence);
  EXPECT_EQ(clipboardText(), "http://x/y.mp3");
}

INSTANTIATE_TEST_SUITE_P(EveryScale, DisplayScaleTest, testing::Values(96, 120, 144, 192),
                         [](const testing::TestParamInfo<int>& row) {
                           return "Dpi" + std::to_string(row.param);
                         });

// --- the window moved to a screen of another scale ------------------------------

class DpiChangeTest : public SongLookupTest {
 protected:
  void SetUp() override {
    SongLookupTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(startProgram());
    suggested_ =
        VirtualAllocEx(program_.process(), nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
    ASSERT_NE(suggested_, nullptr);
  }

  // Sends WM_DPICHANGED as the system does, with the window's new rectangle
  // at `dpi`. The rectangle is placed in the program's memory: Wine passes
  // the message's pointer between processes as it is.
  RECT changeDpi(int dpi, int left, int top) {
    RECT rect = {left, top, left + at(298, dpi), top + at(142, dpi)};
    EXPECT_TRUE(WriteProcessMemory(program_.process(), suggested_, &rect, sizeof rect, nullptr));
    SendMessageA(window_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(suggested_));
    return rect;
  }

  HWND control(int id) const { return GetDlgItem(window_, id); }

  void* suggested_ = nullptr;
};

TEST_F(DpiChangeTest, TakesTheSuggestedPlaceAndLaysOutAgainKeepingFocusCaretAndText) {
  HWND edit = control(kIdEditBox);
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("731685"));
  SendMessageA(edit, EM_SETSEL, 2, 4);
  RECT client96;
  GetClientRect(window_, &client96);
  for (int dpi : {144, 192, 120, 96}) {
    SCOPED_TRACE(dpi);
    RECT suggested = changeDpi(dpi, 40 + dpi / 4, 30);
    RECT outer;
    GetWindowRect(window_, &outer);
    EXPECT_EQ(outer.left, suggested.left);
    EXPECT_EQ(outer.top, suggested.top);
    // Wine draws the frame at 96 DPI, as Windows 8.1 and 10 before 1703
    // do: the client area alone follows the DPI.
    RECT client;
    GetClientRect(window_, &client);
    EXPECT_EQ(client.right, at(client96.right, dpi));
    EXPECT_EQ(client.bottom, at(client96.bottom, dpi));
    if (dpi == 96) {
      EXPECT_EQ(outer.right - outer.left, 298);
      EXPECT_EQ(outer.bottom - outer.top, 142);
    }
    for (const auto& expected : kControlRects) {
      SCOPED_TRACE(expected.id);
      RECT rect = rectInParent(control(expected.id));
      EXPECT_EQ(rect.left, at(expected.rect.left, dpi));
      EXPECT_EQ(rect.top, at(expected.rect.top, dpi));
      EXPECT_EQ(rect.right - rect.left, at(expected.rect.width, dpi));
      EXPECT_EQ(rect.bottom - rect.top, at(expected.rect.height, dpi));
    }
    EXPECT_EQ(caretHeight(program_), ExpectedFont(dpi).lineHeight());
    EXPECT_EQ(windowText(edit), "731685");
    EXPECT_EQ(program_.focus(), edit);
    EXPECT_EQ(program_.caret(), edit);
    EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELRESULT(2, 4));
    for (int id : {kIdLabel, kHintButton, kDownloadButton}) {
      SCOPED_TRACE(id);
      expectTextWhole(control(id), id != kIdLabel, dpi);
    }
  }
}

// The system at 150 %, the window moved to screens of other scales: the
// stock font is made for the system's scale, so the text is scaled from it.
class DpiChangeOnAScaledSystemTest : public DpiChangeTest {
 protected:
  void SetUp() override {
    ScreenDpiSetting setting(144);
    DpiChangeTest::SetUp();
  }
};

TEST_F(DpiChangeOnAScaledSystemTest, TextTakesTheFontForTheNewScaleAndIsWhole) {
  for (int dpi : {96, 120, 192, 144}) {
    SCOPED_TRACE(dpi);
    changeDpi(dpi, 40, 30);
    EXPECT_EQ(caretHeight(program_), ExpectedFont(dpi).lineHeight());
    for (int id : {kIdLabel, kHintButton, kDownloadButton}) {
      SCOPED_TRACE(id);
      expectTextWhole(control(id), id != kIdLabel, dpi);
    }
  }
}

// GetGuiResources counts the GDI objects the program holds. Wine answers 0
// whatever it holds; there the runtime's window test sees each replaced
// font deleted.
TEST_F(DpiChangeTest, TwentyChangesLeaveNoGdiObjectBehind) {
  DWORD before = GetGuiResources(program_.process(), GR_GDIOBJECTS);
  const int dpis[] = {120, 144, 192, 96};
  for (int i = 0; i < 20; ++i) changeDpi(dpis[i % 4], 100, 100);
  EXPECT_EQ(GetGuiResources(program_.process(), GR_GDIOBJECTS), before);
  EXPECT_EQ(program_.waitForExit(0), STILL_ACTIVE);
}

}  // namespace
