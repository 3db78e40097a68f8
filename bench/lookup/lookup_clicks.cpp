// Times lookups through the real program: from the click on "下载" until
// the message box is shown. First `REPEATS` lookups of sound 1, whose answer
// is small (what a lookup costs whatever the answer: the box, the
// clipboard), then as many of sound 731685, whose answer is large. Prints
// each time and the program's peak memory after each phase.
//   lookup_clicks PROGRAM REPEATS
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "app/main_window_entries.h"
#include "tests/shared/driven_program.h"
#include "tests/shared/measures.h"
#include "tests/shared/program_texts.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lookup_clicks PROGRAM REPEATS\n");
    return 2;
  }
  DrivenProgram program;
  HWND window =
      program.start(toWindowsPath(argv[1])) ? program.waitForWindow(kMainWindowTitle) : nullptr;
  if (window == nullptr) return 1;
  const struct {
    const char* phase;
    const char* soundId;
  } phases[] = {{"small", "1"}, {"large", "731685"}};
  for (const auto& phase : phases) {
    SendMessageA(GetDlgItem(window, kIdEditBox), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(phase.soundId));
    for (int i = 0; i < std::atoi(argv[2]); ++i) {
      double start = nowMilliseconds();
      PostMessageA(GetDlgItem(window, kDownloadButton), BM_CLICK, 0, 0);
      HWND box = nullptr;
      while (box == nullptr) box = FindWindowA("#32770", kMessageCaption);
      double elapsed = nowMilliseconds() - start;
      if (messageBoxText(box).find("cdn.example.com") == std::string::npos) return 1;
      std::printf("click_%s_ms=%.3f\n", phase.phase, elapsed);
      SendMessageA(box, WM_COMMAND, IDOK, 0);
      while (IsWindow(box)) Sleep(1);
    }
    std::printf("peak_after_%s=%lu\n", phase.phase,
                static_cast<unsigned long>(memoryCountersOf(program.process()).PeakWorkingSetSize));
  }
  PostMessageA(window, WM_CLOSE, 0, 0);
  return program.waitForExit() == 0 ? 0 : 1;
}
