// Starts the program and its floor in turn, ROUNDS times each after one
// start of each that is not counted, which one first changing from round
// to round, and prints for every start
//   <program|floor>_shown_ms=  from the start until the process waits for
//                              input with its window shown
//   <program|floor>_closed_ms= from then until the process has ended after
//                              WM_CLOSE
// Exit code 1 when a start failed or showed no window.
//   startup_rounds PROGRAM FLOOR ROUNDS
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/shared/driven_program.h"
#include "tests/shared/measures.h"
#include "tests/shared/program_texts.h"

namespace {

// One start, show and close of `path`; false when it showed no window or
// did not end.
bool startAndClose(const char* name, const std::string& path, bool counted) {
  DrivenProgram program;
  const double start = nowMilliseconds();
  HWND window = program.start(path) ? program.waitForWindow(kMainWindowTitle) : nullptr;
  const double shown = nowMilliseconds();
  if (window == nullptr) {
    std::fprintf(stderr, "%s showed no window\n", path.c_str());
    return false;
  }
  PostMessageA(window, WM_CLOSE, 0, 0);
  if (program.waitForExit(10000) != 0) {
    std::fprintf(stderr, "%s did not end well after WM_CLOSE\n", path.c_str());
    return false;
  }
  if (counted) {
    std::printf("%s_shown_ms=%.3f\n%s_closed_ms=%.3f\n", name, shown - start, name,
                nowMilliseconds() - shown);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: startup_rounds PROGRAM FLOOR ROUNDS\n");
    return 2;
  }
  const char* names[] = {"program", "floor"};
  const std::string paths[] = {toWindowsPath(argv[1]), toWindowsPath(argv[2])};
  const int rounds = std::atoi(argv[3]);
  for (int round = 0; round <= rounds; ++round) {
    for (int turn = 0; turn < 2; ++turn) {
      const int which = (round + turn) % 2;
      if (!startAndClose(names[which], paths[which], round > 0)) return 1;
    }
    std::fflush(stdout);
  }
  return 0;
}
