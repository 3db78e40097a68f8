// A stand-in for the named streams' seam (runtime/files/named_stream.h),
// for the traced programs: each write is a line of the program's trace,
// "named stream <path>:<stream> on <size>: <bytes>", the path in code page
// 936, <size> that of the file as it was then (-1: there was none), and a
// CR or LF of the bytes as \r or \n. Nothing is written to the disk. Only
// C's I/O: the programs go without exceptions.
#include <windows.h>

#include <cstdio>

#include "runtime/files/named_stream.h"

namespace {

constexpr UINT kTraceCodePage = 936;

void putWide(std::FILE* file, const wchar_t* text) {
  char bytes[4 * MAX_PATH];
  const int length =
      WideCharToMultiByte(kTraceCodePage, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr);
  if (length > 0) std::fputs(bytes, file);
}

}  // namespace

void writeNamedStream(const wchar_t* path, const wchar_t* stream, std::string_view bytes) {
  char tracePath[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA("BRENNIC_TRACE_FILE", tracePath, sizeof tracePath);
  if (length == 0 || length >= sizeof tracePath) return;
  WIN32_FILE_ATTRIBUTE_DATA data;
  const long long size =
      GetFileAttributesExW(path, GetFileExInfoStandard, &data)
          ? static_cast<long long>((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) |
                                   data.nFileSizeLow)
          : -1;
  std::FILE* file = std::fopen(tracePath, "ab");
  if (file == nullptr) return;
  std::fputs("named stream ", file);
  putWide(file, path);
  std::fputc(':', file);
  putWide(file, stream);
  char sizeText[32];
  std::snprintf(sizeText, sizeof sizeText, " on %ld: ", static_cast<long>(size));
  std::fputs(sizeText, file);
  for (const char byte : bytes) {
    if (byte == '\r') {
      std::fputs("\\r", file);
    } else if (byte == '\n') {
      std::fputs("\\n", file);
    } else {
      std::fputc(byte, file);
    }
  }
  std::fputc('\n', file);
  std::fclose(file);
}
