// One HTTP GET of an absolute http URL through WinINet, returning the whole
// body. A redirection is followed with the same GET, to an http or https
// place, at most kMostRedirections times (http_redirect.h); the body is the
// last answer's. A failed fetch and an empty body both give the absent
// ByteSet; a body whose reading broke off gives the bytes received before
// the break. The result belongs to the caller.
#pragma once

#include "runtime/base/text.h"
#include "runtime/http/fetched.h"

ByteSet fetchUrlBytes(const Text& url);

// The same fetch, what it came to handed to `done` (once, on the calling
// thread) as soon as it is known, before the fetch has closed its
// connection.
using FetchDone = void (*)(Fetched fetched, void* context);
void fetchUrlBytesThen(const Text& url, FetchDone done, void* context);

// The room for the request's path with its query, in bytes: a URL whose
// path and query do not fit is not fetched.
inline constexpr int kLongestRequestPath = 2048;

#if defined(_WIN32)
#include "runtime/platform/owned_handle_win32.h"
#include "runtime/platform/seams.h"

struct InternetCloseRelease {
  void operator()(HINTERNET handle) const noexcept { wininet::internetCloseHandle(handle); }
};

// Sole owner of one WinINet handle (owned_handle_win32.h).
using InternetHandle = OwnedHandle<HINTERNET, InternetCloseRelease>;

// The process-wide record of the fetch: it holds the WinINet root handle
// from one fetch to the next. It exists before any of the program's own
// code runs, opens nothing until a fetch asks for the handle, and closes it
// when the process's static objects are destroyed.
class FetchSession {
 public:
  constexpr FetchSession() noexcept = default;

  // The root handle, opened with InternetOpenA when the record holds none.
  // Null when that opening fails; the next call then tries again. Any
  // thread may ask: a lookup given up at its deadline leaves its fetch's
  // thread running beside the next one's.
  HINTERNET rootHandle() noexcept;

 private:
  SRWLOCK opening_ = SRWLOCK_INIT;
  InternetHandle root_;
};

// The one record of the process, shared by the fetches' threads.
FetchSession& processFetchSession() noexcept;
#endif
