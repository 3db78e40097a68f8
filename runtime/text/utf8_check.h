// Whether bytes of unknown origin are UTF-8 text: a text saved as UTF-8
// without a byte-order mark is told from one in the ANSI code page by its
// form, which a GBK text beyond ASCII almost never has.
#pragma once

#include <cstddef>

// True when the `size` bytes at `bytes` are well-formed UTF-8 (no overlong
// form, no surrogate, nothing above U+10FFFF, no character cut short at the
// end) and hold at least one byte above 127.
bool isUtf8BeyondAscii(const unsigned char* bytes, std::size_t size);
