// A stand-in for the GBK decoder, for the names' tests on every system: a
// few GBK characters and ASCII; any other byte is '?'.
#pragma once

#include <cstdint>
#include <string_view>

// 夜 (D2 B9), 曲 (C7 FA), and 昞 (95 5C), whose second byte is a backslash.
inline std::int32_t someGbkCharacters(std::string_view bytes, char16_t* out, std::int32_t room) {
  constexpr struct {
    std::string_view bytes;
    char16_t unit;
  } kKnown[] = {{"\xD2\xB9", u'\u591C'}, {"\xC7\xFA", u'\u66F2'}, {"\x95\x5C", u'\u661E'}};
  std::int32_t written = 0;
  for (std::size_t at = 0; at < bytes.size() && written < room; ++at) {
    const std::string_view pair = bytes.substr(at, 2);
    const auto byte = static_cast<unsigned char>(bytes[at]);
    char16_t unit = byte < 0x80 ? byte : u'?';
    for (const auto& known : kKnown) {
      if (pair == known.bytes) {
        unit = known.unit;
        ++at;
      }
    }
    out[written++] = unit;
  }
  return written;
}
