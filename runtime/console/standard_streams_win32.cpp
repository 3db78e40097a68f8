// See standard_streams.h.
#include <windows.h>

#include <cstring>

#include "runtime/base/heap.h"
#include "runtime/console/standard_streams.h"

namespace {

constexpr DWORD kReadSize = 64 * 1024;

HANDLE handleOf(StandardStream stream) {
  return GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool writeBytes(HANDLE handle, const char* bytes, std::size_t size) {
  while (size > 0) {
    const DWORD chunk = size < 0x10000000 ? static_cast<DWORD>(size) : 0x10000000;
    DWORD written = 0;
    if (!WriteFile(handle, bytes, chunk, &written, nullptr) || written == 0) return false;
    bytes += written;
    size -= written;
  }
  return true;
}

// The console takes UTF-16: the bytes are converted whole, so that no
// double-byte character is split. A short text needs no heap, so that the
// fatal report of a program out of memory still gets through.
bool writeToConsole(HANDLE handle, std::string_view text) {
  if (text.empty()) return true;
  if (text.size() > 0x3FFFFFFF) return false;
  const int length = static_cast<int>(text.size());
  wchar_t onStack[1024];
  wchar_t* wide = text.size() <= 1024
                      ? onStack
                      : static_cast<wchar_t*>(heapTryAllocate(sizeof(wchar_t) * text.size()));
  if (wide == nullptr) return false;
  const int wideLength = MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide, length);
  bool written = wideLength > 0;
  for (const wchar_t* at = wide; written && at < wide + wideLength;) {
    DWORD done = 0;
    const DWORD chunk = static_cast<DWORD>(wide + wideLength - at);
    written = WriteConsoleW(handle, at, chunk < 8192 ? chunk : 8192, &done, nullptr) && done > 0;
    at += done;
  }
  if (wide != onStack) heapRelease(wide);
  return written;
}

bool startsWith(const unsigned char* bytes, std::size_t size, const char* prefix) {
  const std::size_t length = std::strlen(prefix);
  return size >= length && std::memcmp(bytes, prefix, length) == 0;
}

// A file saved as "Unicode" by Notepad: UTF-16LE after its byte-order mark,
// made bytes of the ANSI code page. Its odd last byte, if any, is dropped.
ByteSet fromWideText(const unsigned char* bytes, std::size_t size, bool& lacksMemory) {
  const std::size_t characters = (size - 2) / 2;
  if (characters == 0 || characters > 0x3FFFFFFF) return ByteSet();
  const wchar_t* wide = reinterpret_cast<const wchar_t*>(bytes + 2);
  const int length = static_cast<int>(characters);
  const int needed = WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
  void* block = needed > 0 ? heapTryAllocate(static_cast<std::size_t>(needed)) : nullptr;
  if (block == nullptr) {
    lacksMemory = needed > 0;
    return ByteSet();
  }
  const int made = WideCharToMultiByte(CP_ACP, 0, wide, length, static_cast<char*>(block), needed,
                                       nullptr, nullptr);
  return ByteSet::adopt(block, made > 0 ? static_cast<std::size_t>(made) : 0);
}

}  // namespace

bool writeStandard(StandardStream stream, std::string_view text) {
  HANDLE handle = handleOf(stream);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) return writeToConsole(handle, text);
  return writeBytes(handle, text.data(), text.size());
}

ByteSet readStandardInput(bool& lacksMemory) {
  lacksMemory = false;
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return ByteSet();
  unsigned char* bytes = nullptr;
  std::size_t size = 0;
  std::size_t room = 0;
  for (;;) {
    if (room - size < kReadSize) {
      const std::size_t grown = room == 0 ? kReadSize : room * 2;
      void* block = grown > room ? heapTryResize(bytes, grown) : nullptr;
      if (block == nullptr) {
        lacksMemory = true;
        heapRelease(bytes);
        return ByteSet();
      }
      bytes = static_cast<unsigned char*>(block);
      room = grown;
    }
    DWORD read = 0;
    // A pipe whose writer has gone, and a console's end of input, read as 0.
    if (!ReadFile(input, bytes + size, kReadSize, &read, nullptr) || read == 0) break;
    size += read;
  }
  if (startsWith(bytes, size, "\xFF\xFE")) {
    ByteSet converted = fromWideText(bytes, size, lacksMemory);
    heapRelease(bytes);
    return converted;
  }
  const std::size_t bom = startsWith(bytes, size, "\xEF\xBB\xBF") ? 3 : 0;
  if (bom > 0) std::memmove(bytes, bytes + bom, size - bom);
  return ByteSet::adopt(bytes, size - bom);
}
