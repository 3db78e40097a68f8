// A byte written as "%XX", with upper-case hex digits, the way URLs escape
// it: for the address put on the clipboard and for the request sent.
#pragma once

struct PercentEscape {
  char text[3];
};

constexpr PercentEscape percentEscapeOf(unsigned char byte) {
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  return {{'%', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]}};
}
