// The floor for the fetch benchmark: the same GET through WinINet, read
// with a bare InternetReadFile loop straight into one buffer allocated up
// front for the known size, READ_SIZE bytes a call at most (0: as much as
// the buffer has room for). Prints each fetch's time and the process's
// peak memory.
//   fetch_floor URL SIZE READ_SIZE [REPEATS]
// The buffer and every handle are released before the program ends.
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench/shared/bare_get.h"
#include "tests/shared/measures.h"

namespace {

// One GET of `url` into `buffer` (`capacity` bytes), at most `readSize`
// bytes a read; the bytes read, or -1.
long fetchInto(HINTERNET root, const char* url, char* buffer, DWORD capacity, DWORD readSize) {
  const BareGet get(root, url, "HTTP/1.0");
  HINTERNET request = get.request();
  long total = -1;
  if (request != nullptr) {
    DWORD got = 0;
    total = 0;
    while (static_cast<DWORD>(total) < capacity &&
           InternetReadFile(request, buffer + total,
                            std::min(readSize, capacity - static_cast<DWORD>(total)), &got) &&
           got > 0) {
      total += static_cast<long>(got);
    }
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: fetch_floor URL SIZE READ_SIZE [REPEATS]\n");
    return 2;
  }
  DWORD expected = std::strtoul(argv[2], nullptr, 10);
  DWORD readSize = std::strtoul(argv[3], nullptr, 10);
  if (readSize == 0) readSize = expected + 1;
  int repeats = argc > 4 ? std::atoi(argv[4]) : 1;
  HINTERNET root = InternetOpenA("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)",
                                 INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  // One byte more than the body, so the loop sees the end in the last read.
  char* buffer = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, expected + 1));
  int status = 0;
  for (int i = 0; i < repeats && status == 0; ++i) {
    double start = nowMilliseconds();
    long got = fetchInto(root, argv[1], buffer, expected + 1, readSize);
    double elapsed = nowMilliseconds() - start;
    if (got != static_cast<long>(expected)) {
      std::fprintf(stderr, "got %ld bytes, expected %lu\n", got,
                   static_cast<unsigned long>(expected));
      status = 1;
    } else {
      std::printf("fetch_ms=%.3f\n", elapsed);
    }
  }
  if (status == 0) printPeakMemory();
  HeapFree(GetProcessHeap(), 0, buffer);
  InternetCloseHandle(root);
  return status;
}
