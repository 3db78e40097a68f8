// The GET through WinINet that the lookup's fetch and the file download
// share: the URL taken apart, the connection, the request sent with the
// shape its caller gives, and the redirections followed. Windows only.
#pragma once

#include <cstddef>

#include "runtime/base/text.h"
#include "runtime/http/http_fetch.h"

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
inline constexpr std::size_t kLongestUrl =
    sizeof(FetchTarget::hostName) + sizeof(FetchTarget::objectName) +
    sizeof(FetchTarget::userName) + sizeof(FetchTarget::password) + 16;

// Fills `target` from `url` (cut before its "#", bytes that could break the
// request line escaped), canonicalised without adding escapes. False when
// the URL does not canonicalise or crack, a part does not fit its buffer,
// it is neither an http nor an https URL, or memory for a copy runs out.
bool crackFetchUrl(const Text& url, FetchTarget& target);

// How each GET of one fetch is sent.
struct RequestShape {
  const char* version;  // "HTTP/1.0" or "HTTP/1.1"
  const char* headers;  // the added header lines and the blank line that ends them
  DWORD headersLength;
  DWORD receiveTimeoutMs;  // the longest wait for the next bytes of the answer
};

// Closes a connection made by getFollowingRedirections, one thread at a
// time with the making of others (see ConnectionHandle).
void closeConnection(HINTERNET connection);

struct ConnectionCloseRelease {
  void operator()(HINTERNET connection) const noexcept { closeConnection(connection); }
};

// Sole owner of one connection handle. Each connection is listed on the
// shared root handle, and Wine's WinINet takes it off that list as it
// closes without a lock of its own.
using ConnectionHandle = OwnedHandle<HINTERNET, ConnectionCloseRelease>;

enum class Followed {
  Answer,    // `request` holds the last answer, which is no redirection
  NoAnswer,  // a connection or a request failed, or the time ran out
  Nowhere,   // a redirection too many, or one that leads nowhere
};

// Sends the GET for `target`, the place `url` names, and follows the
// answers' redirections, at most kMostRedirections, until `giveUpAt`
// (GetTickCount64). A redirection's request is closed before the next is
// sent, and its connection too when the next goes to another server; on
// Answer both handles are left open for the caller to read and close, and
// `status`, when given, holds the answer's status code.
Followed getFollowingRedirections(HINTERNET root, const Text& url, FetchTarget& target,
                                  const RequestShape& shape, ULONGLONG giveUpAt,
                                  ConnectionHandle& connection, InternetHandle& request,
                                  DWORD* status = nullptr);

// The answer's status code; 0 when the platform gives none.
DWORD queryStatus(HINTERNET request);

// The value of the header that `infoLevel` names into `buffer`, NUL-ended;
// false when the answer has none or it does not fit.
bool queryHeaderText(HINTERNET request, DWORD infoLevel, char* buffer, DWORD capacity);
