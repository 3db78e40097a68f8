// The WinINet functions that the HTTP fetch uses, one forwarding function
// each with the same arguments and results. The fetch calls WinINet only
// through these, so a test program can link its own definitions in place of
// wininet_calls_win32.cpp to watch, or make fail, each call while the
// network work stays real. Handles are owned as WinINet says: whoever gets
// one from an open call closes it with internetCloseHandle.
#pragma once

#include <windows.h>
#include <wininet.h>

namespace wininet {

BOOL internetCanonicalizeUrl(LPCSTR url, LPSTR buffer, LPDWORD bufferLength, DWORD flags);
BOOL internetCrackUrl(LPCSTR url, DWORD urlLength, DWORD flags, LPURL_COMPONENTSA components);
HINTERNET internetOpen(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass,
                       DWORD flags);
HINTERNET internetConnect(HINTERNET internet, LPCSTR serverName, INTERNET_PORT port,
                          LPCSTR userName, LPCSTR password, DWORD service, DWORD flags,
                          DWORD_PTR context);
BOOL internetSetOption(HINTERNET internet, DWORD option, LPVOID buffer, DWORD bufferLength);
HINTERNET httpOpenRequest(HINTERNET connection, LPCSTR verb, LPCSTR objectName, LPCSTR version,
                          LPCSTR referrer, LPCSTR* acceptTypes, DWORD flags, DWORD_PTR context);
BOOL httpSendRequest(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional,
                     DWORD optionalLength);
BOOL httpQueryInfo(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength,
                   LPDWORD index);
BOOL internetReadFile(HINTERNET file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead);
BOOL internetCloseHandle(HINTERNET handle);

}  // namespace wininet
