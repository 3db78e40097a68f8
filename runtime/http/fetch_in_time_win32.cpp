// See fetch_in_time.h. Each fetch has a record shared by the waiting thread
// and the fetch's worker thread, freed by whichever lets go of it last.
#include <windows.h>

#include <utility>

#include "runtime/base/shared_record.h"
#include "runtime/base/worker_thread_win32.h"
#include "runtime/http/fetch_in_time.h"
#include "runtime/http/http_fetch.h"
#include "runtime/platform/seams.h"

// The worker writes what the fetch came to, then sets `handed`; the waiting
// thread reads it only once it has seen `handed` set.
struct TimedFetch : SharedRecord<TimedFetch> {
  TimedFetch(Text itsUrl, HANDLE itsEvent, DWORD itsWait)
      : url(std::move(itsUrl)), handed(itsEvent), wait(itsWait) {}
  ~TimedFetch() { CloseHandle(handed); }
  Text url;
  Fetched fetched;
  HANDLE handed;
  DWORD wait;  // before the fetch begins
  // Run in place of the fetch when given.
  void (*work)(void* context) = nullptr;
  void* workContext = nullptr;
};

namespace {

WorkerPark fetchWorkers = {nullptr};
// Each slot of a pool has its thread of its own, so that one slot after
// another reuses it.
WorkerPark slotWorkers[kMostFetchSlots] = {};
// The deadline of a slot's work: it ends when it ends.
constexpr std::uint64_t kNoDeadline = ~0ull;
// Fetches not yet ended on their threads, those given up included.
volatile LONG fetchesUnderWay = 0;
// Fetches whose answer is handed over and whose threads are still closing
// their connections; guarded by closingLock.
LONG fetchesClosing = 0;
SRWLOCK closingLock = SRWLOCK_INIT;
CONDITION_VARIABLE closingEnded = CONDITION_VARIABLE_INIT;

void handOver(Fetched fetched, void* context) {
  TimedFetch* fetch = static_cast<TimedFetch*>(context);
  fetch->fetched = std::move(fetched);
  // Counted before the waiting thread can see the answer, and so end the process.
  AcquireSRWLockExclusive(&closingLock);
  ++fetchesClosing;
  ReleaseSRWLockExclusive(&closingLock);
  SetEvent(fetch->handed);
}

void endClosing() {
  AcquireSRWLockExclusive(&closingLock);
  if (--fetchesClosing == 0) WakeAllConditionVariable(&closingEnded);
  ReleaseSRWLockExclusive(&closingLock);
}

void fetchOnWorker(void* context) {
  TimedFetch* fetch = static_cast<TimedFetch*>(context);
  if (fetch->wait != 0) Sleep(fetch->wait);
  if (fetch->work != nullptr) {
    fetch->work(fetch->workContext);
    SetEvent(fetch->handed);
    fetch->letGo();
  } else {
    fetchUrlBytesThen(fetch->url, handOver, fetch);
    fetch->letGo();
    endClosing();
  }
  InterlockedDecrement(&fetchesUnderWay);
}

// The fetch of `url` begun on a thread of `park` after `wait`, its record
// held by the caller and the thread; null when it cannot begin.
TimedFetch* startFetch(const Text& url, DWORD wait, WorkerPark& park, void (*work)(void*) = nullptr,
                       void* workContext = nullptr) {
  HANDLE handed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (handed == nullptr) return nullptr;
  TimedFetch* fetch =
      TimedFetch::make(2, Text::copyOf(url.bytes(), url.view().size()), handed, wait);
  if (fetch == nullptr) {
    CloseHandle(handed);
    return nullptr;
  }
  fetch->work = work;
  fetch->workContext = workContext;
  InterlockedIncrement(&fetchesUnderWay);
  if (!runOnWorkerThread(park, fetchOnWorker, fetch)) {
    InterlockedDecrement(&fetchesUnderWay);
    fetch->letGo();  // the worker's hold
    fetch->letGo();
    return nullptr;
  }
  return fetch;
}

// What `fetch` came to, or no answer when it has not handed it over; the
// caller's hold let go.
Fetched takeFetched(TimedFetch* fetch, bool handed) {
  Fetched fetched;
  if (handed) fetched = std::move(fetch->fetched);
  fetch->letGo();
  return fetched;
}

}  // namespace

Fetched fetchUrlBytesInTime(const Text& url) {
  TimedFetch* fetch = startFetch(url, 0, fetchWorkers);
  if (fetch == nullptr) return Fetched();
  return takeFetched(
      fetch, WaitForSingleObject(fetch->handed, kLongestFetchMilliseconds) == WAIT_OBJECT_0);
}

FetchThreads::FetchThreads() {
  // WinINet holds a server to two connections at a time, or four for
  // HTTP/1.0, unless told otherwise for the whole process.
  DWORD most = kMostFetchSlots;
  wininet::internetSetOption(nullptr, INTERNET_OPTION_MAX_CONNS_PER_SERVER, &most, sizeof most);
  wininet::internetSetOption(nullptr, INTERNET_OPTION_MAX_CONNS_PER_1_0_SERVER, &most, sizeof most);
}

FetchThreads::~FetchThreads() {
  for (TimedFetch* fetch : slots_) {
    if (fetch != nullptr) fetch->letGo();
  }
}

FetchPool FetchThreads::pool() {
  return {start, next, now, kLongestFetchMilliseconds, this, startWork};
}

bool FetchThreads::start(void* self, std::int32_t slot, const Text& url,
                         std::uint32_t waitMilliseconds, std::uint32_t boundMilliseconds) {
  FetchThreads& threads = *static_cast<FetchThreads*>(self);
  threads.slots_[slot] = startFetch(url, waitMilliseconds, slotWorkers[slot]);
  threads.deadlines_[slot] = GetTickCount64() + waitMilliseconds + boundMilliseconds;
  return threads.slots_[slot] != nullptr;
}

bool FetchThreads::startWork(void* self, std::int32_t slot, void (*work)(void* context),
                             void* context) {
  FetchThreads& threads = *static_cast<FetchThreads*>(self);
  threads.slots_[slot] = startFetch(Text(""), 0, slotWorkers[slot], work, context);
  threads.deadlines_[slot] = kNoDeadline;
  return threads.slots_[slot] != nullptr;
}

std::int32_t FetchThreads::next(void* self, Fetched& fetched) {
  FetchThreads& threads = *static_cast<FetchThreads*>(self);
  HANDLE handed[kMostFetchSlots];
  std::int32_t slotOf[kMostFetchSlots];
  DWORD count = 0;
  std::int32_t first = -1;  // the slot whose deadline comes first
  for (std::int32_t slot = 0; slot < kMostFetchSlots; ++slot) {
    if (threads.slots_[slot] == nullptr) continue;
    handed[count] = threads.slots_[slot]->handed;
    slotOf[count++] = slot;
    if (first < 0 || threads.deadlines_[slot] < threads.deadlines_[first]) first = slot;
  }
  if (first < 0) return 0;
  const ULONGLONG now = GetTickCount64();
  const ULONGLONG deadline = threads.deadlines_[first];
  const DWORD wait = deadline == kNoDeadline ? INFINITE
                     : deadline > now        ? static_cast<DWORD>(deadline - now)
                                             : 0;
  const DWORD woken = WaitForMultipleObjects(count, handed, FALSE, wait);
  const bool wasHanded = woken < WAIT_OBJECT_0 + count;
  const std::int32_t slot = wasHanded ? slotOf[woken - WAIT_OBJECT_0] : first;
  fetched = takeFetched(std::exchange(threads.slots_[slot], nullptr), wasHanded);
  return slot;
}

std::uint64_t FetchThreads::now(void*) { return GetTickCount64(); }

bool fetchThreadsAlive() { return InterlockedCompareExchange(&fetchesUnderWay, 0, 0) > 0; }

void waitForAnsweredFetches() {
  const ULONGLONG end = GetTickCount64() + kClosingMilliseconds;
  AcquireSRWLockExclusive(&closingLock);
  for (ULONGLONG now = GetTickCount64(); fetchesClosing > 0 && now < end; now = GetTickCount64()) {
    SleepConditionVariableSRW(&closingEnded, &closingLock, static_cast<DWORD>(end - now), 0);
  }
  ReleaseSRWLockExclusive(&closingLock);
}
