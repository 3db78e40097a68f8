// The click on "下载" of a program driven by a benchmark, timed until its
// message box is shown: what the lookup benchmarks measure.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

#include "app/main_window_entries.h"
#include "tests/shared/driven_program.h"
#include "tests/shared/measures.h"
#include "tests/shared/program_texts.h"

struct Driven {
  const char* name;
  DrivenProgram program;
  HWND window;
};

// The visible message box of `processId`; null while there is none.
inline HWND shownBox(DWORD processId) {
  HWND box = FindWindowA("#32770", kMessageCaption);
  DWORD owner = 0;
  if (box != nullptr) GetWindowThreadProcessId(box, &owner);
  return owner == processId && IsWindowVisible(box) ? box : nullptr;
}

// Clicks "下载" of `driven` and waits up to `waitMilliseconds` for its box:
// the milliseconds until it is shown, its text in `shown`, the box then
// closed; negative when none came.
inline double clickUntilBox(const Driven& driven, int waitMilliseconds, std::string& shown) {
  const DWORD processId = GetProcessId(driven.program.process());
  const double start = nowMilliseconds();
  PostMessageA(GetDlgItem(driven.window, kDownloadButton), BM_CLICK, 0, 0);
  HWND box = nullptr;
  // Polled at the pace of Sleep(1): a tighter loop would load the Wine
  // server that the programs wait on.
  for (int i = 0; i < waitMilliseconds && box == nullptr; ++i) {
    box = shownBox(processId);
    if (box == nullptr) Sleep(1);
  }
  const double elapsed = nowMilliseconds() - start;
  if (box == nullptr) {
    std::fprintf(stderr, "%s: no message box after %d ms\n", driven.name, waitMilliseconds);
    return -1;
  }
  shown = messageBoxText(box);
  SendMessageA(box, WM_COMMAND, IDOK, 0);
  while (IsWindow(box)) Sleep(1);
  return elapsed;
}
