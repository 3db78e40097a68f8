// Cutting, canonicalising and cracking the URL of a fetch: see
// http_fetch_url_win32.h.
#include "runtime/http_fetch_url_win32.h"

#include <cstring>
#include <memory>

#include "runtime/heap.h"

namespace {

struct HeapReleaser {
  void operator()(char* block) const noexcept { heapRelease(block); }
};
using HeapChars = std::unique_ptr<char, HeapReleaser>;

// The size of the first canonicalisation buffer, in characters.
constexpr DWORD kCanonicalSize = 2084;

// A NUL-ended copy of the URL's bytes before its first "#": the fragment
// is neither parsed nor sent. Null when memory runs out; never fatal.
HeapChars urlBeforeFragment(const Text& url) {
  std::size_t length = static_cast<std::size_t>(url.length());
  if (const void* hash = std::memchr(url.bytes(), '#', length)) {
    length = static_cast<std::size_t>(static_cast<const char*>(hash) - url.bytes());
  }
  HeapChars copy(static_cast<char*>(heapTryAllocate(length + 1)));
  if (copy) {
    std::memcpy(copy.get(), url.bytes(), length);
    copy.get()[length] = '\0';
  }
  return copy;
}

// Cracks `canonical` into `target`. Asking for neither the scheme text nor
// the extra information keeps the query with the path; flags 0 unescape
// nothing.
bool crackInto(const char* canonical, FetchTarget& target) {
  URL_COMPONENTSA parts = {};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = target.hostName;
  parts.dwHostNameLength = sizeof target.hostName;
  parts.lpszUrlPath = target.objectName;
  parts.dwUrlPathLength = sizeof target.objectName;
  parts.lpszUserName = target.userName;
  parts.dwUserNameLength = sizeof target.userName;
  parts.lpszPassword = target.password;
  parts.dwPasswordLength = sizeof target.password;
  if (!wininet::internetCrackUrl(canonical, 0, 0, &parts)) return false;
  // Only http is spoken: the request goes out as plain HTTP, which sent to
  // an https or ftp server would be neither understood nor safe.
  if (parts.nScheme != INTERNET_SCHEME_HTTP) return false;
  target.port = parts.nPort;
  return true;
}

}  // namespace

bool crackFetchUrl(const Text& url, FetchTarget& target) {
  HeapChars cut = urlBeforeFragment(url);
  if (!cut) return false;

  // ICU_NO_ENCODE: the canonical form adds no escape sequences.
  char canonical[kCanonicalSize];
  DWORD size = kCanonicalSize;
  if (wininet::internetCanonicalizeUrl(cut.get(), canonical, &size, ICU_NO_ENCODE)) {
    return crackInto(canonical, target);
  }
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
  // One more try in a buffer of the size the first call reported.
  HeapChars larger(static_cast<char*>(heapTryAllocate(size)));
  if (!larger) return false;
  if (!wininet::internetCanonicalizeUrl(cut.get(), larger.get(), &size, ICU_NO_ENCODE)) {
    return false;
  }
  return crackInto(larger.get(), target);
}
