// The runtime's lifecycle on Win32, with its one record: the exit-routine
// list, the loop-started flag, whether OLE is to be uninitialised and the
// window descriptions read at start. The record is destroyed with the other
// process-wide records after a normal end; the fatal report ends the
// process without destroying it.
#include <ole2.h>
#include <windows.h>

#include "runtime/fatal_report.h"
#include "runtime/lifecycle.h"
#include "runtime/window_builder_win32.h"

namespace {

struct LifecycleRecord {
  ExitRoutineList exitRoutines;
  bool loopStarted = false;
  bool oleInitialised = false;
  const WindowDescription* descriptions = nullptr;
  int descriptionCount = 0;

  // Reaching the end once more finds nothing left to do.
  ~LifecycleRecord() { shutDownRuntime(0); }
};

LifecycleRecord lifecycle;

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
  lifecycle.oleInitialised = true;
  enterExecutableFolder();
  lifecycle.descriptions = programWindowDescriptions(&lifecycle.descriptionCount);
  if (lifecycle.descriptions == nullptr || lifecycle.descriptionCount <= 0) {
    reportFatalError("载入窗口模板数据段出错!");
  }
}

void registerExitRoutine(ExitRoutine routine) { lifecycle.exitRoutines.add(routine); }

void loadStartWindow(std::uint32_t number) {
  for (int i = 0; i < lifecycle.descriptionCount; ++i) {
    if (lifecycle.descriptions[i].number != number) continue;
    HWND window = buildWindow(lifecycle.descriptions[i]);
    if (window == nullptr) break;
    ShowWindow(window, SW_SHOW);
    return;
  }
  reportFatalError("载入启动窗口失败");
}

void runMessageLoop() {
  lifecycle.loopStarted = true;
  if (!anyBuiltWindowExists()) return;
  // The runtime has no idle work, so the loop simply waits for messages.
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (preTranslateMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

bool messageLoopStarted() { return lifecycle.loopStarted; }

void shutDownRuntime(int /*exitCode*/) {
  lifecycle.descriptions = nullptr;
  lifecycle.descriptionCount = 0;
  lifecycle.exitRoutines.runAndClear();
  if (lifecycle.oleInitialised) {
    lifecycle.oleInitialised = false;
    OleUninitialize();
  }
}

void reportFatalError(const Text& message) {
  char report[1024];
  formatFatalReport(message, report, sizeof report);
  MessageBoxA(nullptr, report, kFatalReportCaption, MB_OK | MB_ICONERROR);
  lifecycle.exitRoutines.clear();
  shutDownRuntime(-1);
  ExitProcess(static_cast<UINT>(-1));
}
