// Process entry. The process-wide records (the runtime's lifecycle record,
// the fetch session) are static objects: they exist before this runs, and
// the C runtime destroys them after WinMain returns, before ExitProcess.
#include <windows.h>

#include "app/application.h"
#include "app/test_hooks.h"
#include "runtime/lifecycle/lifecycle.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // No critical-error or missing-file boxes on the program's behalf.
  SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  int exitCode = applicationMain();
  shutDownRuntime(exitCode);
  traceEnd(resultText);
  return exitCode;
}
