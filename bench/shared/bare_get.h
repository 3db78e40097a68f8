// The GET that the floors of the fetch and download benchmarks make with
// WinINet alone: the URL cracked, a connection, the request sent; nothing
// the program adds. Its handles close with it.
#pragma once

#include <windows.h>
#include <wininet.h>

class BareGet {
 public:
  // Sends the GET of `url` as `version` ("HTTP/1.0", "HTTP/1.1") on `root`.
  BareGet(HINTERNET root, const char* url, const char* version) {
    char host[256];
    char path[2048];
    URL_COMPONENTSA parts = {};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = host;
    parts.dwHostNameLength = sizeof host;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = sizeof path;
    if (!InternetCrackUrlA(url, 0, 0, &parts)) return;
    connection_ = InternetConnectA(root, host, parts.nPort, "", "", INTERNET_SERVICE_HTTP, 0, 0);
    if (connection_ == nullptr) return;
    LPCSTR acceptTypes[] = {"*/*", nullptr};
    request_ = HttpOpenRequestA(connection_, "GET", path, version, nullptr, acceptTypes,
                                INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0);
    if (request_ != nullptr && !HttpSendRequestA(request_, "Accept: */*\r\n\r\n", 15, nullptr, 0)) {
      InternetCloseHandle(request_);
      request_ = nullptr;
    }
  }
  BareGet(const BareGet&) = delete;
  BareGet& operator=(const BareGet&) = delete;
  ~BareGet() {
    if (request_ != nullptr) InternetCloseHandle(request_);
    if (connection_ != nullptr) InternetCloseHandle(connection_);
  }

  // The sent request, its answer to be read; null when it could not be sent.
  HINTERNET request() const { return request_; }

 private:
  HINTERNET connection_ = nullptr;
  HINTERNET request_ = nullptr;
};
