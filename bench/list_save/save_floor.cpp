// The floor of the list-save benchmark: the files 1..COUNT of URL_PREFIX
// fetched with bare GETs on three threads side by side, each an
// InternetReadFile loop into one buffer written to its file with
// WriteFile. Exits 0 when every file has SIZE bytes.
//   save_floor URL_PREFIX COUNT SIZE FOLDER
#include <windows.h>
#include <wininet.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/shared/bare_get.h"

namespace {

constexpr DWORD kBufferSize = 256 * 1024;
constexpr int kThreads = 3;

struct Shared {
  HINTERNET root;
  std::string prefix;
  std::string folder;
  long count;
  long long size;
  volatile long next;
  volatile long failed;
};

bool downloadOne(Shared& shared, long n, char* buffer) {
  const std::string url = shared.prefix + std::to_string(n) + ".mp3";
  const std::string path = shared.folder + "\\floor" + std::to_string(n) + ".mp3";
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  long long total = 0;
  {
    const BareGet get(shared.root, url.c_str(), "HTTP/1.1");
    DWORD got = 0;
    DWORD written = 0;
    while (get.request() != nullptr && InternetReadFile(get.request(), buffer, kBufferSize, &got) &&
           got > 0 && WriteFile(file, buffer, got, &written, nullptr)) {
      total += got;
    }
  }
  CloseHandle(file);
  DeleteFileA(path.c_str());
  return total == shared.size;
}

DWORD WINAPI downloadEach(void* context) {
  Shared& shared = *static_cast<Shared*>(context);
  char* buffer = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, kBufferSize));
  for (long n = InterlockedIncrement(&shared.next); n <= shared.count;
       n = InterlockedIncrement(&shared.next)) {
    if (!downloadOne(shared, n, buffer)) InterlockedIncrement(&shared.failed);
  }
  HeapFree(GetProcessHeap(), 0, buffer);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: save_floor URL_PREFIX COUNT SIZE FOLDER\n");
    return 2;
  }
  HINTERNET root = InternetOpenA("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)",
                                 INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  // WinINet holds a server to two connections unless told otherwise.
  DWORD most = kThreads;
  InternetSetOptionA(nullptr, INTERNET_OPTION_MAX_CONNS_PER_SERVER, &most, sizeof most);
  Shared shared = {root, argv[1], argv[4], std::atol(argv[2]), std::atoll(argv[3]), 0, 0};
  HANDLE threads[kThreads];
  for (HANDLE& thread : threads)
    thread = CreateThread(nullptr, 0, downloadEach, &shared, 0, nullptr);
  WaitForMultipleObjects(kThreads, threads, TRUE, INFINITE);
  for (HANDLE thread : threads) CloseHandle(thread);
  InternetCloseHandle(root);
  if (shared.failed != 0) std::fprintf(stderr, "%ld files were not whole\n", shared.failed);
  return shared.failed == 0 ? 0 : 1;
}
