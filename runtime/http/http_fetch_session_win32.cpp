// The process's one FetchSession and the opening of its root handle: see
// http_fetch_session_win32.h.
#include "runtime/http/http_fetch_session_win32.h"

namespace {

// The agent every request names: the one the service has always seen.
constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

// Constant-initialised (constexpr constructor), so it exists before any
// dynamic initialisation and costs nothing at start.
FetchSession session;

}  // namespace

HINTERNET FetchSession::rootHandle() noexcept {
  if (!root_) {
    // Direct access, no proxy, synchronous use (flags 0).
    root_ = InternetHandle(
        wininet::internetOpen(kUserAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  }
  return root_.get();
}

FetchSession& processFetchSession() noexcept { return session; }
