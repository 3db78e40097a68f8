// The runtime's seams: the only calls through which it reaches the
// platform's allocator, WinINet, the clipboard's memory, the console's
// output and the taskbar, so that a program can link another side of them.
// Their real sides are allocator.cpp, wininet_win32.cpp,
// global_memory_win32.cpp, console_win32.cpp and taskbar_list_win32.cpp.
// (The files' named streams have a seam of their own:
// runtime/files/named_stream.h.)
#pragma once

#include <cstddef>

// The allocator under heap.h. These give null when memory runs out.
void* platformAllocate(std::size_t bytes);
void* platformResize(void* block, std::size_t bytes);
void platformRelease(void* block) noexcept;

#if defined(_WIN32)
#include <windows.h>
#include <wininet.h>

// The WinINet functions of the HTTP fetch, with WinINet's own arguments,
// results and handle ownership.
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
BOOL internetQueryDataAvailable(HINTERNET file, LPDWORD bytesAvailable, DWORD flags,
                                DWORD_PTR context);
BOOL internetReadFile(HINTERNET file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead);
BOOL internetCloseHandle(HINTERNET handle);

}  // namespace wininet

// The movable memory of the clipboard's block, which the clipboard takes
// over: GlobalAlloc's arguments and result, null when memory runs out.
namespace global_memory {

HGLOBAL allocate(UINT flags, SIZE_T bytes);

}  // namespace global_memory

// A console program's standard stream as a console: whether `handle` is
// one (GetConsoleMode), and WriteConsoleW's arguments and result.
namespace console_output {

bool isConsole(HANDLE handle);
BOOL write(HANDLE handle, const wchar_t* units, DWORD count, DWORD* written);

}  // namespace console_output

struct ITaskbarList3;

// The taskbar's list of buttons, made and ready for use, which the caller
// releases; null where the system has none.
namespace taskbar_list {

ITaskbarList3* make();

}  // namespace taskbar_list
#endif
