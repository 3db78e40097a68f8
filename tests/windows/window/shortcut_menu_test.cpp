// A control's shortcut menu, read while it is up from a thread of the same
// process (a menu is not readable from another under Wine): its commands
// in order, the first the default, drawn in bold; a command runs only when
// chosen.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "runtime/window/shortcut_menu_win32.h"

namespace {

int copies = 0;
int saves = 0;

const MenuCommand kCommands[] = {
    {"复制下载地址(&C)", [] { ++copies; }},
    {"保存到「下载」文件夹(&S)\tCtrl+S", [] { ++saves; }},
};

struct MenuSeen {
  std::vector<std::string> texts;
  std::vector<std::wstring> wideTexts;
  UINT defaultItem = static_cast<UINT>(-1);
  bool firstBold = false;
};

// Waits for the menu, reads it and sends `key` to it.
MenuSeen readMenuThenPress(WPARAM key) {
  MenuSeen seen;
  HWND menu = nullptr;
  for (int i = 0; i < 250 && (menu == nullptr || !IsWindowVisible(menu)); ++i) {
    Sleep(20);
    menu = FindWindowA("#32768", nullptr);
  }
  if (menu == nullptr) return seen;
  HMENU commands = reinterpret_cast<HMENU>(SendMessageA(menu, MN_GETHMENU, 0, 0));
  for (int i = 0; i < GetMenuItemCount(commands); ++i) {
    char text[128] = {};
    GetMenuStringA(commands, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    seen.texts.push_back(text);
    wchar_t wide[128] = {};
    GetMenuStringW(commands, static_cast<UINT>(i), wide, 128, MF_BYPOSITION);
    seen.wideTexts.push_back(wide);
  }
  seen.defaultItem = GetMenuDefaultItem(commands, TRUE, 0);
  MENUITEMINFOA info = {};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STATE;
  seen.firstBold = GetMenuItemInfoA(commands, 0, TRUE, &info) && (info.fState & MFS_DEFAULT) != 0;
  PostMessageA(menu, WM_KEYDOWN, key, 0);
  return seen;
}

class ShortcutMenuTest : public testing::Test {
 protected:
  void SetUp() override {
    copies = saves = 0;
    owner_ = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 50, 50, 200, 100, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(owner_, nullptr);
    SetForegroundWindow(owner_);
  }
  void TearDown() override { DestroyWindow(owner_); }

  MenuSeen showAndPress(WPARAM key) {
    MenuSeen seen;
    std::thread reader([&] { seen = readMenuThenPress(key); });
    showShortcutMenu(owner_, owner_, kCommands, 2, MAKELPARAM(60, 60));
    reader.join();
    return seen;
  }

  HWND owner_ = nullptr;
};

TEST_F(ShortcutMenuTest, HasItsCommandsInOrderTheFirstInBold) {
  const MenuSeen seen = showAndPress(VK_ESCAPE);
  EXPECT_EQ(seen.texts,
            (std::vector<std::string>{"复制下载地址(&C)", "保存到「下载」文件夹(&S)\tCtrl+S"}));
  EXPECT_EQ(seen.defaultItem, 0u);
  EXPECT_TRUE(seen.firstBold);
  EXPECT_EQ(copies + saves, 0);
}

// Through the wide calls, on a system of any code page (CMakeLists.txt
// runs this under several), the commands read as on a Simplified Chinese one.
TEST_F(ShortcutMenuTest, ReadsAsOnASimplifiedChineseSystem) {
  const MenuSeen seen = showAndPress(VK_ESCAPE);
  EXPECT_EQ(seen.wideTexts, (std::vector<std::wstring>{L"\u590D\u5236\u4E0B\u8F7D\u5730\u5740(&C)",
                                                       L"\u4FDD\u5B58\u5230\u300C\u4E0B\u8F7D\u300D"
                                                       L"\u6587\u4EF6\u5939(&S)\tCtrl+S"}));
}

TEST_F(ShortcutMenuTest, RunsTheCommandChosenByItsKey) {
  showAndPress('S');
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(copies, 0);
}

}  // namespace
