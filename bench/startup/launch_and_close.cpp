// Starts a program, waits until its first top-level window is shown, closes
// that window and waits for the process to end: one start-up and shut-down,
// for hyperfine to time. Exit code: the program's, or 2 when it showed no
// window within ten seconds.
#include <windows.h>

namespace {

struct Search {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK matchVisibleWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId != search->processId || !IsWindowVisible(window)) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(argv[1], nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return 2;
  }
  Search search = {process.dwProcessId, nullptr};
  for (int i = 0; i < 10000 && search.found == nullptr; ++i) {
    EnumWindows(matchVisibleWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) Sleep(1);
  }
  if (search.found == nullptr) {
    TerminateProcess(process.hProcess, 2);
    return 2;
  }
  PostMessageA(search.found, WM_CLOSE, 0, 0);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  return static_cast<int>(code);
}
