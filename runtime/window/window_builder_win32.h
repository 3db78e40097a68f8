// Building windows from their descriptions, and what a built window does:
// its painting, focus, keyboard handling and click dispatch.
#pragma once

#include <windows.h>

#include <cstdint>

#include "runtime/base/text.h"
#include "runtime/window/window_description.h"

// Builds the window and its controls, all hidden, laid out for the DPI of
// the screen it is on; null when any of them cannot be created (nothing is
// left behind then) or the program's one window is built already.
HWND buildWindow(const WindowDescription& description);

// The built window while it exists; null when there is none.
HWND programWindow();

// Whether the built window still exists.
bool anyBuiltWindowExists();

// From now on, the end of the last built window posts the quit message:
// the message loop runs.
void quitWithLastWindow();

// Offers a message taken by the loop to its window and that window's
// ancestors; true when one of them consumed it.
bool preTranslateMessage(const MSG& message);

// The current text of the named control of the built window; the absent
// text when it is empty or there is no such control.
Text controlText(const char* controlName);

// The length the platform announces for that text without reading it (0:
// none): at least the count of its characters.
std::int32_t controlTextLength(const char* controlName);

// Replaces the named control's text with `text`, an edit box's selected
// whole with the caret at its end.
void replaceControlText(const char* controlName, const Text& text);

// Shows `title` in the program window's title bar.
void setProgramTitle(const Text& title);
