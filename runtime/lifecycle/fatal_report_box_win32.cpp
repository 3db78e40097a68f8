// The fatal report of the window program: an error box, then the end
// without the exit routines.
#include <windows.h>

#include "runtime/base/fatal_report.h"
#include "runtime/lifecycle/lifecycle.h"
#include "runtime/text/gbk_text.h"

void reportFatalError(std::string_view message) {
  char report[1024];
  formatFatalReport(message, report, sizeof report);
  // On the stack: the report may be of memory gone.
  const ShortWideText<1024> shown(report);
  const ShortWideText<8> caption(kFatalReportCaption);
  MessageBoxW(nullptr, shown.units(), caption.units(), MB_OK | MB_ICONERROR);
  shutDownRuntimeAfterFatalError();
  ExitProcess(static_cast<UINT>(-1));
}
