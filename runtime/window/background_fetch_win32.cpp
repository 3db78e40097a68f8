// The fetch's thread and the way back to the user-interface thread: a
// message-only window of the runtime's own, which the thread posts to when
// the body is in. Posted messages reach it from every message loop of the
// thread, a message box's included, so the handler is held back until no
// box is up: handlers never nest. A timer of the same window ends a lookup
// that outlasts its deadline.
#include <windows.h>

#include <new>
#include <utility>

#include "runtime/base/heap.h"
#include "runtime/http/http_fetch.h"
#include "runtime/window/background_fetch.h"
#include "runtime/window/message_box.h"

namespace {

constexpr char kNotifyClass[] = "BrennicFetchNotify";
constexpr UINT kFetchedMessage = WM_APP + 1;
constexpr UINT_PTR kRetryTimer = 1;
constexpr UINT kRetryMilliseconds = 50;
// A lookup ends by then whatever the service does: an answer that keeps
// coming a byte at a time outlasts every bounded wait of the connection.
constexpr UINT_PTR kDeadlineTimer = 2;
constexpr UINT kLongestLookupMilliseconds = 30000;

// One fetch, shared by the user-interface thread and the fetch's thread and
// freed by whichever lets go of it last. The thread writes `body` before it
// marks the run done; the user-interface thread reads it only after that.
// A run given up at the deadline is left to its thread, which drops the body.
struct FetchRun {
  enum : LONG { kRunning, kDone, kGivenUp };

  Text url;
  ByteSet body;
  volatile LONG state;
  volatile LONG holders;
};

FetchRun* newRun(Text url) {
  void* block = heapTryAllocate(sizeof(FetchRun));
  if (block == nullptr) return nullptr;
  return new (block) FetchRun{std::move(url), ByteSet(), FetchRun::kRunning, 2};
}

void freeRun(FetchRun* run) {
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

// The user-interface thread's side of the lookup's fetch: the run it waits
// for, then the body it holds until no message box is up.
struct BackgroundFetch {
  HWND notify = nullptr;
  FetchRun* run = nullptr;
  ULONGLONG started = 0;  // when the run began, in GetTickCount64's milliseconds
  ByteSet body;
  FetchedHandler onFetched = nullptr;
};

BackgroundFetch fetch;
// Fetch threads not yet ended: those of lookups done or given up included.
volatile LONG threadsAlive = 0;

void onBodyReady(ByteSet body, void* context) {
  FetchRun* run = static_cast<FetchRun*>(context);
  run->body = std::move(body);
  if (settle(run, FetchRun::kDone)) {
    PostMessageA(fetch.notify, kFetchedMessage, 0, reinterpret_cast<LPARAM>(run));
  }
}

DWORD WINAPI fetchThread(void* context) {
  FetchRun* run = static_cast<FetchRun*>(context);
  fetchUrlBytesThen(run->url, onBodyReady, run);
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

void deliver() {
  if (messageBoxOpen()) {
    SetTimer(fetch.notify, kRetryTimer, kRetryMilliseconds, nullptr);
    return;
  }
  KillTimer(fetch.notify, kRetryTimer);
  FetchedHandler onFetched = std::exchange(fetch.onFetched, nullptr);
  ByteSet body = std::move(fetch.body);
  refreshCursor();
  onFetched(std::move(body));
}

// The run is over for the user-interface thread, with `body` to deliver.
void finish(ByteSet body) {
  KillTimer(fetch.notify, kDeadlineTimer);
  letGo(std::exchange(fetch.run, nullptr));
  fetch.body = std::move(body);
  deliver();
}

LRESULT CALLBACK notifyProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kFetchedMessage && fetch.run != nullptr &&
      lParam == reinterpret_cast<LPARAM>(fetch.run)) {
    finish(std::move(fetch.run->body));
    return 0;
  }
  // A timer message of an earlier run can still be waiting in the queue; the
  // timer's own ticks may fall a little short of the deadline by the clock.
  if (message == WM_TIMER && wParam == kDeadlineTimer && fetch.run != nullptr &&
      GetTickCount64() - fetch.started >= kLongestLookupMilliseconds / 2) {
    if (settle(fetch.run, FetchRun::kGivenUp)) finish(ByteSet());
    return 0;
  }
  if (message == WM_TIMER && wParam == kRetryTimer && fetch.run == nullptr &&
      fetch.onFetched != nullptr) {
    deliver();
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

bool startBackgroundFetch(Text url, FetchedHandler onFetched) {
  if (fetch.onFetched != nullptr || notifyWindow() == nullptr) return false;
  FetchRun* run = newRun(std::move(url));
  if (run == nullptr) return false;
  InterlockedIncrement(&threadsAlive);
  HANDLE thread = CreateThread(nullptr, 0, fetchThread, run, 0, nullptr);
  if (thread == nullptr) {
    InterlockedDecrement(&threadsAlive);
    freeRun(run);
    return false;
  }
  CloseHandle(thread);  // it runs on by itself, and may outlive the lookup
  fetch.run = run;
  fetch.started = GetTickCount64();
  fetch.onFetched = onFetched;
  SetTimer(fetch.notify, kDeadlineTimer, kLongestLookupMilliseconds, nullptr);
  refreshCursor();
  return true;
}

bool backgroundFetchRunning() { return fetch.onFetched != nullptr; }

bool backgroundFetchThreadsAlive() { return InterlockedCompareExchange(&threadsAlive, 0, 0) > 0; }
