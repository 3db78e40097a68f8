// The fatal report of the window program: an error box, then the end
// without the exit routines.
#include <windows.h>

#include "runtime/base/fatal_report.h"
#include "runtime/lifecycle/lifecycle.h"

void reportFatalError(std::string_view message) {
  char report[1024];
  formatFatalReport(message, report, sizeof report);
  MessageBoxA(nullptr, report, kFatalReportCaption, MB_OK | MB_ICONERROR);
  shutDownRuntimeAfterFatalError();
  ExitProcess(static_cast<UINT>(-1));
}
