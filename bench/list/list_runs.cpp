// Times a list of 50 sounds looked up in one go, four at a time beside in
// turn, in the window and in brennic-url. Each round clicks "下载" in the
// window program and in its build that looks up in turn, both running side
// by side, which one first changing from round to round, until the message
// box is shown; then runs brennic-url on the same 50 items with its default
// and with -j 1, until it ends. One round first is not counted. Prints
// window_ms=, window_in_turn_ms=, command_ms= and command_in_turn_ms= for
// each round.
//   list_runs WINDOW WINDOW_IN_TURN COMMAND ROUNDS
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/shared/clicked_box.h"
#include "bench/shared/silent_process.h"
#include "lookup/item_list.h"
#include "tests/shared/driven_program.h"
#include "tests/shared/measures.h"
#include "tests/shared/program_texts.h"

namespace {

// One click on "下载" with `list` in the box: the milliseconds until the
// box with every address is shown, which is then closed; negative on
// failure.
double timeClick(const Driven& driven, const std::string& list) {
  SendMessageA(GetDlgItem(driven.window, kIdEditBox), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(list.c_str()));
  Sleep(50);
  std::string shown;
  const double elapsed = clickUntilBox(driven, 60000, shown);
  if (elapsed < 0) return elapsed;
  const bool allFound = shown.find("（50/50）") != std::string::npos;
  if (!allFound) std::fprintf(stderr, "%s: not every address was found\n", driven.name);
  return allFound ? elapsed : -1;
}

// brennic-url with `arguments`, its output thrown away: the milliseconds
// until it ends; negative when it fails.
double timeCommand(const std::string& command, const std::string& arguments) {
  const double start = nowMilliseconds();
  SilentProcess process("\"" + command + "\" " + arguments);
  if (!process.started()) return -1;
  WaitForSingleObject(process.handle(), INFINITE);
  const double elapsed = nowMilliseconds() - start;
  const DWORD status = process.exitStatus();
  if (status != 0)
    std::fprintf(stderr, "brennic-url %s: exit status %lu\n", arguments.c_str(), status);
  return status == 0 ? elapsed : -1;
}

bool startSideBySide(Driven (&driven)[2], char** paths) {
  for (int i = 0; i < 2; ++i) {
    if (driven[i].program.start(toWindowsPath(paths[i]))) {
      driven[i].window = driven[i].program.waitForWindow(kMainWindowTitle);
    }
    if (driven[i].window == nullptr) {
      std::fprintf(stderr, "%s showed no window\n", paths[i]);
      return false;
    }
  }
  return true;
}

bool runRounds(Driven (&driven)[2], const std::string& command, int rounds) {
  std::string list;
  for (int soundId = 1001; soundId < 1001 + kMostItems; ++soundId) {
    list += std::to_string(soundId) + " ";
  }
  for (int round = 0; round <= rounds; ++round) {
    for (int turn = 0; turn < 2; ++turn) {
      const Driven& each = driven[(round + turn) % 2];
      const double elapsed = timeClick(each, list);
      if (elapsed < 0) return false;
      if (round > 0) std::printf("%s_ms=%.3f\n", each.name, elapsed);
    }
    for (int turn = 0; turn < 2; ++turn) {
      const bool inTurn = (round + turn) % 2 == 1;
      const double elapsed = timeCommand(command, (inTurn ? "-j 1 " : "") + list);
      if (elapsed < 0) return false;
      if (round > 0) std::printf("command%s_ms=%.3f\n", inTurn ? "_in_turn" : "", elapsed);
    }
    std::fflush(stdout);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: list_runs WINDOW WINDOW_IN_TURN COMMAND ROUNDS\n");
    return 2;
  }
  Driven driven[2] = {{"window", {}, nullptr}, {"window_in_turn", {}, nullptr}};
  if (!startSideBySide(driven, argv + 1) ||
      !runRounds(driven, toWindowsPath(argv[3]), std::atoi(argv[4]))) {
    return 1;
  }
  int status = 0;
  for (Driven& each : driven) {
    PostMessageA(each.window, WM_CLOSE, 0, 0);
    if (each.program.waitForExit() != 0) status = 1;
  }
  return status;
}
