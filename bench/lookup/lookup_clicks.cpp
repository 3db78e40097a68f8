// Times lookups through the real program: from the click on "下载" until
// the message box is shown. First `REPEATS` lookups of sound 1, whose answer
// is small (what a lookup costs whatever the answer: the box, the
// clipboard), then as many of sound 731685, whose answer is large. Prints
// each time and the program's peak memory after each phase. Then `ROUNDS`
// rounds of 50 single lookups of small answers beside one lookup of the same
// 50 as a list, each round printing the singles' total and the list's time.
//   lookup_clicks PROGRAM REPEATS ROUNDS
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main_window_entries.h"
#include "lookup/item_list.h"
#include "tests/shared/driven_program.h"
#include "tests/shared/measures.h"
#include "tests/shared/program_texts.h"

namespace {

// Types `text`, clicks "下载" and gives the milliseconds until the box
// comes, after closing it; below 0 when the box holds no address.
double clickToBox(HWND window, const std::string& text) {
  SendMessageA(GetDlgItem(window, kIdEditBox), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(text.c_str()));
  double start = nowMilliseconds();
  PostMessageA(GetDlgItem(window, kDownloadButton), BM_CLICK, 0, 0);
  HWND box = nullptr;
  while (box == nullptr) box = FindWindowA("#32770", kMessageCaption);
  double elapsed = nowMilliseconds() - start;
  const bool holdsAnAddress = messageBoxText(box).find("cdn.example.com") != std::string::npos;
  SendMessageA(box, WM_COMMAND, IDOK, 0);
  while (IsWindow(box)) Sleep(1);
  return holdsAnAddress ? elapsed : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: lookup_clicks PROGRAM REPEATS ROUNDS\n");
    return 2;
  }
  DrivenProgram program;
  HWND window =
      program.start(toWindowsPath(argv[1])) ? program.waitForWindow(kMainWindowTitle) : nullptr;
  if (window == nullptr) return 1;
  const int repeats = std::atoi(argv[2]);
  const struct {
    const char* phase;
    const char* soundId;
  } phases[] = {{"small", "1"}, {"large", "731685"}};
  for (const auto& phase : phases) {
    for (int i = 0; i < repeats; ++i) {
      double elapsed = clickToBox(window, phase.soundId);
      if (elapsed < 0) return 1;
      std::printf("click_%s_ms=%.3f\n", phase.phase, elapsed);
    }
    std::printf("peak_after_%s=%lu\n", phase.phase,
                static_cast<unsigned long>(memoryCountersOf(program.process()).PeakWorkingSetSize));
  }
  std::string list;
  for (int soundId = 1001; soundId < 1001 + kMostItems; ++soundId) {
    list += std::to_string(soundId) + " ";
  }
  for (int i = 0; i < std::atoi(argv[3]); ++i) {
    double singles = 0;
    for (int soundId = 1001; soundId < 1001 + kMostItems; ++soundId) {
      double elapsed = clickToBox(window, std::to_string(soundId));
      if (elapsed < 0) return 1;
      singles += elapsed;
    }
    double batch = clickToBox(window, list);
    if (batch < 0) return 1;
    std::printf("singles_total_ms=%.3f\nlist_ms=%.3f\n", singles, batch);
  }
  PostMessageA(window, WM_CLOSE, 0, 0);
  return program.waitForExit() == 0 ? 0 : 1;
}
