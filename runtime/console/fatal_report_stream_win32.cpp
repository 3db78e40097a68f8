// The fatal report of a console program: the report on standard error,
// where a script sees it and no box waits for a click, then the end.
#include <windows.h>

#include "runtime/base/fatal_report.h"
#include "runtime/console/standard_streams.h"

void reportFatalError(std::string_view message) {
  char report[1024];
  formatFatalReport(message, report, sizeof report);
  writeStandard(StandardStream::Error, report);
  ExitProcess(static_cast<UINT>(-1));
}
