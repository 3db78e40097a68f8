// See standard_streams.h.
#include <windows.h>

#include <cstring>

#include "runtime/base/heap.h"
#include "runtime/console/standard_streams.h"
#include "runtime/platform/seams.h"
#include "runtime/text/character_step.h"
#include "runtime/text/gbk_text.h"
#include "runtime/text/utf8_check.h"

namespace {

constexpr DWORD kReadSize = 64 * 1024;
constexpr UINT kGbk = 936;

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

// Calls `take` with `text` decoded from GBK, a piece at a time on the
// stack, each piece ending between two characters, so that no double-byte
// character is split and the fatal report of a program out of memory still
// gets through. False as soon as `take` is.
template <typename Take>
bool forEachWidePiece(std::string_view text, Take take) {
  constexpr std::int32_t kPiece = 1024;
  if (text.size() > 0x7FFFFFFF) return false;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::int32_t length = static_cast<std::int32_t>(text.size());
  char16_t wide[kPiece];
  for (std::int32_t start = 0, end = 0; start < length; start = end) {
    while (end < length && end + characterLength(bytes, length, end) - start <= kPiece) {
      end += characterLength(bytes, length, end);
    }
    const std::int32_t wideLength = gbkToUtf16(
        std::string_view(text.data() + start, static_cast<std::size_t>(end - start)), wide, kPiece);
    if (wideLength <= 0 || !take(reinterpret_cast<const wchar_t*>(wide), wideLength)) return false;
  }
  return true;
}

bool writeWideToConsole(HANDLE handle, const wchar_t* wide, std::int32_t wideLength) {
  for (const wchar_t* at = wide; at < wide + wideLength;) {
    DWORD done = 0;
    if (!console_output::write(handle, at, static_cast<DWORD>(wide + wideLength - at), &done) ||
        done == 0) {
      return false;
    }
    at += done;
  }
  return true;
}

// The console takes UTF-16, which reads right whatever its code page.
bool writeToConsole(HANDLE handle, std::string_view text) {
  return forEachWidePiece(text, [handle](const wchar_t* wide, std::int32_t wideLength) {
    return writeWideToConsole(handle, wide, wideLength);
  });
}

// A GBK piece of up to 1024 units takes at most three bytes a unit.
bool writeAsUtf8(HANDLE handle, std::string_view text) {
  return forEachWidePiece(text, [handle](const wchar_t* wide, std::int32_t wideLength) {
    char utf8[3 * 1024];
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide, wideLength, utf8, sizeof utf8, nullptr, nullptr);
    return length > 0 && writeBytes(handle, utf8, static_cast<std::size_t>(length));
  });
}

StreamEncoding streamEncoding = systemStreamEncoding();

bool startsWith(const unsigned char* bytes, std::size_t size, const char* prefix) {
  const std::size_t length = std::strlen(prefix);
  return size >= length && std::memcmp(bytes, prefix, length) == 0;
}

// Wide characters made GBK bytes. A character that GBK lacks becomes '?',
// never a look-alike that is a digit or a separator. The absent set when
// there are none.
ByteSet ansiOfWide(const wchar_t* wide, std::size_t characters, bool& lacksMemory) {
  if (characters == 0 || characters > 0x3FFFFFFF) return ByteSet();
  const int length = static_cast<int>(characters);
  const int needed =
      WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide, length, nullptr, 0, "?", nullptr);
  void* block = needed > 0 ? heapTryAllocate(static_cast<std::size_t>(needed)) : nullptr;
  if (block == nullptr) {
    lacksMemory = needed > 0;
    return ByteSet();
  }
  const int made = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide, length,
                                       static_cast<char*>(block), needed, "?", nullptr);
  return ByteSet::adopt(block, made > 0 ? static_cast<std::size_t>(made) : 0);
}

// UTF-8 made GBK bytes, through UTF-16.
ByteSet ansiOfUtf8(const unsigned char* bytes, std::size_t size, bool& lacksMemory) {
  if (size == 0 || size > 0x3FFFFFFF) return ByteSet();
  // A character of UTF-8 takes at least as many bytes as it takes wchar_t.
  wchar_t* wide = static_cast<wchar_t*>(heapTryAllocate(sizeof(wchar_t) * size));
  if (wide == nullptr) {
    lacksMemory = true;
    return ByteSet();
  }
  const int length = MultiByteToWideChar(CP_UTF8, 0, reinterpret_cast<const char*>(bytes),
                                         static_cast<int>(size), wide, static_cast<int>(size));
  ByteSet ansi = ansiOfWide(wide, length > 0 ? static_cast<std::size_t>(length) : 0, lacksMemory);
  heapRelease(wide);
  return ansi;
}

}  // namespace

StreamEncoding systemStreamEncoding() {
  return GetACP() == kGbk ? StreamEncoding::Gbk : StreamEncoding::Utf8;
}

void setStreamEncoding(StreamEncoding encoding) { streamEncoding = encoding; }

bool standardIsConsole(StandardStream stream) {
  return console_output::isConsole(handleOf(stream));
}

bool standardInputIsConsole() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != FALSE;
}

bool writeStandard(StandardStream stream, std::string_view text) {
  HANDLE handle = handleOf(stream);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  if (console_output::isConsole(handle)) return writeToConsole(handle, text);
  if (streamEncoding == StreamEncoding::Utf8) return writeAsUtf8(handle, text);
  return writeBytes(handle, text.data(), text.size());
}

bool standardHoldsWhole(StandardStream stream, const wchar_t* units, std::int32_t count) {
  if (console_output::isConsole(handleOf(stream)) || streamEncoding == StreamEncoding::Utf8) {
    return true;
  }
  BOOL lacking = FALSE;
  WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, units, count, nullptr, 0, nullptr, &lacking);
  return !lacking;
}

bool writeStandardWide(StandardStream stream, const wchar_t* units, std::int32_t count, bool utf8) {
  HANDLE handle = handleOf(stream);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  if (count <= 0) return true;
  if (console_output::isConsole(handle)) return writeWideToConsole(handle, units, count);
  const UINT codePage = utf8 || streamEncoding == StreamEncoding::Utf8 ? CP_UTF8 : kGbk;
  const int length = WideCharToMultiByte(codePage, 0, units, count, nullptr, 0, nullptr, nullptr);
  char* bytes =
      length > 0 ? static_cast<char*>(heapTryAllocate(static_cast<std::size_t>(length))) : nullptr;
  if (bytes == nullptr) return false;
  WideCharToMultiByte(codePage, 0, units, count, bytes, length, nullptr, nullptr);
  const bool written = writeBytes(handle, bytes, static_cast<std::size_t>(length));
  heapRelease(bytes);
  return written;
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
  // A file saved as "Unicode" by Notepad: UTF-16LE after its byte-order
  // mark; its odd last byte, if any, is dropped.
  ByteSet converted;
  if (startsWith(bytes, size, "\xFF\xFE")) {
    converted =
        ansiOfWide(reinterpret_cast<const wchar_t*>(bytes + 2), (size - 2) / 2, lacksMemory);
  } else if (startsWith(bytes, size, "\xEF\xBB\xBF")) {
    converted = ansiOfUtf8(bytes + 3, size - 3, lacksMemory);
  } else if (isUtf8BeyondAscii(bytes, size)) {
    converted = ansiOfUtf8(bytes, size, lacksMemory);
  } else {
    return ByteSet::adopt(bytes, size);
  }
  heapRelease(bytes);
  return converted;
}
