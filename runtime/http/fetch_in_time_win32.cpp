// See fetch_in_time.h. The fetch's record is shared by the waiting thread
// and the fetch's own, and freed by whichever lets go of it last.
#include <windows.h>

#include <new>
#include <utility>

#include "runtime/base/heap.h"
#include "runtime/http/fetch_in_time.h"
#include "runtime/http/http_fetch.h"

namespace {

// The fetch's thread writes the body, then sets `handed`; the waiting
// thread reads the body only once it has seen `handed` set.
struct TimedFetch {
  Text url;
  ByteSet body;
  HANDLE handed;
  volatile LONG holders;
};

volatile LONG threadsAlive = 0;

void letGo(TimedFetch* fetch) {
  if (InterlockedDecrement(&fetch->holders) != 0) return;
  CloseHandle(fetch->handed);
  fetch->~TimedFetch();
  heapRelease(fetch);
}

void handOver(ByteSet body, void* context) {
  TimedFetch* fetch = static_cast<TimedFetch*>(context);
  fetch->body = std::move(body);
  SetEvent(fetch->handed);
}

DWORD WINAPI fetchThread(void* context) {
  TimedFetch* fetch = static_cast<TimedFetch*>(context);
  fetchUrlBytesThen(fetch->url, handOver, fetch);
  letGo(fetch);
  InterlockedDecrement(&threadsAlive);
  return 0;
}

}  // namespace

ByteSet fetchUrlBytesInTime(const Text& url) {
  void* block = heapTryAllocate(sizeof(TimedFetch));
  if (block == nullptr) return ByteSet();
  HANDLE handed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (handed == nullptr) {
    heapRelease(block);
    return ByteSet();
  }
  TimedFetch* fetch =
      new (block) TimedFetch{Text::copyOf(url.bytes(), url.view().size()), ByteSet(), handed, 2};
  InterlockedIncrement(&threadsAlive);
  HANDLE thread = CreateThread(nullptr, 0, fetchThread, fetch, 0, nullptr);
  if (thread == nullptr) {
    InterlockedDecrement(&threadsAlive);
    fetch->holders = 1;
    letGo(fetch);
    return ByteSet();
  }
  CloseHandle(thread);  // it runs on by itself, and may outlive the wait
  ByteSet body;
  if (WaitForSingleObject(handed, kLongestFetchMilliseconds) == WAIT_OBJECT_0) {
    body = std::move(fetch->body);
  }
  letGo(fetch);
  return body;
}

bool fetchThreadsAlive() { return InterlockedCompareExchange(&threadsAlive, 0, 0) > 0; }
