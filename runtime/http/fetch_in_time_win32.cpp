// See fetch_in_time.h. Each fetch has a record shared by the waiting thread
// and the fetch's worker thread, freed by whichever lets go of it last.
#include <windows.h>

#include <utility>

#include "runtime/base/shared_record.h"
#include "runtime/base/worker_thread_win32.h"
#include "runtime/http/fetch_in_time.h"
#include "runtime/http/http_fetch.h"

namespace {

// The worker writes what the fetch came to, then sets `handed`; the waiting
// thread reads it only once it has seen `handed` set.
struct TimedFetch : SharedRecord<TimedFetch> {
  TimedFetch(Text itsUrl, HANDLE itsEvent) : url(std::move(itsUrl)), handed(itsEvent) {}
  ~TimedFetch() { CloseHandle(handed); }
  Text url;
  Fetched fetched;
  HANDLE handed;
};

WorkerPark fetchWorkers = {nullptr};
// Fetches not yet ended on their threads, those given up included.
volatile LONG fetchesUnderWay = 0;

void handOver(Fetched fetched, void* context) {
  TimedFetch* fetch = static_cast<TimedFetch*>(context);
  fetch->fetched = std::move(fetched);
  SetEvent(fetch->handed);
}

void fetchOnWorker(void* context) {
  TimedFetch* fetch = static_cast<TimedFetch*>(context);
  fetchUrlBytesThen(fetch->url, handOver, fetch);
  fetch->letGo();
  InterlockedDecrement(&fetchesUnderWay);
}

TimedFetch* newFetch(const Text& url) {
  HANDLE handed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (handed == nullptr) return nullptr;
  TimedFetch* fetch = TimedFetch::make(2, Text::copyOf(url.bytes(), url.view().size()), handed);
  if (fetch == nullptr) CloseHandle(handed);
  return fetch;
}

}  // namespace

Fetched fetchUrlBytesInTime(const Text& url) {
  TimedFetch* fetch = newFetch(url);
  if (fetch == nullptr) return Fetched();
  InterlockedIncrement(&fetchesUnderWay);
  if (!runOnWorkerThread(fetchWorkers, fetchOnWorker, fetch)) {
    InterlockedDecrement(&fetchesUnderWay);
    fetch->letGo();  // the worker's hold
    fetch->letGo();
    return Fetched();
  }
  Fetched fetched;
  if (WaitForSingleObject(fetch->handed, kLongestFetchMilliseconds) == WAIT_OBJECT_0) {
    fetched = std::move(fetch->fetched);
  }
  fetch->letGo();
  return fetched;
}

bool fetchThreadsAlive() { return InterlockedCompareExchange(&fetchesUnderWay, 0, 0) > 0; }
