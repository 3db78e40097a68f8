// Cutting, canonicalising and cracking the URL of a fetch: see
// http_fetch_url_win32.h.
#include "runtime/http/http_fetch_url_win32.h"

#include <cstring>
#include <memory>

#include "runtime/base/heap.h"

namespace {

struct HeapReleaser {
  void operator()(char* block) const noexcept { heapRelease(block); }
};
using HeapChars = std::unique_ptr<char, HeapReleaser>;

// The size of the first canonicalisation buffer, in characters.
constexpr DWORD kCanonicalSize = 2084;

// Whether a byte goes into the URL as a %XX escape: control bytes, which
// would otherwise reach the request line raw (a bare CR there can start a
// header of its own at a lenient server), blanks, which canonicalisation
// drops at the end of the URL, so a sound number typed with one would not
// be sent as typed, and bytes above 0x7F, which Wine's canonicalisation
// garbles and which HTTP has no raw place for. Everything else, escapes
// already there included, passes as it is.
bool escaped(unsigned char byte) { return byte <= 0x20 || byte >= 0x7F; }

// A NUL-ended copy of the URL's bytes before its first "#" (the fragment
// is neither parsed nor sent), with the bytes above escaped. Null when
// memory runs out; never fatal.
HeapChars urlToSend(const Text& url) {
  std::size_t length = static_cast<std::size_t>(url.length());
  if (const void* hash = std::memchr(url.bytes(), '#', length)) {
    length = static_cast<std::size_t>(static_cast<const char*>(hash) - url.bytes());
  }
  std::size_t size = 1;
  for (std::size_t i = 0; i < length; ++i) {
    size += escaped(static_cast<unsigned char>(url.bytes()[i])) ? 3 : 1;
  }
  HeapChars copy(static_cast<char*>(heapTryAllocate(size)));
  if (!copy) return copy;
  constexpr char kHex[] = "0123456789ABCDEF";
  char* out = copy.get();
  for (std::size_t i = 0; i < length; ++i) {
    unsigned char byte = static_cast<unsigned char>(url.bytes()[i]);
    if (escaped(byte)) {
      *out++ = '%';
      *out++ = kHex[byte >> 4];
      *out++ = kHex[byte & 0xF];
    } else {
      *out++ = static_cast<char>(byte);
    }
  }
  *out = '\0';
  return copy;
}

// Ends the canonical text where the call said it ends, so that cracking
// never reads past the buffer even if the platform left it unterminated.
void endAt(char* buffer, DWORD capacity, DWORD length) {
  buffer[length < capacity ? length : capacity - 1] = '\0';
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
  HeapChars toSend = urlToSend(url);
  if (!toSend) return false;

  // ICU_NO_ENCODE: the canonical form adds no escape sequences.
  char canonical[kCanonicalSize];
  DWORD size = kCanonicalSize;
  if (wininet::internetCanonicalizeUrl(toSend.get(), canonical, &size, ICU_NO_ENCODE)) {
    endAt(canonical, kCanonicalSize, size);
    return crackInto(canonical, target);
  }
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return false;
  // One more try in a buffer of the size the first call reported.
  DWORD largerSize = size;
  HeapChars larger(static_cast<char*>(heapTryAllocate(largerSize)));
  if (!larger) return false;
  if (!wininet::internetCanonicalizeUrl(toSend.get(), larger.get(), &size, ICU_NO_ENCODE)) {
    return false;
  }
  endAt(larger.get(), largerSize, size);
  return crackInto(larger.get(), target);
}
