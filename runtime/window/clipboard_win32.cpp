// The clipboard on Win32: one CF_TEXT block, then the same text as
// CF_UNICODETEXT; each belongs to the clipboard once SetClipboardData has
// taken it, and is only copied when read. The
// block is made before the clipboard is touched, so that no failure can
// leave the user's clipboard emptied; a block the clipboard refuses is freed
// and the refusal reported. Reading never empties it, so its owner stays
// whoever copied last.
#include <windows.h>

#include <cstring>

#include "runtime/platform/seams.h"
#include "runtime/text/gbk_text.h"
#include "runtime/window/clipboard.h"
#include "runtime/window/global_text_win32.h"
#include "runtime/window/window_builder_win32.h"

namespace {

// The text and its NUL in a movable block; null when memory runs out.
HGLOBAL blockOf(const Text& text) {
  std::size_t size = static_cast<std::size_t>(text.length()) + 1;
  HGLOBAL block = global_memory::allocate(GMEM_MOVEABLE, size);
  if (block == nullptr) return nullptr;
  void* bytes = GlobalLock(block);
  if (bytes == nullptr) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(bytes, text.bytes(), size);
  GlobalUnlock(block);
  return block;
}

// The text decoded from GBK and its NUL in a movable block, placed after
// the CF_TEXT block; null when memory runs out, and the bytes go alone.
HGLOBAL wideBlockOf(const Text& text) {
  const WideText wide(text.view());
  const std::size_t size = sizeof(wchar_t) * (static_cast<std::size_t>(lstrlenW(wide.units())) + 1);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (block == nullptr) return nullptr;
  void* units = GlobalLock(block);
  if (units == nullptr) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(units, wide.units(), size);
  GlobalUnlock(block);
  return block;
}

// Opened for the program's window: without an owner, EmptyClipboard
// leaves the clipboard to no one and SetClipboardData may then fail.
// Another program (a clipboard manager, a remote desktop) may hold it a
// moment: tried again for up to a second, during which no message of the
// window is handled, so that nothing runs in the middle of a copy.
bool openClipboardWithinASecond() {
  const DWORD start = GetTickCount();
  while (!OpenClipboard(programWindow())) {
    if (GetTickCount() - start >= 1000) return false;
    Sleep(10);
  }
  return true;
}

}  // namespace

bool setClipboardText(const Text& text) {
  HGLOBAL block = blockOf(text);
  if (block == nullptr) return false;
  HGLOBAL wideBlock = wideBlockOf(text);
  if (!openClipboardWithinASecond()) {  // still held: leave it be
    GlobalFree(block);
    if (wideBlock != nullptr) GlobalFree(wideBlock);
    return false;
  }
  bool handedOver = EmptyClipboard() && SetClipboardData(CF_TEXT, block) != nullptr;
  // Without it the system would decode the bytes in its own code page.
  const bool wideHandedOver =
      handedOver && wideBlock != nullptr && SetClipboardData(CF_UNICODETEXT, wideBlock) != nullptr;
  CloseClipboard();
  if (!handedOver) GlobalFree(block);
  if (!wideHandedOver && wideBlock != nullptr) GlobalFree(wideBlock);
  return handedOver;
}

namespace {

// False when another program holds the clipboard open. Unicode first: the
// CF_TEXT the system makes of it is in the keyboard layout's code page,
// where "，" may have become "?".
bool readOpenClipboard(Text* text) {
  if (!OpenClipboard(programWindow())) return false;
  *text = textOfWideBlock(GetClipboardData(CF_UNICODETEXT));
  if (text->isAbsent()) *text = textOfAnsiBlock(GetClipboardData(CF_TEXT));
  CloseClipboard();
  return true;
}

}  // namespace

Text readClipboardText() {
  Text text;
  readOpenClipboard(&text);
  return text;
}

Text ClipboardWatch::textIfChanged() {
  const DWORD sequence = GetClipboardSequenceNumber();
  if (lookedBefore_ && sequence == lastSeen_) return Text();
  Text text;
  if (!readOpenClipboard(&text)) return Text();
  lookedBefore_ = true;
  lastSeen_ = sequence;
  return text;
}
