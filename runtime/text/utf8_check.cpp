// See utf8_check.h. The ranges are those of the well-formed byte sequences
// of the Unicode standard: the second byte's range depends on the first.
#include "runtime/text/utf8_check.h"

bool isUtf8BeyondAscii(const unsigned char* bytes, std::size_t size) {
  bool beyondAscii = false;
  for (std::size_t at = 0; at < size;) {
    const unsigned char lead = bytes[at++];
    if (lead < 0x80) continue;
    beyondAscii = true;
    std::size_t trail = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      trail = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      trail = 2;
      if (lead == 0xE0) low = 0xA0;   // no overlong form
      if (lead == 0xED) high = 0x9F;  // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      trail = 3;
      if (lead == 0xF0) low = 0x90;   // no overlong form
      if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
      return false;
    }
    if (size - at < trail) return false;
    for (; trail > 0; --trail, ++at, low = 0x80, high = 0xBF) {
      if (bytes[at] < low || bytes[at] > high) return false;
    }
  }
  return beyondAscii;
}
