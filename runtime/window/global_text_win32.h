// Text held in a block of global memory, as the clipboard and dragged data
// hand it over, read into a Text of the ANSI code page.
#pragma once

#include <windows.h>

#include "runtime/base/text.h"

// The ANSI bytes of `block` up to its first NUL or its end. The absent text
// when the block is empty or cannot be locked, holds more than a text can
// count, or memory runs short: never ends the program.
Text textOfAnsiBlock(HGLOBAL block);

// The UTF-16 text of `block` up to its first NUL or its end, converted to
// GBK (a character it lacks becomes its default character).
// The absent text as for textOfAnsiBlock.
Text textOfWideBlock(HGLOBAL block);
