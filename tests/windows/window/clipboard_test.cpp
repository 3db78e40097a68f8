// The clipboard block as this process leaves it, where another process
// cannot tell the difference under code page 936: the format placed first,
// the block's lock count, and what is left when no block can be made. And
// the watch that reads what another program copied, once per change.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <thread>

#include "runtime/window/clipboard.h"
#include "tests/stand_ins/refusable_global_memory.h"
#include "tests/shared/driven_program.h"

namespace {

TEST(ClipboardTest, PlacesTheTextFirstInAnUnlockedBlock) {
  // The handle just freed is the next one given out, so the clipboard's
  // block can be found by it until the clipboard is read again.
  HGLOBAL probe = GlobalAlloc(GMEM_MOVEABLE, 1);
  ASSERT_NE(GlobalFree(probe), probe);
  constexpr char kCopied[] = "http://x/y.mp3";
  ASSERT_TRUE(setClipboardText(kCopied));
  ASSERT_EQ(GlobalSize(probe), sizeof kCopied) << "the clipboard's block is elsewhere";
  EXPECT_EQ(GlobalFlags(probe) & GMEM_LOCKCOUNT, 0u);

  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(EnumClipboardFormats(0), static_cast<UINT>(CF_TEXT));
  CloseClipboard();
}

// The bytes as they always were, and after them the same text in Unicode,
// decoded from GBK whatever the system's code page (CMakeLists.txt runs
// this under several), so that any program pastes the characters.
TEST(ClipboardTest, AddsTheTextInUnicodeAfterItsBytes) {
  constexpr char kCopied[] = "http://x/\xD2\xB9\xC7\xFA.mp3";  // 夜曲
  ASSERT_TRUE(setClipboardText(kCopied));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(EnumClipboardFormats(0), static_cast<UINT>(CF_TEXT));
  std::wstring unicode;
  HANDLE block = GetClipboardData(CF_UNICODETEXT);
  const wchar_t* units =
      block != nullptr ? static_cast<const wchar_t*>(GlobalLock(block)) : nullptr;
  if (units != nullptr) {
    unicode = units;
    GlobalUnlock(block);
  }
  CloseClipboard();
  EXPECT_EQ(unicode, L"http://x/\u591C\u66F2.mp3");
  EXPECT_EQ(clipboardText(), kCopied);
}

// Refuses the clipboard's memory while it lives.
struct MemoryRefused {
  MemoryRefused() { refuseGlobalMemory(true); }
  ~MemoryRefused() { refuseGlobalMemory(false); }
};

TEST(ClipboardTest, KeepsWhatTheUserHadWhenTheBlockCannotBeMade) {
  putClipboardText("what the user had copied");
  bool copied = true;
  {
    MemoryRefused refused;
    copied = setClipboardText("http://x/y.mp3");
  }
  EXPECT_FALSE(copied);
  EXPECT_EQ(clipboardText(), "what the user had copied");
}

// The clipboard's owner and sequence number, which any write changes.
struct ClipboardState {
  HWND owner = GetClipboardOwner();
  DWORD sequence = GetClipboardSequenceNumber();
};

// A window of this process that owns what it copies, as another program's would.
class CopyingWindow {
 public:
  CopyingWindow()
      : window_(
            CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr)) {}
  ~CopyingWindow() { DestroyWindow(window_); }

  void copyWide(const wchar_t* text) {
    const SIZE_T size = (lstrlenW(text) + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), text, size);
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(window_));
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
  }

  HWND window() const { return window_; }

 private:
  HWND window_;
};

TEST(ClipboardWatchTest, ReadsEachChangeOnceAndLeavesTheClipboardAsItWas) {
  CopyingWindow other;
  ClipboardWatch watch;
  // 歌曲, copied as Unicode text, read in the ANSI code page.
  ASSERT_NO_FATAL_FAILURE(other.copyWide(L"\x6b4c\x66f2 1"));
  const ClipboardState before;
  EXPECT_EQ(watch.textIfChanged().view(), "\xB8\xE8\xC7\xFA 1");
  EXPECT_TRUE(watch.textIfChanged().isAbsent()) << "the same clipboard again";
  const ClipboardState after;
  EXPECT_EQ(after.owner, other.window());
  EXPECT_EQ(after.sequence, before.sequence) << "the clipboard was written";
  EXPECT_EQ(clipboardText(), "\xB8\xE8\xC7\xFA 1");

  ASSERT_NO_FATAL_FAILURE(other.copyWide(L"2"));
  EXPECT_EQ(watch.textIfChanged().view(), "2");
}

TEST(ClipboardWatchTest, LooksAgainWhenTheClipboardWasHeldByAnotherProgram) {
  CopyingWindow other;
  ClipboardWatch watch;
  ASSERT_NO_FATAL_FAILURE(other.copyWide(L"1"));
  // Held open by a window of another thread, as another program would.
  HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread holder([&] {
    CopyingWindow holding;
    OpenClipboard(holding.window());
    SetEvent(opened);
    WaitForSingleObject(done, INFINITE);
    CloseClipboard();
  });
  WaitForSingleObject(opened, INFINITE);
  const Text whileHeld = watch.textIfChanged();
  SetEvent(done);
  holder.join();
  CloseHandle(opened);
  CloseHandle(done);
  EXPECT_TRUE(whileHeld.isAbsent());
  EXPECT_EQ(watch.textIfChanged().view(), "1");
}

}  // namespace
