// The fetches' thread and the way back to the user-interface thread: a
// message-only window of the runtime's own, which the thread posts to as
// each fetch begins, as each body is in and when the run is done. Posted
// messages reach it from every message loop of the thread, a message box's
// included, so the end is held back until no box is up: handlers never
// nest. A timer of the same window ends a fetch that outlasts its deadline.
#include <windows.h>

#include <new>
#include <utility>

#include "runtime/base/heap.h"
#include "runtime/http/http_fetch.h"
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
// A fetch ends by then whatever the service does: an answer that keeps
// coming a byte at a time outlasts every bounded wait of the connection.
constexpr UINT_PTR kDeadlineTimer = 2;
constexpr UINT kLongestFetchMilliseconds = 30000;

struct FetchStep {
  Text url;
  ByteSet body;  // written by the thread before it posts kBodyMessage
};

// One run, shared by the user-interface thread and the run's thread and
// freed by whichever lets go of it last. The thread writes a step's body
// before it posts, and never touches that step again; the user-interface
// thread takes the body only after the post. A run given up at the deadline
// is left to its thread, which posts nothing more.
struct FetchRun {
  enum : LONG { kRunning, kDone, kGivenUp };

  FetchStep* steps;
  std::int32_t count;
  LPARAM serial;  // tells this run's messages from those of an earlier one
  volatile LONG state;
  volatile LONG holders;
};

FetchRun* newRun(Text* urls, std::int32_t count, LPARAM serial) {
  void* block = heapTryAllocate(sizeof(FetchRun));
  void* stepsBlock = heapTryAllocate(sizeof(FetchStep) * static_cast<std::size_t>(count));
  if (block == nullptr || stepsBlock == nullptr) {
    heapRelease(block);
    heapRelease(stepsBlock);
    return nullptr;
  }
  FetchStep* steps = static_cast<FetchStep*>(stepsBlock);
  for (std::int32_t i = 0; i < count; ++i) new (&steps[i]) FetchStep{std::move(urls[i]), ByteSet()};
  return new (block) FetchRun{steps, count, serial, FetchRun::kRunning, 2};
}

void freeRun(FetchRun* run) {
  for (std::int32_t i = 0; i < run->count; ++i) run->steps[i].~FetchStep();
  heapRelease(run->steps);
  run->~FetchRun();
  heapRelease(run);
}

void letGo(FetchRun* run) {
  if (InterlockedDecrement(&run->holders) == 0) freeRun(run);
}

// Moves the run from running to `state`; false when it had left running.
bool settle(FetchRun* run, LONG state) {
  return InterlockedCompareExchange(&run->state, state, FetchRun::kRunning) == FetchRun::kRunning;
}

bool isRunning(FetchRun* run) {
  return InterlockedCompareExchange(&run->state, FetchRun::kRunning, FetchRun::kRunning) ==
         FetchRun::kRunning;
}

// The user-interface thread's side of the run: the run it waits for, then
// the end it holds until no message box is up.
struct BackgroundFetch {
  HWND notify = nullptr;
  FetchRun* run = nullptr;
  LPARAM lastSerial = 0;
  ULONGLONG started = 0;  // when the current fetch began, in GetTickCount64's milliseconds
  std::int32_t fetched = 0;
  FetchRunHandlers handlers = {};  // until the end has been handed over
  ByteSet singleBody;              // the body of a run of startBackgroundFetch
  FetchedHandler onSingleFetched = nullptr;
};

BackgroundFetch fetch;
// Fetch threads not yet ended: those of runs done or given up included.
volatile LONG threadsAlive = 0;

void post(FetchRun* run, UINT message, std::int32_t index) {
  PostMessageA(fetch.notify, message, static_cast<WPARAM>(index), run->serial);
}

// The step that the fetch's thread has in hand.
struct StepInHand {
  FetchRun* run;
  std::int32_t index;
};

void onBodyReady(ByteSet body, void* context) {
  const StepInHand* step = static_cast<const StepInHand*>(context);
  FetchRun* run = step->run;
  const bool lastOfTheRun = body.isAbsent() || step->index == run->count - 1;
  run->steps[step->index].body = std::move(body);
  if (isRunning(run)) post(run, kBodyMessage, step->index);
  // Told before the connection closes, which can take a while.
  if (lastOfTheRun && settle(run, FetchRun::kDone)) post(run, kRunDoneMessage, step->index);
}

DWORD WINAPI fetchThread(void* context) {
  FetchRun* run = static_cast<FetchRun*>(context);
  for (std::int32_t i = 0; i < run->count && isRunning(run); ++i) {
    post(run, kFetchStartedMessage, i);
    StepInHand step = {run, i};
    fetchUrlBytesThen(run->steps[i].url, onBodyReady, &step);
  }
  letGo(run);
  InterlockedDecrement(&threadsAlive);
  return 0;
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
  KillTimer(fetch.notify, kDeadlineTimer);
  letGo(std::exchange(fetch.run, nullptr));
  deliverEnd();
}

bool isCurrent(LPARAM serial) { return fetch.run != nullptr && serial == fetch.run->serial; }

void onFetchStarted(std::int32_t index) {
  fetch.started = GetTickCount64();
  SetTimer(fetch.notify, kDeadlineTimer, kLongestFetchMilliseconds, nullptr);
  if (fetch.handlers.onFetchStarted != nullptr) {
    fetch.handlers.onFetchStarted(fetch.handlers.context, index);
  }
}

void onBodyIn(std::int32_t index) {
  ++fetch.fetched;
  fetch.handlers.onBody(fetch.handlers.context, index, std::move(fetch.run->steps[index].body));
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
  // A timer message of an earlier fetch can still be waiting in the queue;
  // the timer's own ticks may fall a little short of the deadline by the
  // clock.
  if (message == WM_TIMER && wParam == kDeadlineTimer && fetch.run != nullptr &&
      GetTickCount64() - fetch.started >= kLongestFetchMilliseconds / 2) {
    if (settle(fetch.run, FetchRun::kGivenUp)) finish();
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

bool startBackgroundRun(Text* urls, std::int32_t count, const FetchRunHandlers& handlers) {
  if (backgroundFetchRunning() || count <= 0 || notifyWindow() == nullptr) return false;
  FetchRun* run = newRun(urls, count, fetch.lastSerial + 1);
  if (run == nullptr) return false;
  InterlockedIncrement(&threadsAlive);
  HANDLE thread = CreateThread(nullptr, 0, fetchThread, run, 0, nullptr);
  if (thread == nullptr) {
    InterlockedDecrement(&threadsAlive);
    freeRun(run);
    return false;
  }
  CloseHandle(thread);  // it runs on by itself, and may outlive the run
  fetch.lastSerial = run->serial;
  fetch.run = run;
  fetch.fetched = 0;
  fetch.handlers = handlers;
  fetch.started = GetTickCount64();
  SetTimer(fetch.notify, kDeadlineTimer, kLongestFetchMilliseconds, nullptr);
  refreshCursor();
  return true;
}

bool startBackgroundFetch(Text url, FetchedHandler onFetched) {
  if (backgroundFetchRunning()) return false;
  fetch.onSingleFetched = onFetched;
  const FetchRunHandlers handlers = {
      nullptr, [](void*, std::int32_t, ByteSet body) { fetch.singleBody = std::move(body); },
      [](void*, std::int32_t) {
        std::exchange(fetch.onSingleFetched, nullptr)(std::move(fetch.singleBody));
      },
      nullptr};
  return startBackgroundRun(&url, 1, handlers);
}

bool backgroundFetchRunning() { return fetch.handlers.onEnd != nullptr; }

bool backgroundFetchThreadsAlive() { return InterlockedCompareExchange(&threadsAlive, 0, 0) > 0; }
