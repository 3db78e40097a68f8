// The fetches' thread and the way back to the user-interface thread: a
// message-only window of the runtime's own, which the thread posts to as
// each fetch begins, as each body is in and when the run is done. Posted
// messages reach it from every message loop of the thread, a message box's
// included, so the end is held back until the last box has closed:
// handlers never nest. The deadlines are the work's own.
#include <windows.h>

#include <utility>

#include "runtime/base/shared_record.h"
#include "runtime/base/worker_thread_win32.h"
#include "runtime/http/fetch_in_time.h"
#include "runtime/window/background_fetch.h"
#include "runtime/window/message_box.h"

namespace {

constexpr wchar_t kNotifyClass[] = L"BrennicFetchNotify";
// Each carries a fetch's index, or the count, in wParam and the run's serial
// in lParam.
constexpr UINT kCountMessage = WM_APP + 1;
constexpr UINT kBodyMessage = WM_APP + 2;
constexpr UINT kRunDoneMessage = WM_APP + 3;
// The last message box has closed while the run's end waited for it.
constexpr UINT kBoxesClosedMessage = WM_APP + 4;
// The run's serial in lParam's low half, a progress value in its high half.
constexpr UINT kProgressMessage = WM_APP + 5;

}  // namespace

// One run, shared by the user-interface thread and the run's thread. The
// thread writes a URL's body before it posts, and never touches that body
// again; the user-interface thread takes the body only after the post.
struct FetchRun : SharedRecord<FetchRun> {
  FetchRun(OwnedArray<Text> itsUrls, OwnedArray<ByteSet> itsBodies, FetchRunWork itsWork,
           void* itsWorkContext, LPARAM itsSerial)
      : urls(std::move(itsUrls)),
        bodies(std::move(itsBodies)),
        work(itsWork),
        workContext(itsWorkContext),
        serial(itsSerial) {}
  OwnedArray<Text> urls;
  OwnedArray<ByteSet> bodies;
  FetchRunWork work;
  void* workContext;
  LPARAM serial;  // tells this run's messages from those of an earlier one
};

namespace {

// Where the user-interface thread's side of a run stands.
enum class RunState {
  Idle,
  Running,         // its thread fetches; its messages are awaited
  EndWaitsForBox,  // its thread is done; the end is handed over once no box is up
};

struct BackgroundFetch {
  HWND notify = nullptr;
  RunState state = RunState::Idle;
  FetchRun* run = nullptr;  // while Running
  LPARAM lastSerial = 0;
  std::int32_t fetched = 0;
  FetchRunHandlers handlers = {};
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
  run->work(run->urls.values(), run->urls.count(), *run, run->workContext);
  post(run, kRunDoneMessage, 0);
  run->letGo();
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

void noteBoxesClosed() { PostMessageA(fetch.notify, kBoxesClosedMessage, 0, 0); }

void deliverEnd() {
  if (messageBoxOpen()) {
    fetch.state = RunState::EndWaitsForBox;
    whenNoBoxIsUp(noteBoxesClosed);
    return;
  }
  fetch.state = RunState::Idle;
  const FetchRunHandlers handlers = std::exchange(fetch.handlers, FetchRunHandlers{});
  refreshCursor();
  handlers.onEnd(handlers.context, fetch.fetched);
}

bool isCurrent(LPARAM serial) {
  return fetch.state == RunState::Running && serial == fetch.run->serial;
}

void onCount(std::int32_t count) {
  if (fetch.handlers.onCount != nullptr) fetch.handlers.onCount(fetch.handlers.context, count);
}

void onBodyIn(std::int32_t index) {
  ++fetch.fetched;
  fetch.handlers.onBody(fetch.handlers.context, index, std::move(fetch.run->bodies[index]));
}

// The run is over for the user-interface thread.
void onRunDone() {
  std::exchange(fetch.run, nullptr)->letGo();
  deliverEnd();
}

LRESULT CALLBACK notifyProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const std::int32_t index = static_cast<std::int32_t>(wParam);
  switch (message) {
    case kCountMessage:
      if (isCurrent(lParam)) onCount(index);
      return 0;
    case kBodyMessage:
      if (isCurrent(lParam)) onBodyIn(index);
      return 0;
    case kProgressMessage:
      if (isCurrent(LOWORD(lParam)) && fetch.handlers.onProgress != nullptr) {
        fetch.handlers.onProgress(fetch.handlers.context, index, HIWORD(lParam));
      }
      return 0;
    case kRunDoneMessage:
      if (isCurrent(lParam)) onRunDone();
      return 0;
    case kBoxesClosedMessage:
      if (fetch.state == RunState::EndWaitsForBox) deliverEnd();
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND notifyWindow() {
  if (fetch.notify != nullptr) return fetch.notify;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = notifyProcedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kNotifyClass;
  RegisterClassExW(&windowClass);
  fetch.notify = CreateWindowExW(0, kNotifyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 instance, nullptr);
  return fetch.notify;
}

}  // namespace

void postCount(FetchRun& run, std::int32_t count) { post(&run, kCountMessage, count); }

void postProgress(FetchRun& run, std::int32_t index, std::int32_t value) {
  PostMessageA(fetch.notify, kProgressMessage, static_cast<WPARAM>(index),
               MAKELPARAM(LOWORD(run.serial), value));
}

void postBody(FetchRun& run, std::int32_t index, ByteSet body) {
  run.bodies[index] = std::move(body);
  post(&run, kBodyMessage, index);
}

bool startBackgroundRun(OwnedArray<Text> urls, FetchRunWork work, const FetchRunHandlers& handlers,
                        void* workContext) {
  if (backgroundFetchRunning() || urls.isEmpty() || notifyWindow() == nullptr) return false;
  OwnedArray<ByteSet> bodies = OwnedArray<ByteSet>::tryWithCount(urls.count());
  if (bodies.isEmpty()) return false;
  FetchRun* run = FetchRun::make(2, std::move(urls), std::move(bodies), work, workContext,
                                 (fetch.lastSerial + 1) & 0xFFFF);
  if (run == nullptr) return false;
  InterlockedIncrement(&threadsAlive);
  if (!runOnWorkerThread(runWorkers, runOnItsThread, run)) {
    InterlockedDecrement(&threadsAlive);
    run->letGo();  // the thread's hold
    run->letGo();
    return false;
  }
  fetch.lastSerial = run->serial;
  fetch.run = run;
  fetch.state = RunState::Running;
  fetch.fetched = 0;
  fetch.handlers = handlers;
  refreshCursor();
  return true;
}

bool backgroundFetchRunning() { return fetch.state != RunState::Idle; }

bool backgroundFetchThreadsAlive() {
  return InterlockedCompareExchange(&threadsAlive, 0, 0) > 0 || fetchThreadsAlive();
}
