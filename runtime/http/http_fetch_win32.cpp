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
  INTERNET_PORT port;  // 80 when the URL names none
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
  // Only http is spoken: the request goes out as plain HTTP, which sent to
  // an https or ftp server would be neither understood nor safe.
  if (parts.nScheme != INTERNET_SCHEME_HTTP) return false;
  target.port = parts.nPort;
  return true;
}

// Fills `target` from `url`, canonicalised without adding escapes. False
// when the URL does not canonicalise or crack, a part does not fit its
// buffer, it is not an http URL, or memory for a copy of it runs out.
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
// and leaves nothing in the cache. Redirections stay the platform's own.
constexpr DWORD kRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE;
constexpr char kAcceptHeader[] = "Accept: */*\r\n\r\n";
constexpr DWORD kAcceptHeaderLength = sizeof kAcceptHeader - 1;
// Wide enough for any sane Content-Length; a longer value fails the query
// and the default read size is used.
constexpr DWORD kContentLengthSize = 32;

// A silent or slow service cannot hold a lookup for ever: each wait on the
// connection is bounded, and so is the reading of the whole answer.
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
// or a failure. Stops early, keeping what it has, when memory runs out;
// false when the body is no answer: too large, or too slow to come.
bool readBody(HINTERNET request, std::uint32_t readSize, FetchBody& body) {
  HeapBlock<void> buffer(heapTryAllocate(readSize));
  if (!buffer) return true;
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    DWORD received = 0;
    if (!wininet::internetReadFile(request, buffer.get(), readSize, &received)) return true;
    if (received == 0) return true;  // the end of the body
    if (!body.append(buffer.get(), received)) return !body.tooLarge();
    if (GetTickCount64() - start > kLongestAnswerMs) return false;
  }
}

// Opens the connection and the request, sends it, reads the answer's body
// and hands it to `done` while both handles are still open: closing them
// can take a while, as Wine reads out the rest of an announced body first.
// Both are closed when it returns, the request first (the reverse of their
// declaration). Early failures leave the delivery to the caller.
void getBody(HINTERNET root, const FetchTarget& target, FetchDone done, void* context) {
  InternetHandle connection(wininet::internetConnect(root, target.hostName, target.port,
                                                     target.userName, target.password,
                                                     INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection) return done(ByteSet(), context);
  applyProxySettings(root, connection.get());

  LPCSTR acceptTypes[] = {"*/*", nullptr};
  InternetHandle request(wininet::httpOpenRequest(connection.get(), "GET", target.objectName,
                                                  "HTTP/1.0", nullptr, acceptTypes, kRequestFlags,
                                                  0));
  if (!request) return done(ByteSet(), context);
  applyTimeouts(request.get());
  if (!wininet::httpSendRequest(request.get(), kAcceptHeader, kAcceptHeaderLength, nullptr, 0)) {
    return done(ByteSet(), context);
  }
  // The status code is never looked at: an error page is a body like any.
  std::int32_t announced = queryContentLength(request.get());
  FetchBody body;
  body.expect(announced > 0 ? static_cast<std::size_t>(announced) : 0);
  bool isAnswer = readBody(request.get(), readSizeForContentLength(announced), body);
  done(isAnswer ? body.toByteSet() : ByteSet(), context);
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
  if (url.length() == 0) return done(ByteSet(), context);  // nothing is opened or sent

  FetchTarget target;
  if (!crackFetchUrl(url, target)) return done(ByteSet(), context);
  HINTERNET root = processFetchSession().rootHandle();
  if (root == nullptr) return done(ByteSet(), context);
  getBody(root, target, done, context);
}

ByteSet fetchUrlBytes(const Text& url) {
  ByteSet result;
  fetchUrlBytesThen(
      url, [](ByteSet body, void* context) { *static_cast<ByteSet*>(context) = std::move(body); },
      &result);
  return result;
}
