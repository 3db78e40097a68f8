// See fetch_in_time.h. Each fetch has a record shared by the waiting thread
// and the fetch's worker thread, freed by whichever lets go of it last.
#include <windows.h>

#include <new>
#include <utility>

#include "runtime/base/heap.h"
#include "runtime/base/worker_thread_win32.h"
#include "runtime/http/fetch_in_time.h"
#include "runtime/http/http_fetch.h"

namespace {

// The worker writes the body, then sets `handed`; the waiting thread reads
// the body only once it has seen `handed` set.
struct TimedFetch {
  Text url;
  ByteSet body;
  HANDLE handed;
  volatile LONG holders;
};

WorkerPark fetchWorkers = {nullptr};
// Fetches not yet ended on their threads, those given up included.
volatile LONG fetchesUnderWay = 0;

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

void fetchOnWorker(void* context) {
  TimedFetch* fetch = static_cast<TimedFetch*>(context);
  fetchUrlBytesThen(fetch->url, handOver, fetch);
  letGo(fetch);
  InterlockedDecrement(&fetchesUnderWay);
}

TimedFetch* newFetch(const Text& url) {
  void* block = heapTryAllocate(sizeof(TimedFetch));
  HANDLE handed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (block == nullptr || handed == nullptr) {
    heapRelease(block);
    if (handed != nullptr) CloseHandle(handed);
    return nullptr;
  }
  return new (block) TimedFetch{Text::copyOf(url.bytes(), url.view().size()), ByteSet(), handed, 2};
}

}  // namespace

ByteSet fetchUrlBytesInTime(const Text& url) {
  TimedFetch* fetch = newFetch(url);
  if (fetch == nullptr) return ByteSet();
  InterlockedIncrement(&fetchesUnderWay);
  if (!runOnWorkerThread(fetchWorkers, fetchOnWorker, fetch)) {
    InterlockedDecrement(&fetchesUnderWay);
    fetch->holders = 1;
    letGo(fetch);
    return ByteSet();
  }
  ByteSet body;
  if (WaitForSingleObject(fetch->handed, kLongestFetchMilliseconds) == WAIT_OBJECT_0) {
    body = std::move(fetch->body);
  }
  letGo(fetch);
  return body;
}

bool fetchThreadsAlive() { return InterlockedCompareExchange(&fetchesUnderWay, 0, 0) > 0; }
