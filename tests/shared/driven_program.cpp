// See driven_program.h.
#include "tests/shared/driven_program.h"

#include <cstring>
#include <vector>

namespace {

// The poll step of waitForWindow. kWaitMilliseconds bounds start-up idling, window messages and
// the wait after a forced exit.
constexpr DWORD kPollMilliseconds = 20;
constexpr DWORD kWaitMilliseconds = 5000;

// Passed to EnumWindows through its LPARAM. matchWindow writes the first match into found.
struct WindowSearch {
  DWORD processId;
  const char* title;
  HWND found;
};

// Returning TRUE keeps the enumeration going. A window matches only if it belongs to the driven
// process, is visible and its whole text equals title. FALSE then stops at the first match, so of
// two matching windows the one enumerated first wins.
BOOL CALLBACK matchWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<WindowSearch*>(parameter);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId != search->processId || !IsWindowVisible(window)) return TRUE;
  if (windowText(window) != search->title) return TRUE;
  search->found = window;
  return FALSE;
}

// Each event carries the virtual key and its scan code from the keyboard layout, so a program
// reading either one sees the key.
void addKey(std::vector<INPUT>& inputs, WORD virtualKey, bool up) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  inputs.push_back(input);
}

}  // namespace

// An absolute Unix path is prefixed with Z: and every slash becomes a backslash. For example,
// /tmp/a becomes Z:\tmp\a. A relative path only has its slashes turned.
std::string toWindowsPath(const std::string& path) {
  std::string result = path.size() > 0 && path[0] == '/' ? "Z:" + path : path;
  for (char& c : result) {
    if (c == '/') c = '\\';
  }
  return result;
}

// Does nothing if info_ holds no process handle. A process still running is ended with code 1 and
// waited for, up to kWaitMilliseconds, before both handles are closed.
DrivenProgram::~DrivenProgram() {
  if (info_.hProcess == nullptr) return;
  if (waitForExit(0) == STILL_ACTIVE) {
    TerminateProcess(info_.hProcess, 1);
    WaitForSingleObject(info_.hProcess, kWaitMilliseconds);
  }
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
}

bool DrivenProgram::start(const std::string& program, const std::string& arguments,
                          const std::string& startDirectory) {
  // The program path is quoted so that spaces keep it one word. Arguments are appended unchanged,
  // so callers quote their own.
  std::string commandLine = "\"" + program + "\"";
  if (!arguments.empty()) commandLine += " " + arguments;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  // Wine under load now and then fails a start that succeeds a moment later;
  // the program under test has not run yet, so trying again hides nothing of it.
  for (int tries = 1;; ++tries) {
    // The command line goes in as a writable buffer, as CreateProcessA's signature requires. An
    // empty startDirectory passes null, so the new process inherits the current directory.
    if (CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                       startDirectory.empty() ? nullptr : startDirectory.c_str(), &startup,
                       &info_)) {
      break;
    }
    // Three tries in all, half a second apart, then failure.
    if (tries == 3) return false;
    Sleep(500);
  }
  // The result is not checked, so a program that never goes idle still counts as started once the
  // wait ends.
  WaitForInputIdle(info_.hProcess, kWaitMilliseconds);
  return true;
}

// Polls every kPollMilliseconds. waited counts only the sleeps, so the real time can run longer
// than milliseconds. An exited process returns nullptr at once instead of using up the wait.
HWND DrivenProgram::waitForWindow(const char* title, DWORD milliseconds) const {
  for (DWORD waited = 0; waited < milliseconds; waited += kPollMilliseconds) {
    WindowSearch search = {info_.dwProcessId, title, nullptr};
    EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    if (waitForExit(0) != STILL_ACTIVE) return nullptr;
    Sleep(kPollMilliseconds);
  }
  return nullptr;
}

// Reads the focus of the driven program's thread, not this process's, so it works while the test
// has no focus. Gives nullptr when the call fails.
HWND DrivenProgram::focus() const {
  GUITHREADINFO gui = {};
  gui.cbSize = sizeof gui;
  return GetGUIThreadInfo(info_.dwThreadId, &gui) ? gui.hwndFocus : nullptr;
}

HWND DrivenProgram::caret() const {
  GUITHREADINFO gui = {};
  gui.cbSize = sizeof gui;
  return GetGUIThreadInfo(info_.dwThreadId, &gui) ? gui.hwndCaret : nullptr;
}

// The window is brought forward first, because SendInput goes to whichever window is in front.
// Modifiers go down as Ctrl, Shift, Alt and come up in reverse around one press. All events go in
// one SendInput call, so no other input falls between them.
void DrivenProgram::pressKey(HWND window, WORD virtualKey, bool shift, bool alt, bool ctrl) const {
  SetForegroundWindow(window);
  settle();
  std::vector<INPUT> inputs;
  if (ctrl) addKey(inputs, VK_CONTROL, false);
  if (shift) addKey(inputs, VK_SHIFT, false);
  if (alt) addKey(inputs, VK_MENU, false);
  addKey(inputs, virtualKey, false);
  addKey(inputs, virtualKey, true);
  if (alt) addKey(inputs, VK_MENU, true);
  if (shift) addKey(inputs, VK_SHIFT, true);
  if (ctrl) addKey(inputs, VK_CONTROL, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  settle();
}

void DrivenProgram::settle() const {
  // Input reaches the program through Wine's server and its queue; give it
  // a moment. Tests that need a result wait for it with waitUntil.
  Sleep(100);
}

// With 0 this only samples the process. The code is preset to STILL_ACTIVE, so a failed
// GetExitCodeProcess reads as still running.
DWORD DrivenProgram::waitForExit(DWORD milliseconds) const {
  WaitForSingleObject(info_.hProcess, milliseconds);
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

// SMTO_ABORTIFHUNG and the timeout keep a hung program from blocking the test, and any failure
// gives an empty text. The length is the message's result, within the 4096-byte buffer.
std::string windowText(HWND window) {
  char text[4096];
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                           SMTO_ABORTIFHUNG, kWaitMilliseconds, &length)) {
    return std::string();
  }
  return std::string(text, length);
}

std::string className(HWND window) {
  char name[256];
  // GetClassNameA returns 0 on failure, which gives an empty name.
  int length = GetClassNameA(window, name, sizeof name);
  return std::string(name, length > 0 ? length : 0);
}

RECT rectInParent(HWND child) {
  RECT rect = {};
  GetWindowRect(child, &rect);
  // Maps both corners from screen coordinates to the parent's client coordinates, where layout
  // figures are given.
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::string messageBoxText(HWND box) { return windowText(GetDlgItem(box, 0xFFFF)); }

// Reads CF_TEXT only. strnlen bounds the copy by the block's size, so a block with no NUL is not
// read past its end.
std::string clipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  HANDLE block = GetClipboardData(CF_TEXT);
  if (block != nullptr) {
    const char* bytes = static_cast<const char*>(GlobalLock(block));
    if (bytes != nullptr) text.assign(bytes, strnlen(bytes, GlobalSize(block)));
    GlobalUnlock(block);
  }
  CloseClipboard();
  return text;
}

namespace {

// Places `size` bytes in `format` on the open clipboard.
void placeOnClipboard(UINT format, const void* bytes, std::size_t size) {
  // Once SetClipboardData accepts the block, the clipboard owns it. Only a refused block is freed
  // here.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (block == nullptr) return;
  std::memcpy(GlobalLock(block), bytes, size);
  GlobalUnlock(block);
  if (SetClipboardData(format, block) == nullptr) GlobalFree(block);
}

}  // namespace

void putClipboardText(const std::string& text) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  // The + 1 places the terminating NUL on the clipboard with the text.
  placeOnClipboard(CF_TEXT, text.c_str(), text.size() + 1);
  CloseClipboard();
}

// The clipboard is emptied once and both formats are then placed, so a reader asking for either
// gets the given bytes rather than a conversion of the other.
void putClipboardTexts(const std::wstring& unicode, const std::string& ansi) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  placeOnClipboard(CF_UNICODETEXT, unicode.c_str(), (unicode.size() + 1) * sizeof(wchar_t));
  placeOnClipboard(CF_TEXT, ansi.c_str(), ansi.size() + 1);
  CloseClipboard();
}
