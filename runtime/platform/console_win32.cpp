// The real console behind the seam of seams.h.
#include "runtime/platform/seams.h"

namespace console_output {

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != FALSE;
}

BOOL write(HANDLE handle, const wchar_t* units, DWORD count, DWORD* written) {
  return WriteConsoleW(handle, units, count, written, nullptr);
}

}  // namespace console_output
