// See floor_fetch.h. Bounded like the program's: 10 s for each wait on the
// connection, 20 s for the whole body, 16 MB at most.
#include "bench/floor/floor_fetch.h"

#include <wininet.h>

#include <cstdlib>

#include "bench/floor/floor.h"

namespace {

// The body is capped at 16 << 20 = 16,777,216 bytes. Each read takes at most 102,400 bytes, or
// 10,240 when no length is announced.
constexpr DWORD kLargestBody = 16u << 20;
constexpr DWORD kLargestReadSize = 102400;
constexpr DWORD kDefaultReadSize = 10240;

// One WinINet session for the whole process, opened by whichever fetch thread needs it first.
HINTERNET volatile root = nullptr;

HINTERNET floorRootHandle() {
  if (root != nullptr) return root;
  HINTERNET opened = InternetOpenA("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)",
                                   INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  // When two threads open at once, only the first pointer stored is kept and the other session is
  // closed. A failed open stores null, so the next fetch tries again.
  if (InterlockedCompareExchangePointer(reinterpret_cast<void* volatile*>(&root), opened,
                                        nullptr) != nullptr) {
    InternetCloseHandle(opened);
  }
  return root;
}

// Closes its handle when the scope ends, so each return from fetchNow closes the request and then
// the connection.
struct Handle {
  HINTERNET value;
  ~Handle() {
    if (value != nullptr) InternetCloseHandle(value);
  }
};

void setDword(HINTERNET handle, DWORD option, DWORD value) {
  InternetSetOptionA(handle, option, &value, sizeof value);
}

// Reads the body into `fetch`, growing its block as needed, each read no
// larger than what has come; false when it is no answer: larger than the
// cap or slower than the whole body's bound.
bool readFloorBody(HINTERNET request, FloorFetch& fetch) {
  char length[32] = {};
  DWORD lengthSize = sizeof length;
  long announced = HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, length, &lengthSize, nullptr)
                       ? std::strtol(length, nullptr, 10)
                       : 0;
  // Announced 500 gives reads of 501 and a block of 501. Announced 200,000 gives reads of 102,400
  // and a block of 200,001. None gives 10,240 for both.
  DWORD readSize = announced <= 0 ? kDefaultReadSize
                   : static_cast<DWORD>(announced) >= kLargestReadSize
                       ? kLargestReadSize
                       : static_cast<DWORD>(announced) + 1;
  DWORD capacity = announced > 0 && static_cast<DWORD>(announced) < kLargestBody
                       ? static_cast<DWORD>(announced) + 1
                       : readSize;
  fetch.body = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, capacity));
  const ULONGLONG start = GetTickCount64();
  while (fetch.body != nullptr) {
    DWORD arrived = 0;
    // No data left, or a failed query, ends the read: what came so far is the answer.
    if (!InternetQueryDataAvailable(request, &arrived, 0, 0) || arrived == 0) return true;
    if (arrived > readSize) arrived = readSize;
    // Grows to twice the block plus this read. Block 10,240 holding 8,000, with 4,000 arriving,
    // becomes 24,480.
    if (capacity - fetch.size < arrived) {
      void* grown = HeapReAlloc(GetProcessHeap(), 0, fetch.body, 2 * capacity + arrived);
      if (grown == nullptr) return true;
      fetch.body = static_cast<char*>(grown);
      capacity = 2 * capacity + arrived;
    }
    DWORD received = 0;
    if (!InternetReadFile(request, fetch.body + fetch.size, arrived, &received) || received == 0) {
      return true;
    }
    fetch.size += received;
    // Checked after each read, so a body reaching exactly the cap is refused. The time counts from
    // before the first read.
    if (fetch.size >= kLargestBody || GetTickCount64() - start > 20000) return false;
  }
  return true;
}

// The answer's status code; the answers served here are never redirected.
DWORD statusOf(HINTERNET request) {
  DWORD status = 0;
  DWORD size = sizeof status;
  // When the query fails, the status stays 0, which is not a 3xx, so the body is still read.
  HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr);
  return status;
}

void handFloorFetchOver(FloorFetch* fetch) {
  // The window is gone or its queue refused the post, so nobody else will free the fetch.
  if (!PostMessageA(fetch->window, kFloorFetchedMessage, 0, reinterpret_cast<LPARAM>(fetch))) {
    releaseFloorFetch(fetch);
  }
}

void fetchNow(FloorFetch* fetch) {
  // The address is made canonical, then split into fixed buffers for host, path, user and
  // password.
  char canonical[2084];
  DWORD canonicalSize = sizeof canonical;
  char host[256];
  char path[2048];
  char user[128];
  char password[128];
  URL_COMPONENTSA parts = {};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = host;
  parts.dwHostNameLength = sizeof host;
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = sizeof path;
  parts.lpszUserName = user;
  parts.dwUserNameLength = sizeof user;
  parts.lpszPassword = password;
  parts.dwPasswordLength = sizeof password;
  if (!InternetCanonicalizeUrlA(fetch->url, canonical, &canonicalSize, ICU_NO_ENCODE) ||
      !InternetCrackUrlA(canonical, 0, 0, &parts) || floorRootHandle() == nullptr) {
    handFloorFetchOver(fetch);
    return;
  }
  Handle connection{
      InternetConnectA(root, host, parts.nPort, user, password, INTERNET_SERVICE_HTTP, 0, 0)};
  if (connection.value == nullptr) {
    handFloorFetchOver(fetch);
    return;
  }
  // Switches the shared session from the direct access it was opened with to the system's
  // configured proxy, on every fetch. The connection gets empty proxy credentials.
  INTERNET_PROXY_INFO proxy = {INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr};
  InternetSetOptionA(root, INTERNET_OPTION_PROXY, &proxy, sizeof proxy);
  char empty[] = "";
  InternetSetOptionA(connection.value, INTERNET_OPTION_PROXY_USERNAME, empty, sizeof empty);
  InternetSetOptionA(connection.value, INTERNET_OPTION_PROXY_PASSWORD, empty, sizeof empty);
  LPCSTR acceptTypes[] = {"*/*", nullptr};
  Handle request{HttpOpenRequestA(
      connection.value, "GET", path, "HTTP/1.0", nullptr, acceptTypes,
      INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT, 0)};
  if (request.value != nullptr) {
    // Each wait on the connection, send and receive is bounded at 10,000 ms.
    setDword(request.value, INTERNET_OPTION_CONNECT_TIMEOUT, 10000);
    setDword(request.value, INTERNET_OPTION_SEND_TIMEOUT, 10000);
    setDword(request.value, INTERNET_OPTION_RECEIVE_TIMEOUT, 10000);
    // 15 is the byte count of the header text. A 3xx answer is not read, leaving body null. A body
    // over the cap or too slow is freed, so the window sees nothing came.
    if (HttpSendRequestA(request.value, "Accept: */*\r\n\r\n", 15, nullptr, 0) &&
        statusOf(request.value) / 100 != 3 && !readFloorBody(request.value, *fetch) &&
        fetch->body != nullptr) {
      HeapFree(GetProcessHeap(), 0, fetch->body);
      fetch->body = nullptr;
    }
  }
  handFloorFetchOver(fetch);  // before the handles close, as closing can take a while
}

// The one thread kept for the next fetch, as the program keeps its own; a
// fetch started while it is busy gets a thread of its own.
HANDLE wake = nullptr;
// Written before the event is set and read by the kept thread once it wakes.
FloorFetch* volatile next = nullptr;
volatile LONG kept = 0;  // 1 while the kept thread waits

// Never ends: each wake of the auto-reset event runs one fetch, then marks the thread waiting
// again.
DWORD WINAPI keptThread(void*) {
  for (;;) {
    WaitForSingleObject(wake, INFINITE);
    fetchNow(next);
    InterlockedExchange(&kept, 1);
  }
}

DWORD WINAPI oneFetchThread(void* context) {
  fetchNow(static_cast<FloorFetch*>(context));
  return 0;
}

}  // namespace

bool startFloorFetch(FloorFetch* fetch) {
  // The first call makes the event and the kept thread. If the thread cannot be made, wake stays
  // set but kept stays 0, so later fetches get threads of their own.
  if (wake == nullptr) {
    wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE thread =
        wake == nullptr ? nullptr : CreateThread(nullptr, 0, keptThread, nullptr, 0, nullptr);
    if (thread == nullptr) return false;
    CloseHandle(thread);
    kept = 1;
  }
  // Claims the kept thread in one step: only a caller that finds 1 gets it, leaving 0, so a second
  // start at the same time makes its own thread.
  if (InterlockedExchange(&kept, 0) == 1) {
    next = fetch;
    SetEvent(wake);
    return true;
  }
  HANDLE thread = CreateThread(nullptr, 0, oneFetchThread, fetch, 0, nullptr);
  if (thread == nullptr) return false;
  CloseHandle(thread);
  return true;
}

// Frees the body, when any came, before the fetch that holds its pointer.
void releaseFloorFetch(FloorFetch* fetch) {
  if (fetch->body != nullptr) HeapFree(GetProcessHeap(), 0, fetch->body);
  HeapFree(GetProcessHeap(), 0, fetch);
}
