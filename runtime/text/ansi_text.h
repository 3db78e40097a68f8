// Bytes in the system's ANSI code page (GBK on the target systems) as
// UTF-16, for names that are to be kept whole in the wide-character calls.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/base/text.h"

// Decodes `bytes` in the ANSI code page: at most `room` units written at
// `out`, the bytes that do not fit left out whole characters at a time;
// the count written. A byte that begins no character gives the code page's
// default character.
std::int32_t ansiToUtf16(std::string_view bytes, char16_t* out, std::int32_t room);

// The `count` UTF-16 units at `units` in the ANSI code page, a character it
// lacks as its default character; the absent text when there are none or
// the memory for them cannot be had.
Text ansiTextOf(const wchar_t* units, std::int32_t count);
