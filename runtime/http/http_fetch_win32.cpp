// One HTTP GET through WinINet, used synchronously on the caller's thread:
// see http_fetch.h. The URL is taken apart into fixed buffers, the
// connection and request handles live only within one fetch and are closed
// on every path, the request first; the root handle is the FetchSession's.
// Whatever the fetch allocates is released here but the result.
#include "runtime/http/http_fetch.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "runtime/base/heap.h"
#include "runtime/http/http_fetch_body.h"
#include "runtime/http/http_redirect.h"
#include "runtime/text/percent_escape.h"

namespace {

struct HeapReleaser {
  void operator()(void* block) const noexcept { heapRelease(block); }
};
template <class T>
using HeapBlock = std::unique_ptr<T, HeapReleaser>;

// --- the session ------------------------------------------------------------

// The agent every request names: the one the service has always seen.
constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

// Constant-initialised (constexpr constructor), so it exists before any
// dynamic initialisation and costs nothing at start.
FetchSession session;

// --- the URL ----------------------------------------------------------------

// The URL taken apart for WinINet.
struct FetchTarget {
  char hostName[256];
  char objectName[kLongestRequestPath];  // the path with its query
  char userName[128];
  char password[128];
  INTERNET_PORT port;  // 80 (443 for https) when the URL names none
  bool secure;         // https
};

// No URL longer than this fits the buffers above.
constexpr std::size_t kLongestUrl =
    sizeof(FetchTarget::hostName) + sizeof(FetchTarget::objectName) +
    sizeof(FetchTarget::userName) + sizeof(FetchTarget::password) + 16;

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
  // Only HTTP is spoken, plain or over TLS: a request sent to an ftp server
  // would be neither understood nor safe.
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return false;
  target.port = parts.nPort;
  target.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  return true;
}

// Fills `target` from `url`, canonicalised without adding escapes. False
// when the URL does not canonicalise or crack, a part does not fit its
// buffer, it is neither an http nor an https URL, or memory for a copy of
// it runs out.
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

// --- the request ------------------------------------------------------------

// The request takes the answer from the origin server, never from a cache,
// and leaves nothing in the cache. Redirections are followed here, not by
// the platform, which follows them without end.
constexpr DWORD kRequestFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT;
constexpr char kAcceptHeader[] = "Accept: */*\r\n\r\n";
constexpr DWORD kAcceptHeaderLength = sizeof kAcceptHeader - 1;
// Wide enough for any sane Content-Length; a longer value fails the query
// and the default read size is used.
constexpr DWORD kContentLengthSize = 32;

// A silent or slow service cannot hold a lookup for ever: each wait on the
// connection is bounded, and so is the whole answer, from the first request
// through every redirection to the end of the body.
constexpr DWORD kConnectTimeoutMs = 10000;
constexpr DWORD kSendTimeoutMs = 10000;
constexpr DWORD kReceiveTimeoutMs = 10000;
constexpr ULONGLONG kLongestAnswerMs = 20000;

// The root handle's proxy setting goes back to the system's preconfigured
// one without naming a proxy, and the connection gets empty proxy
// credentials. The results are of no use: the request goes out either way
// (Wine, for one, refuses the first call).
void applyProxySettings(HINTERNET root, HINTERNET connection) {
  INTERNET_PROXY_INFO proxy = {INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr};
  wininet::internetSetOption(root, INTERNET_OPTION_PROXY, &proxy, sizeof proxy);
  char empty[] = "";
  wininet::internetSetOption(connection, INTERNET_OPTION_PROXY_USERNAME, empty, sizeof empty);
  wininet::internetSetOption(connection, INTERNET_OPTION_PROXY_PASSWORD, empty, sizeof empty);
}

// The announced body length, parsed from the Content-Length value as sent;
// 0 when the answer has none or it does not fit the buffer.
std::int32_t queryContentLength(HINTERNET request) {
  char value[kContentLengthSize] = {};
  DWORD size = kContentLengthSize;
  if (!wininet::httpQueryInfo(request, HTTP_QUERY_CONTENT_LENGTH, value, &size, nullptr)) {
    return 0;
  }
  // On success the size is the text's length without its NUL; bounded
  // again so that no answer can make the parse read past the buffer.
  return parseContentLength(
      std::string_view(value, size < kContentLengthSize ? size : kContentLengthSize - 1));
}

void setTimeout(HINTERNET request, DWORD option, DWORD milliseconds) {
  wininet::internetSetOption(request, option, &milliseconds, sizeof milliseconds);
}

// Bounds each wait of the request: Wine takes these on the request handle
// only, and Windows takes them there too.
void applyTimeouts(HINTERNET request) {
  setTimeout(request, INTERNET_OPTION_CONNECT_TIMEOUT, kConnectTimeoutMs);
  setTimeout(request, INTERNET_OPTION_SEND_TIMEOUT, kSendTimeoutMs);
  setTimeout(request, INTERNET_OPTION_RECEIVE_TIMEOUT, kReceiveTimeoutMs);
}

// Reads the answer's body into `body` until the platform reports its end
// or a failure. A read waits until it has all it asks for, so none asks
// for more than has come: a service that trickles the body would hold it,
// and the fetch, for as long as it trickles. Stops early, keeping what it
// has, when memory runs out; false when the body is no answer: too large,
// or not all in by kLongestAnswerMs after `start`.
bool readBody(HINTERNET request, std::uint32_t readSize, ULONGLONG start, FetchBody& body) {
  for (;;) {
    // Waits for the next bytes, at most the receive time-out; none come
    // after the end of the body.
    DWORD arrived = 0;
    if (!wininet::internetQueryDataAvailable(request, &arrived, 0, 0)) return true;
    if (arrived == 0) return true;
    const DWORD asked = arrived < readSize ? arrived : readSize;
    // Read straight into the body's block: no buffer to copy out of.
    unsigned char* end = body.room(asked);
    if (end == nullptr) return !body.tooLarge();
    DWORD received = 0;
    if (!wininet::internetReadFile(request, end, asked, &received)) return true;
    if (received == 0) return true;      // the end of the body
    if (received > asked) return false;  // more than there was room for: no answer
    body.commit(received);
    if (GetTickCount64() - start > kLongestAnswerMs) return false;
  }
}

Fetched answered(ByteSet body) { return {FetchEnd::Answered, std::move(body)}; }
Fetched notSent() { return {FetchEnd::NotSent, ByteSet()}; }
Fetched noAnswer() { return {FetchEnd::NoAnswer, ByteSet()}; }

bool outlasted(ULONGLONG start) { return GetTickCount64() - start > kLongestAnswerMs; }

// Reads the body of the answer to `request` and hands it to `done`. A body
// too large is the service's answer all the same; one not in by the bound is none.
void deliverBody(HINTERNET request, ULONGLONG start, FetchDone done, void* context) {
  std::int32_t announced = queryContentLength(request);
  FetchBody body;
  body.expect(announced > 0 ? static_cast<std::size_t>(announced) : 0);
  if (readBody(request, readSizeForContentLength(announced), start, body)) {
    return done(answered(body.toByteSet()), context);
  }
  done(outlasted(start) ? noAnswer() : answered(ByteSet()), context);
}

// Opens the request for `target` on `connection` and sends it. Null when
// either fails.
InternetHandle sendRequest(HINTERNET connection, const FetchTarget& target) {
  LPCSTR acceptTypes[] = {"*/*", nullptr};
  const DWORD flags = kRequestFlags | (target.secure ? INTERNET_FLAG_SECURE : 0);
  InternetHandle request(wininet::httpOpenRequest(connection, "GET", target.objectName, "HTTP/1.0",
                                                  nullptr, acceptTypes, flags, 0));
  if (!request) return request;
  applyTimeouts(request.get());
  if (!wininet::httpSendRequest(request.get(), kAcceptHeader, kAcceptHeaderLength, nullptr, 0)) {
    request.close();
  }
  return request;
}

// The answer's status code; 0 when the platform gives none.
DWORD queryStatus(HINTERNET request) {
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!wininet::httpQueryInfo(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                              &size, nullptr)) {
    return 0;
  }
  return status;
}

// Room for a Location as long as the longest URL that can be fetched.
using LocationBuffer = char[kLongestUrl + 1];

// The answer's Location into `location`; false when it has none, or one
// too long to be fetched.
bool queryLocation(HINTERNET request, LocationBuffer& location) {
  DWORD size = sizeof location;
  if (!wininet::httpQueryInfo(request, HTTP_QUERY_LOCATION, location, &size, nullptr)) {
    return false;
  }
  endAt(location, sizeof location, size);
  return true;
}

bool sameServer(const FetchTarget& a, const FetchTarget& b) {
  return a.port == b.port && std::strcmp(a.hostName, b.hostName) == 0 &&
         std::strcmp(a.userName, b.userName) == 0 && std::strcmp(a.password, b.password) == 0;
}

// Sends the GET for `target`, the place `url` names, follows the answer's
// redirections and hands the last answer's body to `done` while its
// handles are still open: closing them can take a while, as Wine reads out
// the rest of an announced body first. A redirection's request is closed
// before the next is sent, and its connection too when the next goes to
// another server. A redirection that leads nowhere is the service's answer,
// without a body; a connection or a request that fails is no answer.
void getBody(HINTERNET root, const Text& url, FetchTarget& target, FetchDone done, void* context) {
  const ULONGLONG start = GetTickCount64();
  InternetHandle connection;
  InternetHandle request;
  Text redirectedTo;
  std::string_view requested = url.view();
  for (int redirections = 0;; ++redirections) {
    if (!connection) {
      connection = InternetHandle(wininet::internetConnect(root, target.hostName, target.port,
                                                           target.userName, target.password,
                                                           INTERNET_SERVICE_HTTP, 0, 0));
      if (!connection) return done(noAnswer(), context);
      applyProxySettings(root, connection.get());
    }
    request = sendRequest(connection.get(), target);
    if (!request) return done(noAnswer(), context);
    // Any status but a redirection's is an answer: an error page is a body like any.
    if (!isRedirection(queryStatus(request.get()))) {
      return deliverBody(request.get(), start, done, context);
    }

    if (outlasted(start)) return done(noAnswer(), context);
    if (redirections == kMostRedirections) return done(answered(ByteSet()), context);
    LocationBuffer location;
    if (!queryLocation(request.get(), location)) return done(answered(ByteSet()), context);
    Text next = resolveLocation(requested, location);
    FetchTarget nextTarget;
    if (next.isAbsent() || !crackFetchUrl(next, nextTarget)) {
      return done(answered(ByteSet()), context);
    }
    request.close();
    if (!sameServer(target, nextTarget)) connection.close();
    target = nextTarget;
    redirectedTo = std::move(next);
    requested = redirectedTo.view();
  }
}

}  // namespace

HINTERNET FetchSession::rootHandle() noexcept {
  AcquireSRWLockExclusive(&opening_);
  if (!root_) {
    // Direct access, no proxy, synchronous use (flags 0).
    root_ = InternetHandle(
        wininet::internetOpen(kUserAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  }
  HINTERNET root = root_.get();
  ReleaseSRWLockExclusive(&opening_);
  return root;
}

FetchSession& processFetchSession() noexcept { return session; }

void fetchUrlBytesThen(const Text& url, FetchDone done, void* context) {
  if (url.length() == 0) return done(notSent(), context);  // nothing is opened or sent

  FetchTarget target;
  if (!crackFetchUrl(url, target)) return done(notSent(), context);
  HINTERNET root = processFetchSession().rootHandle();
  if (root == nullptr) return done(noAnswer(), context);
  getBody(root, url, target, done, context);
}

ByteSet fetchUrlBytes(const Text& url) {
  ByteSet result;
  fetchUrlBytesThen(
      url,
      [](Fetched fetched, void* context) {
        *static_cast<ByteSet*>(context) = std::move(fetched.body);
      },
      &result);
  return result;
}
