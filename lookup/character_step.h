// How the answer's string is walked one character at a time, so that the
// second byte of a double-byte character is never taken for a backslash or
// a quote. Every walk over the address uses this one rule.
#pragma once

#include <cstdint>

// The number of bytes, 1 or 2, of the character that begins at `at` among
// the `length` bytes at `bytes`: a byte of 0x80 or above takes the byte
// after it along, when there is one.
inline std::int32_t characterLength(const unsigned char* bytes, std::int32_t length,
                                    std::int32_t at) {
  return bytes[at] >= 0x80 && at + 1 < length ? 2 : 1;
}
