// The single-line edit box's paste, which on its own keeps only the first
// line of what is pasted.
#pragma once

#include <windows.h>

// From now on a paste into `edit` puts every line of the clipboard's text
// there, on one line (pasted_line.h); typing and all else stay the box's own.
void pasteEveryLine(HWND edit);
