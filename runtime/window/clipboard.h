// The system clipboard: the program writes CF_TEXT and CF_UNICODETEXT, and
// reads the text another program copied without changing anything.
#pragma once

#include <cstdint>

#include "runtime/base/text.h"

// Replaces the clipboard's contents with `text` as one CF_TEXT block of
// length + 1 bytes, then as CF_UNICODETEXT decoded from GBK, so that every
// program on every system pastes the same characters (the bytes go alone
// when memory for the second block runs out). While another program holds the clipboard open, waits
// for it up to a second. False when the block cannot be made or the
// clipboard stays held (it is then left as it was), or the block was
// refused.
bool setClipboardText(const Text& text);

// The clipboard's text: CF_UNICODETEXT made GBK, or else
// CF_TEXT, up to its first NUL, as a new text. The absent text when it holds
// none, another program holds the clipboard or the memory cannot be had.
// The clipboard is opened only to read: its contents and owner stay as
// they were.
Text readClipboardText();

// Reads the clipboard's text when the clipboard has changed since this
// watch last looked (GetClipboardSequenceNumber), and only then.
class ClipboardWatch {
 public:
  // readClipboardText when the clipboard has changed; the absent text
  // when it has not. When another program holds it open, nothing counts as
  // looked at.
  Text textIfChanged();

 private:
  bool lookedBefore_ = false;
  std::uint32_t lastSeen_ = 0;
};
