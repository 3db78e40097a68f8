// One HTTP GET through WinINet, used synchronously on the caller's thread:
// see http_fetch.h. The connection and request handles live only within
// one fetch and are closed on every path, the request first; the root
// handle belongs to the process's FetchSession. The read buffer and the
// growing body are released here; the result ByteSet is the caller's.
#include "runtime/http_fetch.h"

#include <cstdint>
#include <memory>
#include <string_view>

#include "runtime/content_length.h"
#include "runtime/heap.h"
#include "runtime/http_fetch_body.h"
#include "runtime/http_fetch_session_win32.h"
#include "runtime/http_fetch_url_win32.h"
#include "runtime/wininet_handle.h"

namespace {

struct HeapReleaser {
  void operator()(void* block) const noexcept { heapRelease(block); }
};

// The request takes the answer from the origin server, never from a cache,
// and leaves nothing in the cache. Redirections stay the platform's own.
constexpr DWORD kRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE;
constexpr char kAcceptHeader[] = "Accept: */*\r\n\r\n";
constexpr DWORD kAcceptHeaderLength = sizeof kAcceptHeader - 1;
// Wide enough for any sane Content-Length; a longer value fails the query
// and the default read size is used.
constexpr DWORD kContentLengthSize = 32;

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

// The Content-Length value as sent, or the empty text when the answer has
// none or it does not fit the buffer.
struct ContentLengthText {
  char bytes[kContentLengthSize] = {};
  DWORD length = 0;
  std::string_view view() const { return std::string_view(bytes, length); }
};

ContentLengthText queryContentLength(HINTERNET request) {
  ContentLengthText value;
  DWORD size = kContentLengthSize;
  if (wininet::httpQueryInfo(request, HTTP_QUERY_CONTENT_LENGTH, value.bytes, &size, nullptr)) {
    // On success the size is the text's length without its NUL; bounded
    // again so that no answer can make the parse read past the buffer.
    value.length = size < kContentLengthSize ? size : kContentLengthSize - 1;
  }
  return value;
}

// Reads the answer's body into `body` until the platform reports its end
// or a failure. Stops early, keeping what it has, when memory runs out.
void readBody(HINTERNET request, std::uint32_t readSize, FetchBody& body) {
  std::unique_ptr<void, HeapReleaser> buffer(heapTryAllocate(readSize));
  if (!buffer) return;
  for (;;) {
    DWORD received = 0;
    if (!wininet::internetReadFile(request, buffer.get(), readSize, &received)) return;
    if (received == 0) return;  // the end of the body
    if (!body.append(buffer.get(), received)) return;
  }
}

// Opens the connection and the request, sends it and reads the answer's
// body into `body`. Both handles are closed when it returns, the request
// first (the reverse of their declaration).
void exchange(HINTERNET root, const FetchTarget& target, FetchBody& body) {
  InternetHandle connection(wininet::internetConnect(root, target.hostName, target.port,
                                                     target.userName, target.password,
                                                     INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection) return;
  applyProxySettings(root, connection.get());

  LPCSTR acceptTypes[] = {"*/*", nullptr};
  InternetHandle request(wininet::httpOpenRequest(connection.get(), "GET", target.objectName,
                                                  "HTTP/1.0", nullptr, acceptTypes, kRequestFlags,
                                                  0));
  if (!request) return;
  if (!wininet::httpSendRequest(request.get(), kAcceptHeader, kAcceptHeaderLength, nullptr, 0)) {
    return;
  }
  // The status code is never looked at: an error page is a body like any.
  ContentLengthText contentLength = queryContentLength(request.get());
  std::int32_t announced = parseContentLength(contentLength.view());
  body.expect(announced > 0 ? static_cast<std::size_t>(announced) : 0);
  readBody(request.get(), readSizeForContentLength(contentLength.view()), body);
}

}  // namespace

ByteSet fetchUrlBytes(const Text& url) {
  if (url.length() == 0) return ByteSet();  // nothing is opened or sent

  FetchTarget target;
  if (!crackFetchUrl(url, target)) return ByteSet();
  HINTERNET root = processFetchSession().rootHandle();
  if (root == nullptr) return ByteSet();

  FetchBody body;
  exchange(root, target, body);
  return body.toByteSet();
}
