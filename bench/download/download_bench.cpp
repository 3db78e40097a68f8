// Downloads a URL with downloadFile into a file written with WriteFile,
// checks the size, and prints the time, the working set before the
// download (the session already open) and the peak after it.
//   download_bench URL SIZE OUTPUT_FILE
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/http/download.h"
#include "runtime/http/http_fetch.h"
#include "tests/shared/measures.h"

namespace {

// The sink's write step, with the file handle as its context. A short write counts as a failure,
// as well as a WriteFile error.
bool writeToFile(void* context, const unsigned char* bytes, std::uint32_t size) {
  DWORD written = 0;
  return WriteFile(static_cast<HANDLE>(context), bytes, size, &written, nullptr) && written == size;
}

// The restart step rewinds the file to offset 0 and truncates it, so bytes from a broken attempt
// cannot stay ahead of the fresh copy.
bool startOver(void* context) {
  HANDLE file = static_cast<HANDLE>(context);
  return SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 && SetEndOfFile(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: download_bench URL SIZE OUTPUT_FILE\n");
    return 2;
  }
  // The size is parsed as decimal. A non-number gives 0, and then only an empty download passes
  // the check.
  const unsigned long long expected = std::strtoull(argv[2], nullptr, 10);
  // Opening the session's root handle first keeps its cost out of the idle figure, like the floor
  // program's InternetOpenA before its measure.
  processFetchSession().rootHandle();
  const SIZE_T idle = memoryCountersOf(GetCurrentProcess()).WorkingSetSize;
  HANDLE file = CreateFileA(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  const DownloadSink sink = {writeToFile, startOver, nullptr, file};
  const double start = nowMilliseconds();
  const DownloadEnd end = downloadFile(Text::copyOf(argv[1], std::strlen(argv[1])), sink);
  const double elapsed = nowMilliseconds() - start;
  LARGE_INTEGER size = {};
  // The size is read from the file itself, so after a truncating restart only the final bytes
  // count.
  GetFileSizeEx(file, &size);
  CloseHandle(file);
  // Both a failed download and a size mismatch exit with 1. The message prints the DownloadEnd
  // value as an integer.
  if (end != DownloadEnd::Complete || static_cast<unsigned long long>(size.QuadPart) != expected) {
    std::fprintf(stderr, "ended %d with %lld bytes, expected %llu\n", static_cast<int>(end),
                 static_cast<long long>(size.QuadPart), expected);
    return 1;
  }
  // The keys start with program_, to sit beside download_floor's floor_ keys.
  std::printf("program_ms=%.3f\nprogram_idle=%lu\nprogram_peak=%lu\n", elapsed,
              static_cast<unsigned long>(idle),
              static_cast<unsigned long>(memoryCountersOf(GetCurrentProcess()).PeakWorkingSetSize));
  return 0;
}
