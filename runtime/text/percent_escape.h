// A byte written as "%XX", with upper-case hex digits, the way URLs escape
// it: for the address put on the clipboard and for the request sent; and
// the value of a hex digit, for the escapes read.
#pragma once

struct PercentEscape {
  char text[3];
};

constexpr PercentEscape percentEscapeOf(unsigned char byte) {
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  return {{'%', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]}};
}

// The value of the hex digit `c` in either case; -1 when it is none.
constexpr int hexDigitValue(unsigned char c) {
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                : -1;
}
