// The floor for the download benchmark: the same HTTP/1.1 GET through
// WinINet, a bare InternetReadFile loop into one buffer of the download's
// size, each read written to the file with WriteFile. Prints the time, the
// working set before the download (the root handle already open) and the
// peak after it.
//   download_floor URL SIZE OUTPUT_FILE
#include <windows.h>
#include <wininet.h>

#include <cstdio>
#include <cstdlib>

#include "bench/shared/bare_get.h"
#include "tests/shared/measures.h"

namespace {

constexpr DWORD kBufferSize = 256 * 1024;

// One GET of `url` into `file`; the bytes written, or -1.
long long downloadInto(HINTERNET root, const char* url, HANDLE file, char* buffer) {
  const BareGet get(root, url, "HTTP/1.1");
  HINTERNET request = get.request();
  long long total = -1;
  if (request != nullptr) {
    DWORD got = 0;
    DWORD written = 0;
    total = 0;
    while (InternetReadFile(request, buffer, kBufferSize, &got) && got > 0 &&
           WriteFile(file, buffer, got, &written, nullptr)) {
      total += got;
    }
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: download_floor URL SIZE OUTPUT_FILE\n");
    return 2;
  }
  const long long expected = std::strtoll(argv[2], nullptr, 10);
  HINTERNET root = InternetOpenA("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)",
                                 INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  char* buffer = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, kBufferSize));
  const SIZE_T idle = memoryCountersOf(GetCurrentProcess()).WorkingSetSize;
  HANDLE file = CreateFileA(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  const double start = nowMilliseconds();
  const long long got = downloadInto(root, argv[1], file, buffer);
  const double elapsed = nowMilliseconds() - start;
  CloseHandle(file);
  HeapFree(GetProcessHeap(), 0, buffer);
  InternetCloseHandle(root);
  if (got != expected) {
    std::fprintf(stderr, "got %lld bytes, expected %lld\n", got, expected);
    return 1;
  }
  std::printf("floor_ms=%.3f\nfloor_idle=%lu\nfloor_peak=%lu\n", elapsed,
              static_cast<unsigned long>(idle),
              static_cast<unsigned long>(memoryCountersOf(GetCurrentProcess()).PeakWorkingSetSize));
  return 0;
}
