// Fetches a URL with fetchUrlBytes, checks that the body has the expected
// size, and prints each fetch's time and the process's peak memory.
//   fetch_bench URL SIZE [REPEATS]
// Each result is released before the next fetch.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/http/http_fetch.h"
#include "tests/shared/measures.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: fetch_bench URL SIZE [REPEATS]\n");
    return 2;
  }
  unsigned long expected = std::strtoul(argv[2], nullptr, 10);
  int repeats = argc > 3 ? std::atoi(argv[3]) : 1;
  Text url = Text::copyOf(argv[1], std::strlen(argv[1]));
  for (int i = 0; i < repeats; ++i) {
    double start = nowMilliseconds();
    ByteSet body = fetchUrlBytes(url);
    double elapsed = nowMilliseconds() - start;
    if (body.size() != expected) {
      std::fprintf(stderr, "got %lu bytes, expected %lu\n", static_cast<unsigned long>(body.size()),
                   expected);
      return 1;
    }
    std::printf("fetch_ms=%.3f\n", elapsed);
  }
  printPeakMemory();
  return 0;
}
