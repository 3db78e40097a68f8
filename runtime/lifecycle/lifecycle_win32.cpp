// The run of the program on Win32, from the runtime's set-up through the
// start window and the message loop to the end, normal or fatal.
#include <ole2.h>
#include <windows.h>

#include "runtime/base/fatal_report.h"
#include "runtime/http/fetch_in_time.h"
#include "runtime/lifecycle/lifecycle.h"
#include "runtime/window/background_fetch.h"
#include "runtime/window/drop_target_win32.h"
#include "runtime/window/window_builder_win32.h"

namespace {

// The runtime's one record of the lifecycle. It is destroyed with the other
// process-wide records after a normal end; the fatal report ends the
// process without destroying it.
struct LifecycleRecord {
  ExitRoutineList exitRoutines;
  bool oleInitialised = false;
  const WindowDescription* descriptions = nullptr;
  int descriptionCount = 0;

  // Reaching the end once more finds nothing left to do.
  ~LifecycleRecord() { shutDownRuntime(0); }
};

LifecycleRecord runtimeLifecycle;

// In UTF-16, a folder of any name is found on any system.
void enterExecutableFolder() {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  wchar_t* lastBackslash = nullptr;
  for (wchar_t* p = path; *p != L'\0'; ++p) {
    if (*p == L'\\') lastBackslash = p;
  }
  if (lastBackslash == nullptr) return;
  *lastBackslash = L'\0';
  SetCurrentDirectoryW(path);
}

}  // namespace

void initRuntime(const WindowDescription* descriptions, int count) {
  // The heap of all values is the process heap, and literals are told apart
  // by the Text that borrows them: neither needs anything done here.
  OleInitialize(nullptr);
  runtimeLifecycle.oleInitialised = true;
  enterExecutableFolder();
  if (descriptions == nullptr || count <= 0) reportFatalError("载入窗口模板数据段出错!");
  runtimeLifecycle.descriptions = descriptions;
  runtimeLifecycle.descriptionCount = count;
}

void registerExitRoutine(ExitRoutine routine) { runtimeLifecycle.exitRoutines.add(routine); }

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
  quitWithLastWindow();
  if (!anyBuiltWindowExists()) return;
  // The runtime has no idle work, so the loop simply waits for messages.
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (preTranslateMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void shutDownRuntime(int exitCode) {
  runtimeLifecycle.descriptions = nullptr;
  runtimeLifecycle.descriptionCount = 0;
  runtimeLifecycle.exitRoutines.runAndClear();
  if (runtimeLifecycle.oleInitialised) {
    runtimeLifecycle.oleInitialised = false;
    // Else left to the process's end, which waits for no other program.
    if (!dragOutlivedItsWindow()) OleUninitialize();
  }
  waitForAnsweredFetches();
  // A fetch still waiting on its thread is not waited for: the process ends
  // here, before the static records that thread uses are destroyed.
  if (backgroundFetchThreadsAlive()) ExitProcess(static_cast<UINT>(exitCode));
}

void shutDownRuntimeAfterFatalError() {
  runtimeLifecycle.exitRoutines.clear();
  shutDownRuntime(-1);
}
