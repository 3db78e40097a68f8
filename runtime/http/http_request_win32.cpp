// The shared GET through WinINet: see http_request_win32.h.
#include "runtime/http/http_request_win32.h"

#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "runtime/base/heap.h"
#include "runtime/http/http_redirect.h"
#include "runtime/text/percent_escape.h"

namespace {

struct HeapReleaser {
  void operator()(void* block) const noexcept { heapRelease(block); }
};
template <class T>
using HeapBlock = std::unique_ptr<T, HeapReleaser>;

// --- the URL ----------------------------------------------------------------

// The size of the first canonicalisation buffer, in characters.
constexpr DWORD kCanonicalSize = 2084;

// Sent as %XX: control bytes, which could break the request line, blanks,
// which canonicalisation drops at the end, and bytes above 0x7F, which
// Wine's canonicalisation garbles.
bool escaped(unsigned char byte) { return byte <= 0x20 || byte >= 0x7F; }

// A NUL-ended copy of the URL's bytes before its first "#" (the fragment
// is neither parsed nor sent), with the bytes above escaped. Null when
// memory runs out; never fatal.
HeapBlock<char> urlToSend(const Text& url) {
  std::size_t length = static_cast<std::size_t>(url.length());
  if (const void* hash = std::memchr(url.bytes(), '#', length)) {
    length = static_cast<std::size_t>(static_cast<const char*>(hash) - url.bytes());
  }
  // Longer than every part's buffer together: it could not be cracked.
  if (length > kLongestUrl) return nullptr;
  std::size_t size = 1;
  for (std::size_t i = 0; i < length; ++i) {
    size += escaped(static_cast<unsigned char>(url.bytes()[i])) ? 3 : 1;
  }
  HeapBlock<char> copy(static_cast<char*>(heapTryAllocate(size)));
  if (!copy) return copy;
  char* out = copy.get();
  for (std::size_t i = 0; i < length; ++i) {
    unsigned char byte = static_cast<unsigned char>(url.bytes()[i]);
    if (escaped(byte)) {
      for (char c : percentEscapeOf(byte).text) *out++ = c;
    } else {
      *out++ = static_cast<char>(byte);
    }
  }
  *out = '\0';
  return copy;
}

// Ends the text where the call said it ends, so that no later reading
// runs past the buffer even if the platform left it unterminated.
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
  // Only HTTP is spoken, plain or over TLS: a request sent to an ftp server
  // would be neither understood nor safe.
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return false;
  target.port = parts.nPort;
  target.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  return true;
}

// --- the request ------------------------------------------------------------

// The request takes the answer from the origin server, never from a cache,
// and leaves nothing in the cache. Redirections are followed here, not by
// the platform, which follows them without end.
constexpr DWORD kRequestFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT;

// A silent service cannot hold a request for ever.
constexpr DWORD kConnectTimeoutMs = 10000;
constexpr DWORD kSendTimeoutMs = 10000;

// Connections made on the shared root handle, given these settings and
// closed from several threads at once corrupt Wine's heap (blocks freed
// twice, written after their free), where its proxy credentials and the
// root's list of connections are kept: each is done one thread at a time.
SRWLOCK connectionsLock = SRWLOCK_INIT;

// A connection to `target`'s server. The root handle's proxy setting goes
// back to the system's preconfigured one without naming a proxy, and the
// connection gets empty proxy credentials. The results are of no use: the
// request goes out either way (Wine, for one, refuses the first call).
ConnectionHandle openConnection(HINTERNET root, const FetchTarget& target) {
  AcquireSRWLockExclusive(&connectionsLock);
  ConnectionHandle connection(wininet::internetConnect(root, target.hostName, target.port,
                                                       target.userName, target.password,
                                                       INTERNET_SERVICE_HTTP, 0, 0));
  if (connection) {
    INTERNET_PROXY_INFO proxy = {INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr};
    wininet::internetSetOption(root, INTERNET_OPTION_PROXY, &proxy, sizeof proxy);
    char empty[] = "";
    wininet::internetSetOption(connection.get(), INTERNET_OPTION_PROXY_USERNAME, empty,
                               sizeof empty);
    wininet::internetSetOption(connection.get(), INTERNET_OPTION_PROXY_PASSWORD, empty,
                               sizeof empty);
  }
  ReleaseSRWLockExclusive(&connectionsLock);
  return connection;
}

void setTimeout(HINTERNET request, DWORD option, DWORD milliseconds) {
  wininet::internetSetOption(request, option, &milliseconds, sizeof milliseconds);
}

// Opens the request for `target` on `connection` and sends it. Null when
// either fails. Wine takes the time-outs on the request handle only, and
// Windows takes them there too.
InternetHandle sendRequest(HINTERNET connection, const FetchTarget& target,
                           const RequestShape& shape) {
  LPCSTR acceptTypes[] = {"*/*", nullptr};
  const DWORD flags = kRequestFlags | (target.secure ? INTERNET_FLAG_SECURE : 0);
  InternetHandle request(wininet::httpOpenRequest(connection, "GET", target.objectName,
                                                  shape.version, nullptr, acceptTypes, flags, 0));
  if (!request) return request;
  setTimeout(request.get(), INTERNET_OPTION_CONNECT_TIMEOUT, kConnectTimeoutMs);
  setTimeout(request.get(), INTERNET_OPTION_SEND_TIMEOUT, kSendTimeoutMs);
  setTimeout(request.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, shape.receiveTimeoutMs);
  if (!wininet::httpSendRequest(request.get(), shape.headers, shape.headersLength, nullptr, 0)) {
    request.close();
  }
  return request;
}

bool sameServer(const FetchTarget& a, const FetchTarget& b) {
  return a.port == b.port && std::strcmp(a.hostName, b.hostName) == 0 &&
         std::strcmp(a.userName, b.userName) == 0 && std::strcmp(a.password, b.password) == 0;
}

}  // namespace

void closeConnection(HINTERNET connection) {
  AcquireSRWLockExclusive(&connectionsLock);
  wininet::internetCloseHandle(connection);
  ReleaseSRWLockExclusive(&connectionsLock);
}

bool crackFetchUrl(const Text& url, FetchTarget& target) {
  HeapBlock<char> toSend = urlToSend(url);
  if (!toSend) return false;

  char canonical[kCanonicalSize];
  DWORD size = kCanonicalSize;
  if (wininet::internetCanonicalizeUrl(toSend.get(), canonical, &size, ICU_NO_ENCODE)) {
    endAt(canonical, kCanonicalSize, size);
    return crackInto(canonical, target);
  }
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return false;
  // One more try in a buffer of the size the first call reported.
  DWORD largerSize = size;
  HeapBlock<char> larger(static_cast<char*>(heapTryAllocate(largerSize)));
  if (!larger) return false;
  if (!wininet::internetCanonicalizeUrl(toSend.get(), larger.get(), &size, ICU_NO_ENCODE)) {
    return false;
  }
  endAt(larger.get(), largerSize, size);
  return crackInto(larger.get(), target);
}

DWORD queryStatus(HINTERNET request) {
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!wininet::httpQueryInfo(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                              &size, nullptr)) {
    return 0;
  }
  return status;
}

bool queryHeaderText(HINTERNET request, DWORD infoLevel, char* buffer, DWORD capacity) {
  DWORD size = capacity;
  if (!wininet::httpQueryInfo(request, infoLevel, buffer, &size, nullptr)) return false;
  endAt(buffer, capacity, size);
  return true;
}

Followed getFollowingRedirections(HINTERNET root, const Text& url, FetchTarget& target,
                                  const RequestShape& shape, ULONGLONG giveUpAt,
                                  ConnectionHandle& connection, InternetHandle& request,
                                  DWORD* status) {
  Text redirectedTo;
  std::string_view requested = url.view();
  for (int redirections = 0;; ++redirections) {
    if (!connection) {
      connection = openConnection(root, target);
      if (!connection) return Followed::NoAnswer;
    }
    request = sendRequest(connection.get(), target, shape);
    if (!request) return Followed::NoAnswer;
    const DWORD answered = queryStatus(request.get());
    if (!isRedirection(answered)) {
      if (status != nullptr) *status = answered;
      return Followed::Answer;
    }

    if (GetTickCount64() > giveUpAt) return Followed::NoAnswer;
    if (redirections == kMostRedirections) return Followed::Nowhere;
    // Room for a Location as long as the longest URL that can be fetched.
    char location[kLongestUrl + 1];
    if (!queryHeaderText(request.get(), HTTP_QUERY_LOCATION, location, sizeof location)) {
      return Followed::Nowhere;
    }
    Text next = resolveLocation(requested, location);
    FetchTarget nextTarget;
    if (next.isAbsent() || !crackFetchUrl(next, nextTarget)) return Followed::Nowhere;
    request.close();
    if (!sameServer(target, nextTarget)) connection.close();
    target = nextTarget;
    redirectedTo = std::move(next);
    requested = redirectedTo.view();
  }
}
