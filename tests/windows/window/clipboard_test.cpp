// The clipboard block as this process leaves it, where another process
// cannot tell the difference under code page 936: the format placed first,
// the block's lock count, and what is left when no block can be made.
#include <gtest/gtest.h>
#include <windows.h>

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

}  // namespace
