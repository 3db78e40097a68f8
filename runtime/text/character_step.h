// The one rule for where a double-byte character begins and ends, so that
// the second byte of a GBK character is never taken for a backslash, a
// quote or the start of a match, and a byte that no GBK character can hold
// second is never swallowed (a UTF-8 answer's last byte before its quote).
// Every walk over a text, the searches and the address's, uses it.
#pragma once

#include <cstdint>

// A byte that begins a double-byte character when a trail byte follows it.
inline bool isLeadByte(unsigned char byte) { return byte >= 0x80; }

// A byte that can be the second byte of a double-byte character.
inline bool isTrailByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFE);
}

// The number of bytes, 1 or 2, of the character that begins at `at` among
// the `length` bytes at `bytes`: a lead byte takes the byte after it along
// when there is one and it is a trail byte.
inline std::int32_t characterLength(const unsigned char* bytes, std::int32_t length,
                                    std::int32_t at) {
  return isLeadByte(bytes[at]) && at + 1 < length && isTrailByte(bytes[at + 1]) ? 2 : 1;
}
