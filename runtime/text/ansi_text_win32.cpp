// See ansi_text.h.
#include "runtime/text/ansi_text.h"

#include <windows.h>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 units are wchar_t's");

std::int32_t ansiToUtf16(std::string_view bytes, char16_t* out, std::int32_t room) {
  // A double-byte or single-byte code page never gives more units than
  // bytes: cut the bytes to the room, between two characters.
  std::size_t taken = 0;
  while (taken < bytes.size()) {
    const std::size_t step =
        IsDBCSLeadByte(static_cast<BYTE>(bytes[taken])) && taken + 1 < bytes.size() ? 2 : 1;
    if (taken + step > static_cast<std::size_t>(room)) break;
    taken += step;
  }
  if (taken == 0) return 0;
  return MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(taken),
                             reinterpret_cast<wchar_t*>(out), room);
}
