// The download address as the service meant it: the escapes of the
// answer's JSON string decoded into bytes that can go on the clipboard.
#pragma once

#include <cstdint>

#include "runtime/base/text.h"

// `raw` with its escapes decoded, walking one character at a time
// (character_step.h): "\/", "\\" and "\"" give the character escaped;
// "\uXXXX" of a printable ASCII character (0x20 to 0x7E) gives that
// character, and any other code point, a surrogate pair joined first, its
// UTF-8 bytes as upper-case %XX escapes; "\b", "\f", "\n", "\r" and "\t" give
// %08, %0C, %0A, %0D and %09. Any other backslash stays with the character
// after it, and every other byte stays as it is. A new text, obtained once
// at its final size; the absent text when that memory cannot be had (only
// the empty raw text decodes to nothing).
Text decodeJsonEscapes(const Text& raw);

// The code unit of the "\uXXXX" that begins at `at` among the `length`
// bytes at `bytes`; -1 when none begins there.
std::int32_t codeUnitAt(const unsigned char* bytes, std::int32_t length, std::int32_t at);
