// The clipboard on Win32: one CF_TEXT block, which belongs to the clipboard
// once SetClipboardData has taken it. A block it refuses is freed and the
// refusal reported: the caller must not tell the user the text was copied.
#include <windows.h>

#include <cstring>

#include "runtime/window/clipboard.h"

bool setClipboardText(const Text& text) {
  if (!OpenClipboard(nullptr)) return false;  // another program holds it: leave it be
  EmptyClipboard();
  bool handedOver = false;
  std::size_t size = static_cast<std::size_t>(text.length()) + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (block != nullptr) {
    void* bytes = GlobalLock(block);
    if (bytes != nullptr) {
      std::memcpy(bytes, text.bytes(), size);  // the text and its NUL
      GlobalUnlock(block);
      handedOver = SetClipboardData(CF_TEXT, block) != nullptr;
    }
    // A block the clipboard did not take is still ours to free.
    if (!handedOver) GlobalFree(block);
  }
  CloseClipboard();
  return handedOver;
}
