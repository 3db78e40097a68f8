// Times lookups from the click on "下载" until the message box is shown.
// First through the real program and through its floor (bench/floor), both
// running side by side and clicked in turn, which one first changing from
// round to round: each round clicks both for sound 1, whose answer is small
// (what a lookup costs whatever the answer: the thread, the box, the
// clipboard), then both for sound 731685, whose answer is large; one round
// first is not counted. Prints each time as <program|floor>_<small|large>_ms=,
// and the program's peak working set after its first lookups of each answer
// as program_peak_after_<answer>=. Then, through the program alone,
// LIST_ROUNDS rounds of 50 single lookups of small answers beside one lookup
// of the same 50 as a list, each round printing singles_total_ms= and
// list_ms=.
//   lookup_clicks PROGRAM FLOOR ROUNDS LIST_ROUNDS
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/shared/clicked_box.h"
#include "lookup/item_list.h"
#include "tests/shared/driven_program.h"
#include "tests/shared/measures.h"
#include "tests/shared/program_texts.h"

namespace {

// Makes `window` the active one with the cursor on its "下载", as under a
// user's hand, and gives both programs a moment to settle: to repaint, and
// to end a fetch's thread. False when that did not come about.
bool pointAtDownload(HWND window) {
  HWND button = GetDlgItem(window, kDownloadButton);
  RECT place;
  GetWindowRect(button, &place);
  POINT point = {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
  SetForegroundWindow(window);
  SetCursorPos(point.x, point.y);
  for (int i = 0; i < 1000 && GetForegroundWindow() != window; ++i) Sleep(1);
  Sleep(20);
  return GetForegroundWindow() == window && WindowFromPoint(point) == button;
}

// One click on "下载" of `driven` with `text` in its box: the milliseconds
// until the box with an address is shown, which is then closed; negative
// on failure.
double timeClick(const Driven& driven, const std::string& text) {
  SendMessageA(GetDlgItem(driven.window, kIdEditBox), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(text.c_str()));
  if (!pointAtDownload(driven.window)) {
    std::fprintf(stderr, "%s: the window is not active with the cursor on its button\n",
                 driven.name);
    return -1;
  }
  std::string shown;
  const double elapsed = clickUntilBox(driven, 10000, shown);
  if (elapsed < 0) return elapsed;
  const bool addressShown = shown.find("cdn.example.com") != std::string::npos;
  if (!addressShown) std::fprintf(stderr, "%s: the message box shows no address\n", driven.name);
  return addressShown ? elapsed : -1;
}

// Starts both and puts them side by side, the same way for both, so that
// neither hides the other.
bool startSideBySide(Driven (&driven)[2], char** paths) {
  for (int i = 0; i < 2; ++i) {
    if (driven[i].program.start(toWindowsPath(paths[i]))) {
      driven[i].window = driven[i].program.waitForWindow(kMainWindowTitle);
    }
    if (driven[i].window == nullptr) {
      std::fprintf(stderr, "%s showed no window\n", paths[i]);
      return false;
    }
    RECT place;
    GetWindowRect(driven[i].window, &place);
    const int width = place.right - place.left;
    MoveWindow(driven[i].window, i == 0 ? 32 : GetSystemMetrics(SM_CXSCREEN) - 32 - width,
               place.top, width, place.bottom - place.top, TRUE);
  }
  return true;
}

bool clickBothInTurn(Driven (&driven)[2], int rounds) {
  const struct {
    const char* name;
    const char* soundId;
  } answers[] = {{"small", "1"}, {"large", "731685"}};
  for (int round = 0; round <= rounds; ++round) {
    for (const auto& answer : answers) {
      for (int turn = 0; turn < 2; ++turn) {
        const Driven& each = driven[(round + turn) % 2];
        const double elapsed = timeClick(each, answer.soundId);
        if (elapsed < 0) return false;
        if (round > 0) std::printf("%s_%s_ms=%.3f\n", each.name, answer.name, elapsed);
      }
      if (round == 0) {
        std::printf("program_peak_after_%s=%lu\n", answer.name,
                    static_cast<unsigned long>(
                        memoryCountersOf(driven[0].program.process()).PeakWorkingSetSize));
      }
    }
    std::fflush(stdout);
  }
  return true;
}

bool listBesideSingles(const Driven& program, int rounds) {
  std::string list;
  for (int soundId = 1001; soundId < 1001 + kMostItems; ++soundId) {
    list += std::to_string(soundId) + " ";
  }
  for (int round = 0; round < rounds; ++round) {
    double singles = 0;
    for (int soundId = 1001; soundId < 1001 + kMostItems; ++soundId) {
      const double elapsed = timeClick(program, std::to_string(soundId));
      if (elapsed < 0) return false;
      singles += elapsed;
    }
    const double batch = timeClick(program, list);
    if (batch < 0) return false;
    std::printf("singles_total_ms=%.3f\nlist_ms=%.3f\n", singles, batch);
    std::fflush(stdout);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: lookup_clicks PROGRAM FLOOR ROUNDS LIST_ROUNDS\n");
    return 2;
  }
  Driven driven[2] = {{"program", {}, nullptr}, {"floor", {}, nullptr}};
  if (!startSideBySide(driven, argv + 1) || !clickBothInTurn(driven, std::atoi(argv[3])) ||
      !listBesideSingles(driven[0], std::atoi(argv[4]))) {
    return 1;
  }
  int status = 0;
  for (Driven& each : driven) {
    PostMessageA(each.window, WM_CLOSE, 0, 0);
    if (each.program.waitForExit() != 0) status = 1;
  }
  return status;
}
