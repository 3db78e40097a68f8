// The real program started under a dark colour scheme of the user's: the
// label and the edit box show their texts in the user's colours, not in
// fixed black and white. The scheme is set for the processes started from
// now on, and put back whatever the test comes to.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/main_window_entries.h"
#include "tests/shared/driven_program.h"
#include "tests/shared/program_texts.h"
#include "tests/windows/support/program_paths.h"

namespace {

struct SchemeColour {
  const char* name;  // the value's name under Control Panel\Colors
  COLORREF colour;
};

// Dark, and each colour unlike the others, so that one taken for another shows.
constexpr COLORREF kButtonFace = RGB(32, 16, 48);
constexpr COLORREF kButtonText = RGB(255, 255, 0);
constexpr COLORREF kWindow = RGB(0, 40, 0);
constexpr COLORREF kWindowText = RGB(0, 255, 255);

const SchemeColour kDarkScheme[] = {
    {"ButtonFace", kButtonFace},
    {"ButtonText", kButtonText},
    {"Window", kWindow},
    {"WindowText", kWindowText},
};

// The colours that programs started from now on take (a process reads them
// as it starts); each earlier value is put back, or removed, when this goes.
class UserColours {
 public:
  UserColours() {
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Colors", 0, nullptr, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_,
                        nullptr) != ERROR_SUCCESS) {
      key_ = nullptr;
    }
  }
  UserColours(const UserColours&) = delete;
  UserColours& operator=(const UserColours&) = delete;
  ~UserColours() {
    if (key_ == nullptr) return;
    for (const Previous& value : previous_) {
      if (value.existed) {
        RegSetValueExA(key_, value.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text),
                       static_cast<DWORD>(lstrlenA(value.text) + 1));
      } else {
        RegDeleteValueA(key_, value.name);
      }
    }
    RegCloseKey(key_);
  }

  bool set(const SchemeColour& colour) {
    if (key_ == nullptr) return false;
    Previous value = {colour.name, false, {}};
    DWORD size = sizeof value.text - 1;
    DWORD type = 0;
    value.existed = RegQueryValueExA(key_, colour.name, nullptr, &type,
                                     reinterpret_cast<BYTE*>(value.text), &size) == ERROR_SUCCESS &&
                    type == REG_SZ;
    previous_.push_back(value);  // before the change: put back even if it half happens
    char text[16];
    std::snprintf(text, sizeof text, "%d %d %d", GetRValue(colour.colour), GetGValue(colour.colour),
                  GetBValue(colour.colour));
    return RegSetValueExA(key_, colour.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          static_cast<DWORD>(lstrlenA(text) + 1)) == ERROR_SUCCESS;
  }

 private:
  struct Previous {
    const char* name;
    bool existed;
    char text[32];
  };
  HKEY key_ = nullptr;
  std::vector<Previous> previous_;
};

// The pixels of a window's client area as the screen shows them.
class ClientPixels {
 public:
  explicit ClientPixels(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    width_ = client.right;
    height_ = client.bottom;
    pixels_.resize(static_cast<std::size_t>(width_) * height_);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width_, height_, screen, origin.x, origin.y, SRCCOPY);
    GdiFlush();
    const DWORD* row = static_cast<const DWORD*>(bits);
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
      const DWORD bgr = row[i];
      pixels_[i] = RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
  }

  COLORREF at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

  int count(COLORREF colour) const {
    int found = 0;
    for (COLORREF pixel : pixels_) found += pixel == colour;
    return found;
  }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<COLORREF> pixels_;
};

std::string rgb(COLORREF colour) {
  return std::to_string(GetRValue(colour)) + " " + std::to_string(GetGValue(colour)) + " " +
         std::to_string(GetBValue(colour));
}

TEST(UserColoursTest, LabelAndEditBoxShowTheirTextsInADarkSchemesColours) {
  UserColours colours;
  for (const SchemeColour& colour : kDarkScheme) ASSERT_TRUE(colours.set(colour)) << colour.name;

  DrivenProgram program;
  ASSERT_TRUE(program.start(programPaths().program));
  HWND window = program.waitForWindow(kMainWindowTitle);
  ASSERT_NE(window, nullptr) << "no window titled as expected";
  HWND label = GetDlgItem(window, kIdLabel);
  HWND edit = GetDlgItem(window, kIdEditBox);
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("731685"));

  // The painting has ended once the backgrounds show, or never will.
  waitUntil([&] {
    return ClientPixels(window).at(2, 2) == kButtonFace &&
           ClientPixels(label).at(63, 1) == kButtonFace &&
           ClientPixels(edit).count(kWindowText) > 0;
  });
  ClientPixels inWindow(window);
  ClientPixels inLabel(label);
  ClientPixels inEdit(edit);
  EXPECT_EQ(inWindow.at(2, 2), kButtonFace) << "window background: " << rgb(inWindow.at(2, 2));
  EXPECT_EQ(inLabel.at(63, 1), kButtonFace) << "label background: " << rgb(inLabel.at(63, 1));
  EXPECT_GT(inLabel.count(kButtonText), 0) << "the label's text in the button text colour";
  EXPECT_EQ(inLabel.count(RGB(0, 0, 0)), 0) << "nothing of the label in black";
  EXPECT_EQ(inEdit.at(170, 2), kWindow) << "edit box background: " << rgb(inEdit.at(170, 2));
  EXPECT_GT(inEdit.count(kWindowText), 0) << "the edit box's text in the window text colour";
  EXPECT_EQ(inEdit.count(RGB(255, 255, 255)), 0) << "nothing of the edit box in white";
}

}  // namespace
