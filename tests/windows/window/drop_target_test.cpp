// The drop target in this process, under real drags from this thread: the
// text each format brings, on one line, a link's address before its text,
// the cursor and the effect, and the references OLE and the drag hold once
// the window is gone.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "runtime/window/drop_target_win32.h"
#include "tests/windows/support/text_drag.h"

namespace {

std::vector<std::string> received;
DropRegistration* registration = nullptr;

bool takesAllButRefused(std::string_view text) { return text.find("refused") == text.npos; }

void keep(Text text) { received.emplace_back(text.view()); }

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kTextDroppedMessage:
      registration->deliverDroppedText();
      return 0;
    case WM_DESTROY:
      *registration = DropRegistration();
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void runMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

class DropTargetTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.lpszClassName = "DropTargetTest";
    RegisterClassA(&windowClass);
    window_ = CreateWindowExA(WS_EX_TOPMOST, "DropTargetTest", "drop here", WS_POPUP | WS_VISIBLE,
                              100, 100, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    received.clear();
    registration = &registration_;
    registration_ = DropRegistration::on(window_, takesAllButRefused, keep);
    ASSERT_TRUE(registration_.isRegistered());
    runMessages();
  }

  void TearDown() override {
    if (IsWindow(window_)) DestroyWindow(window_);
    registration = nullptr;
    OleUninitialize();
  }

  HWND window_ = nullptr;
  DropRegistration registration_;
};

struct FormatCase {
  DragFormat format;
  std::string dragged;
  std::string received;
};

TEST_F(DropTargetTest, HandsOverEachFormatInTheAnsiCodePageOnOneLine) {
  const FormatCase cases[] = {
      {DragFormat::WideLink, "http://x/sound/1", "http://x/sound/1"},
      {DragFormat::Link, "http://x/sound/2", "http://x/sound/2"},
      // 歌曲 in GBK, each line break one blank, none at the end.
      {DragFormat::UnicodeText, "\xB8\xE8\xC7\xFA\r\n3\n", "\xB8\xE8\xC7\xFA 3"},
      {DragFormat::AnsiText, "4\r5", "4 5"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(formatName(c.format));
    received.clear();
    DragOutcome outcome = dragTextOnto(window_, c.format, c.dragged);
    runMessages();
    EXPECT_EQ(outcome.result, DRAGDROP_S_DROP);
    EXPECT_EQ(outcome.shown, static_cast<DWORD>(DROPEFFECT_COPY)) << "the copy cursor";
    EXPECT_EQ(outcome.effect, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(received, std::vector<std::string>{c.received});
  }
}

// A link dragged from a page comes with its address as a link and its
// anchor text, or the page's title, as plain text: the address is taken.
TEST_F(DropTargetTest, TakesTheAddressOfALinkDraggedWithItsAnchorText) {
  const std::string address = "http://x/sound/731685";
  const std::string anchorText = "\xB8\xE8\xC7\xFA 731685";  // 歌曲 in GBK
  const std::vector<DraggedFormat> browserLink[] = {
      {{DragFormat::WideLink, address},
       {DragFormat::Link, address},
       {DragFormat::UnicodeText, anchorText},
       {DragFormat::AnsiText, anchorText}},
      {{DragFormat::UnicodeText, anchorText}, {DragFormat::Link, address}},
  };
  for (const std::vector<DraggedFormat>& formats : browserLink) {
    SCOPED_TRACE(formats.size());
    received.clear();
    DragOutcome outcome = dragTextsOnto(window_, formats);
    runMessages();
    EXPECT_EQ(outcome.effect, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(received, std::vector<std::string>{address});
  }
}

TEST_F(DropTargetTest, RefusesATextTheProgramDoesNotTake) {
  DragOutcome outcome = dragTextOnto(window_, DragFormat::UnicodeText, "refused");
  runMessages();
  EXPECT_EQ(outcome.shown, static_cast<DWORD>(DROPEFFECT_NONE)) << "the no-drop cursor";
  EXPECT_EQ(outcome.effect, static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_TRUE(received.empty());
}

TEST_F(DropTargetTest, LetsGoOfEverythingWhenTheWindowEndsDuringADrag) {
  IDropTarget* target = registration_.target();
  target->AddRef();  // ours, to see the others go
  DragOutcome outcome =
      dragTextOnto(window_, DragFormat::WideLink, "http://x/sound/1", [&](int turn) {
        if (turn == 5) DestroyWindow(window_);
      });
  runMessages();
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_EQ(outcome.effect, static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(outcome.dataReferencesLeft, 0);
  EXPECT_EQ(target->Release(), 0u) << "a reference to the target is left behind";
}

}  // namespace
