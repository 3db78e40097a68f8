// See ansi_text.h.
#include "runtime/text/ansi_text.h"

#include <windows.h>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 units are wchar_t's");

std::int32_t ansiToUtf16(std::string_view bytes, char16_t* out, std::int32_t room) {
  // A character of a double-byte or single-byte code page is one unit:
  // take the bytes of at most `room` characters.
  std::size_t taken = 0;
  for (std::int32_t characters = 0; taken < bytes.size() && characters < room; ++characters) {
    taken += IsDBCSLeadByte(static_cast<BYTE>(bytes[taken])) && taken + 1 < bytes.size() ? 2 : 1;
  }
  if (taken == 0) return 0;
  return MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(taken),
                             reinterpret_cast<wchar_t*>(out), room);
}

Text ansiTextOf(const wchar_t* units, std::int32_t count) {
  if (count <= 0) return Text();
  const int length = WideCharToMultiByte(CP_ACP, 0, units, count, nullptr, 0, nullptr, nullptr);
  Text text = Text::tryWithLength(length);
  if (text.isAbsent()) return Text();
  const int written =
      WideCharToMultiByte(CP_ACP, 0, units, count, text.writableBytes(), length, nullptr, nullptr);
  if (written != length) return Text();
  return text;
}
