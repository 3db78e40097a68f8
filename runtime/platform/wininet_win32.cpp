// The real WinINet behind the seam of seams.h, forwarded call by call.
#include "runtime/platform/seams.h"

namespace wininet {

// Forwards to the ANSI form, so the address stays in the caller's own bytes. `bufferLength` goes
// in as the room and comes back as the length written, or as the length needed when the room was
// short.
BOOL internetCanonicalizeUrl(LPCSTR url, LPSTR buffer, LPDWORD bufferLength, DWORD flags) {
  return InternetCanonicalizeUrlA(url, buffer, bufferLength, flags);
}

// In the ANSI form, a `urlLength` of 0 makes WinINet read `url` up to its NUL.
BOOL internetCrackUrl(LPCSTR url, DWORD urlLength, DWORD flags, LPURL_COMPONENTSA components) {
  return InternetCrackUrlA(url, urlLength, flags, components);
}

// The handle given here is the one the connection and its requests are opened under. Null means
// failure, with the reason in GetLastError.
HINTERNET internetOpen(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass,
                       DWORD flags) {
  return InternetOpenA(agent, accessType, proxy, proxyBypass, flags);
}

HINTERNET internetConnect(HINTERNET internet, LPCSTR serverName, INTERNET_PORT port,
                          LPCSTR userName, LPCSTR password, DWORD service, DWORD flags,
                          DWORD_PTR context) {
  return InternetConnectA(internet, serverName, port, userName, password, service, flags, context);
}

// WinINet reads `bufferLength` bytes at `buffer`, so a DWORD option passes sizeof(DWORD).
BOOL internetSetOption(HINTERNET internet, DWORD option, LPVOID buffer, DWORD bufferLength) {
  return InternetSetOptionA(internet, option, buffer, bufferLength);
}

HINTERNET httpOpenRequest(HINTERNET connection, LPCSTR verb, LPCSTR objectName, LPCSTR version,
                          LPCSTR referrer, LPCSTR* acceptTypes, DWORD flags, DWORD_PTR context) {
  return HttpOpenRequestA(connection, verb, objectName, version, referrer, acceptTypes, flags,
                          context);
}

BOOL httpSendRequest(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional,
                     DWORD optionalLength) {
  return HttpSendRequestA(request, headers, headersLength, optional, optionalLength);
}

BOOL httpQueryInfo(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength,
                   LPDWORD index) {
  return HttpQueryInfoA(request, infoLevel, buffer, bufferLength, index);
}

// WinINet has no A or W form of this call, so it is forwarded under its plain name.
BOOL internetQueryDataAvailable(HINTERNET file, LPDWORD bytesAvailable, DWORD flags,
                                DWORD_PTR context) {
  return InternetQueryDataAvailable(file, bytesAvailable, flags, context);
}

// A success with `*bytesRead` at 0 is how WinINet marks the end of the data.
BOOL internetReadFile(HINTERNET file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead) {
  return InternetReadFile(file, buffer, bytesToRead, bytesRead);
}

BOOL internetCloseHandle(HINTERNET handle) { return InternetCloseHandle(handle); }

}  // namespace wininet
