// Times a list of saves in brennic-url against its floor: each round runs
// the floor (bare GETs, three threads), brennic-url --save with its
// default jobs and with -j 1, each until it ends, and brennic-url
// --version for its idle working set. One round first is not counted.
// Prints floor_ms=, program_ms=, in_turn_ms=, program_peak= and
// idle_peak= for each round.
//   save_runs COMMAND FLOOR URL_PREFIX COUNT SIZE FOLDER ROUNDS
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/shared/silent_process.h"
#include "tests/shared/measures.h"

namespace {

struct Ran {
  double milliseconds = -1;
  SIZE_T peak = 0;  // the peak working set seen while it ran
};

// Runs `line`, its standard handles on NUL, until it ends.
Ran run(const std::string& line) {
  Ran ran;
  const double start = nowMilliseconds();
  SilentProcess process(line);
  if (!process.started()) return ran;
  while (WaitForSingleObject(process.handle(), 10) == WAIT_TIMEOUT) {
    const SIZE_T peak = memoryCountersOf(process.handle()).PeakWorkingSetSize;
    if (peak > ran.peak) ran.peak = peak;
  }
  const double elapsed = nowMilliseconds() - start;
  const DWORD status = process.exitStatus();
  if (status != 0) std::fprintf(stderr, "%s: exit status %lu\n", line.c_str(), status);
  if (status == 0) ran.milliseconds = elapsed;
  return ran;
}

// Whether `folder` holds `count` files of `size` bytes; removes them and it.
bool holdsWholeFiles(const std::string& folder, long count, long long size) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  long whole = 0;
  long files = 0;
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      ++files;
      const long long bytes =
          (static_cast<long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
      if (bytes == size) ++whole;
      DeleteFileA((folder + "\\" + found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
  if (whole != count || files != count) {
    std::fprintf(stderr, "%s: %ld whole of %ld files, %ld wanted\n", folder.c_str(), whole, files,
                 count);
  }
  return whole == count && files == count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr, "usage: save_runs COMMAND FLOOR URL_PREFIX COUNT SIZE FOLDER ROUNDS\n");
    return 2;
  }
  const std::string command = std::string("\"") + argv[1] + "\"";
  const std::string floor = std::string("\"") + argv[2] + "\"";
  const long count = std::atol(argv[4]);
  const long long size = std::atoll(argv[5]);
  const std::string folder = argv[6];
  const int rounds = std::atoi(argv[7]);
  std::string items;
  for (long n = 1; n <= count; ++n) items += " " + std::to_string(n);
  CreateDirectoryA(folder.c_str(), nullptr);
  for (int round = 0; round <= rounds; ++round) {
    const Ran floorRun =
        run(floor + " " + argv[3] + " " + argv[4] + " " + argv[5] + " \"" + folder + "\"");
    const std::string sideBySide = folder + "\\side" + std::to_string(round);
    const Ran program = run(command + " --save \"" + sideBySide + "\"" + items);
    const std::string inTurnFolder = folder + "\\turn" + std::to_string(round);
    const Ran inTurn = run(command + " -j 1 --save \"" + inTurnFolder + "\"" + items);
    const Ran idle = run(command + " --version");
    if (floorRun.milliseconds < 0 || program.milliseconds < 0 || inTurn.milliseconds < 0 ||
        !holdsWholeFiles(sideBySide, count, size) || !holdsWholeFiles(inTurnFolder, count, size)) {
      return 1;
    }
    if (round == 0) continue;
    std::printf(
        "floor_ms=%.3f\nprogram_ms=%.3f\nin_turn_ms=%.3f\nprogram_peak=%lu\nidle_peak=%lu\n",
        floorRun.milliseconds, program.milliseconds, inTurn.milliseconds,
        static_cast<unsigned long>(program.peak), static_cast<unsigned long>(idle.peak));
    std::fflush(stdout);
  }
  return 0;
}
