// The main window built in this process from the program's own description,
// as a screen reader and a user of other colours meet it: each control's
// accessible name (Wine answers for a window only in its own process), and
// a repaint of everything when the colours, the theme or a setting change.
#include <gtest/gtest.h>
#include <oleacc.h>
#include <windows.h>

#include <ostream>
#include <string>
#include <string_view>

#include "app/main_window.h"
#include "runtime/window/window_builder_win32.h"
#include "tests/shared/row_name.h"

// The handlers the description names: nothing of the lookup runs here.
void onHintClicked() {}
void onDownloadClicked() {}
void onSaveRequested() {}
bool takesDroppedText(std::string_view) { return false; }
void onTextDropped(Text) {}
void pickUpCopiedAddresses() {}

namespace {

class BuiltMainWindow : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    window_ = buildWindow(kMainWindowDescription);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    if (IsWindow(window_)) DestroyWindow(window_);
    OleUninitialize();
  }

  HWND control(int entry) const {
    return entry == kWindowEntry ? window_ : GetDlgItem(window_, entry);
  }

  HWND window_ = nullptr;
};

// --- names --------------------------------------------------------------------

struct NameCase {
  const char* name;
  int entry;
  const wchar_t* accessibleName;
  const wchar_t* alsoRight;  // a reader may drop the label's colon
};

void PrintTo(const NameCase& row, std::ostream* out) { *out << row.name; }

const NameCase kNames[] = {
    {"EditBoxByItsLabel", kIdEditBox, L"歌曲ID：", L"歌曲ID"},
    {"HintButtonByItsCaption", kHintButton, L"说明", nullptr},
    {"DownloadButtonByItsCaption", kDownloadButton, L"下载", nullptr},
    {"WindowByItsTitle", kWindowEntry, L"BrennicMP3 下载 by Ostrel", nullptr},
};

// The name a screen reader reads for the window or control; what the call
// failed with when there is none.
std::wstring accessibleName(HWND window, std::string* failure) {
  IAccessible* object = nullptr;
  // The import library's IID_IAccessible is a thunk into oleacc.dll, not the
  // identifier: the header's own is taken.
  HRESULT result =
      AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                 reinterpret_cast<void**>(&object));
  if (FAILED(result) || object == nullptr) {
    *failure = "AccessibleObjectFromWindow: " + std::to_string(result);
    return std::wstring();
  }
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  result = object->get_accName(self, &name);
  object->Release();
  if (result != S_OK || name == nullptr) {
    *failure = "get_accName: " + std::to_string(result);
    return std::wstring();
  }
  std::wstring text(name, SysStringLen(name));
  SysFreeString(name);
  return text;
}

std::string utf8(const std::wstring& text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

class AccessibleNameTest : public BuiltMainWindow, public testing::WithParamInterface<NameCase> {};

TEST_P(AccessibleNameTest, IsWhatTheUserSees) {
  const NameCase& row = GetParam();
  SCOPED_TRACE("ANSI code page " + std::to_string(GetACP()));
  std::string failure;
  std::wstring name = accessibleName(control(row.entry), &failure);
  ASSERT_TRUE(failure.empty()) << failure;
  EXPECT_TRUE(name == row.accessibleName || (row.alsoRight != nullptr && name == row.alsoRight))
      << "read: \"" << utf8(name) << "\", expected: \"" << utf8(row.accessibleName) << "\"";
}

INSTANTIATE_TEST_SUITE_P(EveryControlAndTheWindow, AccessibleNameTest, testing::ValuesIn(kNames),
                         RowName());

// --- repaint on a change of colours --------------------------------------------

struct ChangeCase {
  const char* name;
  UINT message;
  WPARAM wParam;
};

void PrintTo(const ChangeCase& row, std::ostream* out) { *out << row.name; }

const ChangeCase kChanges[] = {
    {"SystemColours", WM_SYSCOLORCHANGE, 0},
    {"Theme", WM_THEMECHANGED, 0},
    {"HighContrastSetting", WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST},
};

class ColourChangeTest : public BuiltMainWindow, public testing::WithParamInterface<ChangeCase> {};

TEST_P(ColourChangeTest, RepaintsTheWindowAndEveryControl) {
  ShowWindow(window_, SW_SHOWNA);
  for (int entry = kDownloadButton; entry <= kIdEditBox; ++entry) {
    ShowWindow(control(entry), SW_SHOWNA);
  }
  // Painted whole, so that nothing waits to be painted before the change.
  RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  RedrawWindow(window_, nullptr, nullptr,
               RDW_VALIDATE | RDW_NOINTERNALPAINT | RDW_NOERASE | RDW_ALLCHILDREN);
  for (int entry = kWindowEntry; entry <= kIdEditBox; ++entry) {
    ASSERT_FALSE(GetUpdateRect(control(entry), nullptr, FALSE)) << "entry " << entry;
  }

  SendMessageW(window_, GetParam().message, GetParam().wParam, 0);
  for (int entry = kWindowEntry; entry <= kIdEditBox; ++entry) {
    EXPECT_TRUE(GetUpdateRect(control(entry), nullptr, FALSE)) << "entry " << entry;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryChange, ColourChangeTest, testing::ValuesIn(kChanges), RowName());

}  // namespace
