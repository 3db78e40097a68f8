// The fatal report of the native build: the report text on standard error
// and exit code -1 (255 as the shell sees it), without running anything
// registered with atexit.
#include <unistd.h>

#include <cstring>

#include "runtime/base/fatal_report.h"

void reportFatalError(std::string_view message) {
  char report[1024];
  formatFatalReport(message, report, sizeof report);
  ssize_t ignored = write(STDERR_FILENO, report, std::strlen(report));
  (void)ignored;
  _exit(-1);
}
