// The recording WinINet: see recording_wininet.h.
#include "tests/stand_ins/recording_wininet.h"

#include <wininet.h>

#include <cstdio>
#include <cstring>
#include <map>

#include "runtime/platform/seams.h"

namespace {

// Allocated and never freed, so the names are still there when the root handle is closed after
// static objects are gone.
std::map<HINTERNET, std::string>& handleNames() {
  static auto* names = new std::map<HINTERNET, std::string>;
  return *names;
}

// A handle these calls did not hand out, or one already closed and erased, shows as "unknown
// handle".
std::string nameOf(HINTERNET handle) {
  if (handle == nullptr) return "null";
  auto found = handleNames().find(handle);
  return found != handleNames().end() ? found->second : "unknown handle";
}

// The first handle of a role keeps its plain name; a second live one of
// the same role would show up as a different name.
std::string named(HINTERNET handle, const std::string& role) {
  if (handle == nullptr) return "failed";
  for (const auto& entry : handleNames()) {
    if (entry.second == role && entry.first != handle) {
      return handleNames()[handle] = role + "+";
    }
  }
  return handleNames()[handle] = role;
}

// A string argument in double quotes with \r, \n and \0 spelt out; null
// pointers as null.
std::string quoted(const char* bytes, std::size_t length) {
  // Bytes are taken up to `length`, not to a terminator, so an embedded NUL shows as \0. Bytes
  // "a\r\nb" give "a\r\nb" in quotes, with each escape spelt out. Other bytes are copied as they
  // are.
  std::string out = "\"";
  for (std::size_t i = 0; i < length; ++i) {
    switch (bytes[i]) {
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        out += bytes[i];
    }
  }
  return out + "\"";
}

std::string quoted(const char* text) {
  return text == nullptr ? "null" : quoted(text, std::strlen(text));
}

// One component of URL_COMPONENTSA: the buffer size asked for, "none"
// when it is not asked for, "pointer" when only its place is.
std::string component(const char* name, const void* buffer, DWORD length) {
  // Examples: a null host buffer with length 0 gives "host none", with length 1 "host pointer",
  // and a buffer of 256 gives "host 256".
  std::string out = std::string(name) + " ";
  if (buffer == nullptr) return out + (length == 0 ? "none" : "pointer");
  return out + std::to_string(length);
}

void record(std::string line) { recorder().calls.push_back(std::move(line)); }

}  // namespace

// The buffer holds "0x", eight digits and the terminator; 16 is written "0x00000010".
std::string hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
  return text;
}

WinInetRecorder& recorder() {
  static auto* instance = new WinInetRecorder;
  return *instance;
}

namespace wininet {

BOOL internetCanonicalizeUrl(LPCSTR url, LPSTR buffer, LPDWORD bufferLength, DWORD flags) {
  // The size asked for is kept before the call, because on failure the call overwrites
  // *bufferLength with the size it needs.
  DWORD size = *bufferLength;
  BOOL ok = InternetCanonicalizeUrlA(url, buffer, bufferLength, flags);
  // Building the line may change the last error, so WinINet's error is saved here and restored
  // before returning, and the caller sees it unchanged.
  DWORD error = GetLastError();
  std::string result = ok ? "ok" : "failed";
  // A buffer of 10 for a URL that needs 40 bytes is recorded as "needs 40".
  if (!ok && error == ERROR_INSUFFICIENT_BUFFER) result = "needs " + std::to_string(*bufferLength);
  record("InternetCanonicalizeUrlA(" + quoted(url) + ", " + std::to_string(size) + ", " +
         hex(flags) + ") -> " + result);
  SetLastError(error);
  return ok;
}

BOOL internetCrackUrl(LPCSTR url, DWORD urlLength, DWORD flags, LPURL_COMPONENTSA parts) {
  // Written before the call, because InternetCrackUrlA fills `parts` in and overwrites the
  // pointers and lengths the caller asked with.
  std::string asked = component("scheme", parts->lpszScheme, parts->dwSchemeLength) + ", " +
                      component("host", parts->lpszHostName, parts->dwHostNameLength) + ", " +
                      component("user", parts->lpszUserName, parts->dwUserNameLength) + ", " +
                      component("password", parts->lpszPassword, parts->dwPasswordLength) + ", " +
                      component("path", parts->lpszUrlPath, parts->dwUrlPathLength) + ", " +
                      component("extra", parts->lpszExtraInfo, parts->dwExtraInfoLength);
  BOOL ok = InternetCrackUrlA(url, urlLength, flags, parts);
  DWORD error = GetLastError();
  record("InternetCrackUrlA(" + quoted(url) + ", " + std::to_string(urlLength) + ", " + hex(flags) +
         ", {" + asked + "}) -> " + (ok ? "ok" : "failed"));
  SetLastError(error);
  return ok;
}

HINTERNET internetOpen(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass,
                       DWORD flags) {
  HINTERNET handle = nullptr;
  // With failingOpens at 2, the next two opens fail with ERROR_NOT_ENOUGH_MEMORY and are recorded
  // as "failed". Later opens reach WinINet.
  if (recorder().failingOpens > 0) {
    --recorder().failingOpens;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  } else {
    handle = InternetOpenA(agent, accessType, proxy, proxyBypass, flags);
  }
  record("InternetOpenA(" + quoted(agent) + ", " + std::to_string(accessType) + ", " +
         quoted(proxy) + ", " + quoted(proxyBypass) + ", " + hex(flags) + ") -> " +
         named(handle, "root"));
  return handle;
}

HINTERNET internetConnect(HINTERNET internet, LPCSTR serverName, INTERNET_PORT port,
                          LPCSTR userName, LPCSTR password, DWORD service, DWORD flags,
                          DWORD_PTR context) {
  HINTERNET handle = nullptr;
  // connects counts every connect since clear() and is raised before the comparison, so it is
  // never 0. A failingConnect of 0 therefore fails none, and 2 fails only the second.
  if (++recorder().connects == recorder().failingConnect) {
    SetLastError(ERROR_INTERNET_CANNOT_CONNECT);
  } else {
    handle =
        InternetConnectA(internet, serverName, port, userName, password, service, flags, context);
  }
  record("InternetConnectA(" + nameOf(internet) + ", " + quoted(serverName) + ", " +
         std::to_string(port) + ", " + quoted(userName) + ", " + quoted(password) + ", " +
         std::to_string(service) + ", " + hex(flags) + ", " + std::to_string(context) + ") -> " +
         named(handle, "conn"));
  return handle;
}

BOOL internetSetOption(HINTERNET internet, DWORD option, LPVOID buffer, DWORD bufferLength) {
  std::string value;
  // The proxy option is shown as its three fields. A timeout is shown as milliseconds only when
  // its buffer is one DWORD. Any other buffer is shown as bufferLength quoted bytes.
  if (option == INTERNET_OPTION_PROXY && buffer != nullptr) {
    const auto* proxy = static_cast<const INTERNET_PROXY_INFO*>(buffer);
    value = "{" + std::to_string(proxy->dwAccessType) + ", " + quoted(proxy->lpszProxy) + ", " +
            quoted(proxy->lpszProxyBypass) + "}";
  } else if ((option == INTERNET_OPTION_CONNECT_TIMEOUT || option == INTERNET_OPTION_SEND_TIMEOUT ||
              option == INTERNET_OPTION_RECEIVE_TIMEOUT) &&
             buffer != nullptr && bufferLength == sizeof(DWORD)) {
    value = std::to_string(*static_cast<const DWORD*>(buffer)) + " ms";
  } else if (buffer != nullptr) {
    value = quoted(static_cast<const char*>(buffer), bufferLength);
  } else {
    value = "null";
  }
  BOOL ok = InternetSetOptionA(internet, option, buffer, bufferLength);
  // Its result is left out: the fetch must not depend on it, and Wine
  // refuses some of these options where Windows takes them.
  record("InternetSetOptionA(" + nameOf(internet) + ", " + std::to_string(option) + ", " + value +
         ", " + std::to_string(bufferLength) + ")");
  return ok;
}

HINTERNET httpOpenRequest(HINTERNET connection, LPCSTR verb, LPCSTR objectName, LPCSTR version,
                          LPCSTR referrer, LPCSTR* acceptTypes, DWORD flags, DWORD_PTR context) {
  std::string accept = "null";
  if (acceptTypes != nullptr) {
    accept = "{";
    for (LPCSTR* type = acceptTypes; *type != nullptr; ++type) {
      accept += (type == acceptTypes ? "" : ", ") + quoted(*type);
    }
    accept += "}";
  }
  HINTERNET handle = nullptr;
  if (recorder().failOpenRequest) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  } else {
    handle = HttpOpenRequestA(connection, verb, objectName, version, referrer, acceptTypes, flags,
                              context);
  }
  record("HttpOpenRequestA(" + nameOf(connection) + ", " + quoted(verb) + ", " +
         quoted(objectName) + ", " + quoted(version) + ", " + quoted(referrer) + ", " + accept +
         ", " + hex(flags) + ", " + std::to_string(context) + ") -> " + named(handle, "req"));
  return handle;
}

BOOL httpSendRequest(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional,
                     DWORD optionalLength) {
  std::string shownHeaders = "null";
  if (headers != nullptr) {
    // A length of all ones means the headers are NUL-terminated, so they are measured with strlen.
    // Any other length is taken exactly.
    shownHeaders =
        headersLength == static_cast<DWORD>(-1) ? quoted(headers) : quoted(headers, headersLength);
  }
  BOOL ok = HttpSendRequestA(request, headers, headersLength, optional, optionalLength);
  DWORD error = GetLastError();
  record("HttpSendRequestA(" + nameOf(request) + ", " + shownHeaders + ", " +
         std::to_string(headersLength) + ", " + (optional == nullptr ? "null" : "data") + ", " +
         std::to_string(optionalLength) + ") -> " + (ok ? "ok" : "failed"));
  SetLastError(error);
  return ok;
}

BOOL httpQueryInfo(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength,
                   LPDWORD index) {
  // The buffer size is kept first, because the call overwrites *bufferLength with the length it
  // wrote or the length it needs.
  DWORD size = *bufferLength;
  BOOL ok = HttpQueryInfoA(request, infoLevel, buffer, bufferLength, index);
  DWORD error = GetLastError();
  std::string value = "failed";
  // With HTTP_QUERY_FLAG_NUMBER the buffer holds a DWORD. Otherwise it holds text of *bufferLength
  // bytes, as the call left it.
  if (ok && (infoLevel & HTTP_QUERY_FLAG_NUMBER) != 0) {
    value = std::to_string(*static_cast<const DWORD*>(buffer));
  } else if (ok) {
    value = quoted(static_cast<const char*>(buffer), *bufferLength);
  }
  record("HttpQueryInfoA(" + nameOf(request) + ", " + std::to_string(infoLevel) + ", " +
         std::to_string(size) + ", " + (index == nullptr ? "null" : "index") + ") -> " + value);
  SetLastError(error);
  return ok;
}

BOOL internetQueryDataAvailable(HINTERNET file, LPDWORD bytesAvailable, DWORD flags,
                                DWORD_PTR context) {
  BOOL ok = InternetQueryDataAvailable(file, bytesAvailable, flags, context);
  DWORD error = GetLastError();
  // *bytesAvailable is read only on success; a failure is recorded as "failed".
  record("InternetQueryDataAvailable(" + nameOf(file) + ", " + hex(flags) + ", " +
         std::to_string(context) + ") -> " + (ok ? std::to_string(*bytesAvailable) : "failed"));
  SetLastError(error);
  return ok;
}

BOOL internetReadFile(HINTERNET file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead) {
  // The size is pushed first, so the vector's size is this read's number from 1. With failingRead
  // at 3, the third read fails without reaching WinINet and adds 0 to readCounts.
  recorder().readSizes.push_back(bytesToRead);
  BOOL ok = FALSE;
  if (static_cast<int>(recorder().readSizes.size()) == recorder().failingRead) {
    *bytesRead = 0;
    SetLastError(ERROR_INTERNET_CONNECTION_RESET);
  } else {
    ok = InternetReadFile(file, buffer, bytesToRead, bytesRead);
  }
  DWORD error = GetLastError();
  recorder().readCounts.push_back(ok ? *bytesRead : 0);
  record("InternetReadFile(" + nameOf(file) + ", " + std::to_string(bytesToRead) + ") -> " +
         (ok ? std::to_string(*bytesRead) : "failed"));
  // afterRead runs after this read's line is recorded. It gets the count of reads that delivered
  // bytes, so a read of 0 bytes, as at the end of the data, neither calls it nor counts. The error
  // is restored after it, so whatever afterRead does cannot change the error the caller sees.
  if (ok && *bytesRead > 0 && recorder().afterRead)
    recorder().afterRead(++recorder().readsWithBytes);
  SetLastError(error);
  return ok;
}

BOOL internetCloseHandle(HINTERNET handle) {
  // The name is recorded before it is erased, so the line shows the role. Erasing frees the role,
  // so the next handle of that role gets the plain name.
  record("InternetCloseHandle(" + nameOf(handle) + ")");
  handleNames().erase(handle);
  return InternetCloseHandle(handle);
}

}  // namespace wininet
