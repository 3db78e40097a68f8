// The fetches' thread and the way back to the user-interface thread: a
// message-only window of the runtime's own, which the thread posts to as
// each fetch begins, as each body is in and when the run is done. Posted
// messages reach it from every message loop of the thread, a message box's
// included, so the end is held back until no box is up: handlers never
// nest. The deadlines are the work's own.
#include <windows.h>

#include <new>
#include <utility>

#include "runtime/base/heap.h"
#include "runtime/base/worker_thread_win32.h"
#include "runtime/http/fetch_in_time.h"
#include "runtime/window/background_fetch.h"
#include "runtime/window/message_box.h"

namespace {

constexpr char kNotifyClass[] = "BrennicFetchNotify";
// Each carries the fetch's index in wParam and the run's serial in lParam.
constexpr UINT kFetchStartedMessage = WM_APP + 1;
constexpr UINT kBodyMessage = WM_APP + 2;
constexpr UINT kRunDoneMessage = WM_APP + 3;
constexpr UINT_PTR kRetryTimer = 1;
constexpr UINT kRetryMilliseconds = 50;

}  // namespace

// One run, shared by the user-interface thread and the run's thread and
// freed by whichever lets go of it last. The thread writes a URL's body
// before it posts, and never touches that body again; the user-interface
// thread takes the body only after the post.
struct FetchRun {
  Text* urls;
  ByteSet* bodies;
  std::int32_t count;
  FetchRunWork work;
  LPARAM serial;  // tells this run's messages from those of an earlier one
  volatile LONG holders;
};

namespace {

FetchRun* newRun(Text* urls, std::int32_t count, FetchRunWork work, LPARAM serial) {
  const std::size_t each = sizeof(Text) + sizeof(ByteSet);
  void* block = heapTryAllocate(sizeof(FetchRun));
  void* stepsBlock = heapTryAllocate(each * static_cast<std::size_t>(count));
  if (block == nullptr || stepsBlock == nullptr) {
    heapRelease(block);
    heapRelease(stepsBlock);
    return nullptr;
  }
  Text* runUrls = static_cast<Text*>(stepsBlock);
  ByteSet* bodies = reinterpret_cast<ByteSet*>(runUrls + count);
  for (std::int32_t i = 0; i < count; ++i) {
    new (&runUrls[i]) Text(std::move(urls[i]));
    new (&bodies[i]) ByteSet();
  }
  return new (block) FetchRun{runUrls, bodies, count, work, serial, 2};
}

void freeRun(FetchRun* run) {
  for (std::int32_t i = 0; i < run->count; ++i) {
    run->urls[i].~Text();
    run->bodies[i].~ByteSet();
  }
  heapRelease(run->urls);
  run->~FetchRun();
  heapRelease(run);
}

void letGo(FetchRun* run) {
  if (InterlockedDecrement(&run->holders) == 0) freeRun(run);
}

// The user-interface thread's side of the run: the run it waits for, then
// the end it holds until no message box is up.
struct BackgroundFetch {
  HWND notify = nullptr;
  FetchRun* run = nullptr;
  LPARAM lastSerial = 0;
  std::int32_t fetched = 0;
  FetchRunHandlers handlers = {};  // until the end has been handed over
  ByteSet singleBody;              // the body of a run of startBackgroundFetch
  FetchedHandler onSingleFetched = nullptr;
};

BackgroundFetch fetch;
WorkerPark runWorkers = {nullptr};
// Runs not yet ended on their threads: those whose end was handed over
// included.
volatile LONG threadsAlive = 0;

void post(FetchRun* run, UINT message, std::int32_t index) {
  PostMessageA(fetch.notify, message, static_cast<WPARAM>(index), run->serial);
}

void runOnItsThread(void* context) {
  FetchRun* run = static_cast<FetchRun*>(context);
  run->work(run->urls, run->count, *run);
  post(run, kRunDoneMessage, 0);
  letGo(run);
  InterlockedDecrement(&threadsAlive);
}

// Lets whatever is under the cursor set it again, as the wait begins or ends.
void refreshCursor() {
  POINT point;
  if (!GetCursorPos(&point)) return;
  HWND under = WindowFromPoint(point);
  if (under == nullptr || GetWindowThreadProcessId(under, nullptr) != GetCurrentThreadId()) return;
  LRESULT hit = SendMessageA(under, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
  SendMessageA(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
               MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
}

void deliverEnd() {
  if (messageBoxOpen()) {
    SetTimer(fetch.notify, kRetryTimer, kRetryMilliseconds, nullptr);
    return;
  }
  KillTimer(fetch.notify, kRetryTimer);
  const FetchRunHandlers handlers = std::exchange(fetch.handlers, FetchRunHandlers{});
  refreshCursor();
  handlers.onEnd(handlers.context, fetch.fetched);
}

// The run is over for the user-interface thread.
void finish() {
  letGo(std::exchange(fetch.run, nullptr));
  deliverEnd();
}

bool isCurrent(LPARAM serial) { return fetch.run != nullptr && serial == fetch.run->serial; }

void onFetchStarted(std::int32_t index) {
  if (fetch.handlers.onFetchStarted != nullptr) {
    fetch.handlers.onFetchStarted(fetch.handlers.context, index);
  }
}

void onBodyIn(std::int32_t index) {
  ++fetch.fetched;
  fetch.handlers.onBody(fetch.handlers.context, index, std::move(fetch.run->bodies[index]));
}

LRESULT CALLBACK notifyProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const std::int32_t index = static_cast<std::int32_t>(wParam);
  switch (message) {
    case kFetchStartedMessage:
      if (isCurrent(lParam)) onFetchStarted(index);
      return 0;
    case kBodyMessage:
      if (isCurrent(lParam)) onBodyIn(index);
      return 0;
    case kRunDoneMessage:
      if (isCurrent(lParam)) finish();
      return 0;
  }
  if (message == WM_TIMER && wParam == kRetryTimer && fetch.run == nullptr &&
      fetch.handlers.onEnd != nullptr) {
    deliverEnd();
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND notifyWindow() {
  if (fetch.notify != nullptr) return fetch.notify;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = notifyProcedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kNotifyClass;
  RegisterClassExA(&windowClass);
  fetch.notify =
      CreateWindowExA(0, kNotifyClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  return fetch.notify;
}

}  // namespace

void postFetchStarted(FetchRun& run, std::int32_t index) {
  post(&run, kFetchStartedMessage, index);
}

void postBody(FetchRun& run, std::int32_t index, ByteSet body) {
  run.bodies[index] = std::move(body);
  post(&run, kBodyMessage, index);
}

bool startBackgroundRun(Text* urls, std::int32_t count, FetchRunWork work,
                        const FetchRunHandlers& handlers) {
  if (backgroundFetchRunning() || count <= 0 || notifyWindow() == nullptr) return false;
  FetchRun* run = newRun(urls, count, work, fetch.lastSerial + 1);
  if (run == nullptr) return false;
  InterlockedIncrement(&threadsAlive);
  if (!runOnWorkerThread(runWorkers, runOnItsThread, run)) {
    InterlockedDecrement(&threadsAlive);
    freeRun(run);
    return false;
  }
  fetch.lastSerial = run->serial;
  fetch.run = run;
  fetch.fetched = 0;
  fetch.handlers = handlers;
  refreshCursor();
  return true;
}

bool startBackgroundFetch(Text url, FetchRunWork work, FetchedHandler onFetched) {
  if (backgroundFetchRunning()) return false;
  fetch.onSingleFetched = onFetched;
  const FetchRunHandlers handlers = {
      nullptr, [](void*, std::int32_t, ByteSet body) { fetch.singleBody = std::move(body); },
      [](void*, std::int32_t) {
        std::exchange(fetch.onSingleFetched, nullptr)(std::move(fetch.singleBody));
      },
      nullptr};
  return startBackgroundRun(&url, 1, work, handlers);
}

bool backgroundFetchRunning() { return fetch.handlers.onEnd != nullptr; }

bool backgroundFetchThreadsAlive() {
  return InterlockedCompareExchange(&threadsAlive, 0, 0) > 0 || fetchThreadsAlive();
}
