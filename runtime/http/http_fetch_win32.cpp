// One HTTP GET through WinINet, used synchronously on the caller's thread:
// see http_fetch.h. The URL is taken apart into fixed buffers, the
// connection and request handles live only within one fetch and are closed
// on every path, the request first; the root handle is the FetchSession's.
// Whatever the fetch allocates is released here but the result.
#include "runtime/http/http_fetch.h"

#include <cstdint>
#include <utility>

#include "runtime/http/http_fetch_body.h"
#include "runtime/http/http_request_win32.h"
#include "runtime/http/retry_after.h"

namespace {

// --- the session ------------------------------------------------------------

// The agent every request names: the one the service has always seen.
constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

// Constant-initialised (constexpr constructor), so it exists before any
// dynamic initialisation and costs nothing at start.
FetchSession session;

// --- the request ------------------------------------------------------------

constexpr char kAcceptHeader[] = "Accept: */*\r\n\r\n";
// Wide enough for any sane Content-Length; a longer value fails the query
// and the default read size is used.
constexpr DWORD kContentLengthSize = 32;
// Room for any date, and any number of seconds worth reading.
constexpr DWORD kRetryAfterSize = 64;

// A silent or slow service cannot hold a lookup for ever: each wait on the
// connection is bounded, and so is the whole answer, from the first request
// through every redirection to the end of the body.
constexpr RequestShape kLookupRequest = {"HTTP/1.0", kAcceptHeader, sizeof kAcceptHeader - 1,
                                         10000};
constexpr ULONGLONG kLongestAnswerMs = 20000;

// The announced body length, parsed from the Content-Length value as sent;
// 0 when the answer has none or it does not fit the buffer.
std::int32_t queryContentLength(HINTERNET request) {
  char value[kContentLengthSize];
  if (!queryHeaderText(request, HTTP_QUERY_CONTENT_LENGTH, value, sizeof value)) return 0;
  return parseContentLength(value);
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

// The seconds since 1970 now.
std::int64_t secondsNow() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const std::uint64_t ticks = (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) |
                              now.dwLowDateTime;  // of 100 ns since 1601
  return static_cast<std::int64_t>(ticks / 10000000) - 11644473600;
}

// The answer's status, with the wait its Retry-After asks for when the
// service is asking for patience.
void queryPatience(HINTERNET request, DWORD status, Fetched& fetched) {
  fetched.status = status;
  if (status != 429 && status != 503) return;
  char value[kRetryAfterSize];
  if (queryHeaderText(request, HTTP_QUERY_RETRY_AFTER, value, sizeof value)) {
    fetched.retryAfter = retryAfterSeconds(value, secondsNow());
  }
}

// Reads the body of the answer to `request` and hands it to `done`. A body
// too large is the service's answer all the same; one not in by the bound is none.
void deliverBody(HINTERNET request, DWORD status, ULONGLONG start, FetchDone done, void* context) {
  std::int32_t announced = queryContentLength(request);
  FetchBody body;
  body.expect(announced > 0 ? static_cast<std::size_t>(announced) : 0);
  if (readBody(request, readSizeForContentLength(announced), start, body)) {
    Fetched fetched = answered(body.toByteSet());
    queryPatience(request, status, fetched);
    return done(std::move(fetched), context);
  }
  done(outlasted(start) ? noAnswer() : answered(ByteSet()), context);
}

// Sends the GET for `target`, the place `url` names, follows the answer's
// redirections and hands the last answer's body to `done` while its
// handles are still open: closing them can take a while, as Wine reads out
// the rest of an announced body first. A redirection that leads nowhere is
// the service's answer, without a body; a connection or a request that
// fails is no answer.
void getBody(HINTERNET root, const Text& url, FetchTarget& target, FetchDone done, void* context) {
  const ULONGLONG start = GetTickCount64();
  ConnectionHandle connection;
  InternetHandle request;
  DWORD status = 0;
  switch (getFollowingRedirections(root, url, target, kLookupRequest, start + kLongestAnswerMs,
                                   connection, request, &status)) {
    case Followed::Answer:
      // Any status but a redirection's is an answer: an error page is a body like any.
      return deliverBody(request.get(), status, start, done, context);
    case Followed::Nowhere:
      return done(answered(ByteSet()), context);
    case Followed::NoAnswer:
      break;
  }
  done(noAnswer(), context);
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
