// See recording_console.h.
#include "tests/stand_ins/recording_console.h"

#include "runtime/platform/seams.h"

namespace {
bool consoles = false;
std::wstring written;
}  // namespace

// Once set, isConsole gives this answer for every handle it is asked about.
void pretendConsoles(bool areConsoles) { consoles = areConsoles; }

std::wstring takeConsoleWritten() { return std::move(written); }

namespace console_output {

bool isConsole(HANDLE) { return consoles; }

BOOL write(HANDLE, const wchar_t* units, DWORD count, DWORD* done) {
  // At most 100 units are taken per call, so a caller must loop on *done: 250 units take three
  // calls (100, 100, 50).
  const DWORD taken = count < 100 ? count : 100;
  written.append(units, taken);
  *done = taken;
  return TRUE;
}

}  // namespace console_output
