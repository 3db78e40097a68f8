// The fetch's thread and the way back to the user-interface thread: a
// message-only window of the runtime's own, which the thread posts to when
// the body is in. Posted messages reach it from every message loop of the
// thread, a message box's included, so the handler is held back until no
// box is up: handlers never nest.
#include <windows.h>

#include <utility>

#include "runtime/http/http_fetch.h"
#include "runtime/window/background_fetch.h"
#include "runtime/window/message_box.h"

namespace {

constexpr char kNotifyClass[] = "BrennicFetchNotify";
constexpr UINT kFetchedMessage = WM_APP + 1;
constexpr UINT_PTR kRetryTimer = 1;
constexpr UINT kRetryMilliseconds = 50;

// The one lookup's fetch of the process. Its thread writes `body` and then
// posts; the user-interface thread reads it only after the message has
// come. The thread may still be closing its connection after that.
struct BackgroundFetch {
  HWND notify = nullptr;
  HANDLE thread = nullptr;
  Text url;
  ByteSet body;
  FetchedHandler onFetched = nullptr;
};

BackgroundFetch fetch;
// Fetch threads not yet ended, the one of a lookup done included.
volatile LONG threadsAlive = 0;

void onBodyReady(ByteSet body, void*) {
  fetch.body = std::move(body);
  PostMessageA(fetch.notify, kFetchedMessage, 0, 0);
}

DWORD WINAPI fetchThread(void*) {
  fetchUrlBytesThen(fetch.url, onBodyReady, nullptr);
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
  CloseHandle(fetch.thread);  // it runs on while it closes its connection
  fetch.thread = nullptr;
  fetch.url = Text();
  FetchedHandler onFetched = std::exchange(fetch.onFetched, nullptr);
  ByteSet body = std::move(fetch.body);
  refreshCursor();
  onFetched(std::move(body));
}

LRESULT CALLBACK notifyProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == kFetchedMessage || message == WM_TIMER) && fetch.thread != nullptr) {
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
  if (fetch.thread != nullptr || notifyWindow() == nullptr) return false;
  fetch.url = std::move(url);
  fetch.onFetched = onFetched;
  InterlockedIncrement(&threadsAlive);
  fetch.thread = CreateThread(nullptr, 0, fetchThread, nullptr, 0, nullptr);
  if (fetch.thread == nullptr) {
    InterlockedDecrement(&threadsAlive);
    fetch.url = Text();
    return false;
  }
  refreshCursor();
  return true;
}

bool backgroundFetchRunning() { return fetch.thread != nullptr; }

bool backgroundFetchThreadsAlive() { return InterlockedCompareExchange(&threadsAlive, 0, 0) > 0; }
