// The start and the run of the program on Win32: the runtime's set-up, the
// start window and the message loop. The record they fill and the end are
// in lifecycle_end_win32.cpp.
#include <ole2.h>
#include <windows.h>

#include "runtime/base/fatal_report.h"
#include "runtime/lifecycle/lifecycle.h"
#include "runtime/lifecycle/lifecycle_record_win32.h"
#include "runtime/window/window_builder_win32.h"

namespace {

void enterExecutableFolder() {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  if (length == 0 || length >= sizeof path) return;
  char* lastBackslash = nullptr;
  for (char* p = path; *p != '\0'; ++p) {
    // A trail byte may be 0x5C: step over double-byte characters whole.
    if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1] != '\0') {
      ++p;
    } else if (*p == '\\') {
      lastBackslash = p;
    }
  }
  if (lastBackslash == nullptr) return;
  *lastBackslash = '\0';
  SetCurrentDirectoryA(path);
}

}  // namespace

void initRuntime() {
  // The heap of all values is the process heap (heap_platform_win32.cpp),
  // and literals are told apart by the Text that borrows them: neither
  // needs anything done here.
  OleInitialize(nullptr);
  runtimeLifecycle.oleInitialised = true;
  enterExecutableFolder();
  runtimeLifecycle.descriptions = programWindowDescriptions(&runtimeLifecycle.descriptionCount);
  if (runtimeLifecycle.descriptions == nullptr || runtimeLifecycle.descriptionCount <= 0) {
    reportFatalError("载入窗口模板数据段出错!");
  }
}

void loadStartWindow(std::uint32_t number) {
  for (int i = 0; i < runtimeLifecycle.descriptionCount; ++i) {
    if (runtimeLifecycle.descriptions[i].number != number) continue;
    HWND window = buildWindow(runtimeLifecycle.descriptions[i]);
    if (window == nullptr) break;
    ShowWindow(window, SW_SHOW);
    return;
  }
  reportFatalError("载入启动窗口失败");
}

void runMessageLoop() {
  runtimeLifecycle.loopStarted = true;
  if (!anyBuiltWindowExists()) return;
  // The runtime has no idle work, so the loop simply waits for messages.
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (preTranslateMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}
