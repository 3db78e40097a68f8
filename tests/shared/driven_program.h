// Drives a running copy of the program from a test, as a user would: finds
// its window, reads what is on the screen, types keys, reads message boxes.
// The destructor ends the process if a test left it running.
#pragma once

#include <windows.h>

#include <string>

// A path as CMake hands it over ("/work/..."), made usable under Wine
// ("Z:\work\...").
std::string toWindowsPath(const std::string& path);

class DrivenProgram {
 public:
  DrivenProgram() = default;
  DrivenProgram(const DrivenProgram&) = delete;
  DrivenProgram& operator=(const DrivenProgram&) = delete;
  ~DrivenProgram();

  // Starts `program` with `arguments` in `startDirectory` (empty: the
  // test's own). Environment variables set in the test are inherited.
  bool start(const std::string& program, const std::string& arguments = "",
             const std::string& startDirectory = "");

  // The visible top-level window of the process titled `title`; waits up
  // to `milliseconds`. Null if none appears.
  HWND waitForWindow(const char* title, DWORD milliseconds = 5000) const;

  // The window holding the keyboard focus, and the caret, in the program's
  // user-interface thread.
  HWND focus() const;
  HWND caret() const;

  // Brings `window` to the front and types one key, with modifiers held.
  void pressKey(HWND window, WORD virtualKey, bool shift = false, bool alt = false,
                bool ctrl = false) const;

  // Gives the program a moment to take the input sent to it.
  void settle() const;

  // Waits up to `milliseconds` for the process to end; its exit code, or
  // STILL_ACTIVE.
  DWORD waitForExit(DWORD milliseconds = 5000) const;

  DWORD threadId() const { return info_.dwThreadId; }
  HANDLE process() const { return info_.hProcess; }

 private:
  PROCESS_INFORMATION info_ = {};
};

// Polls `condition` every 20 ms for up to five seconds; its last value.
template <typename Condition>
bool waitUntil(Condition condition) {
  for (int i = 0; i < 250; ++i) {
    if (condition()) return true;
    Sleep(20);
  }
  return condition();
}

// The text of a window of any process (WM_GETTEXT), as ANSI bytes.
std::string windowText(HWND window);

// The class name of a window.
std::string className(HWND window);

// A child's rectangle in its parent's client coordinates.
RECT rectInParent(HWND child);

// The static text of a message box (the control with the id 0xFFFF).
std::string messageBoxText(HWND box);

// The clipboard's CF_TEXT bytes; empty when it holds no text.
std::string clipboardText();

// Replaces the clipboard's contents with `text` as CF_TEXT.
void putClipboardText(const std::string& text);

// Replaces the clipboard's contents with Unicode text and, after it, the
// CF_TEXT that a keyboard layout of another code page makes of it.
void putClipboardTexts(const std::wstring& unicode, const std::string& ansi);
