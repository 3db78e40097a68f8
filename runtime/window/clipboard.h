// The system clipboard, as CF_TEXT only.
#pragma once

#include "runtime/base/text.h"

// Replaces the clipboard's contents with `text` as one CF_TEXT block of
// length + 1 bytes. False when the block cannot be made or the clipboard
// cannot be opened (it is then left as it was), or the block was refused.
bool setClipboardText(const Text& text);

// The clipboard's CF_TEXT text up to its first NUL, as a new text; the
// absent text when it holds none, another program holds the clipboard or
// the memory cannot be had.
Text readClipboardText();
