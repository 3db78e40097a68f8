// The characters a saved sound's name is made from, whichever source gives
// them: the bytes of an address's segment, a header's file name or the
// answer's title, read as UTF-8 where they are well-formed UTF-8, else as
// the code page the caller names.
#pragma once

#include <cstdint>
#include <string_view>

// No source of a name is read beyond this many bytes, or units.
inline constexpr std::int32_t kLongestSegment = 2048;

// Decodes `bytes`, which are not UTF-8, in a double-byte code page: at most
// `room` units written at `out`; the count written.
using AnsiDecoder = std::int32_t (*)(std::string_view bytes, char16_t* out, std::int32_t room);

struct NameUnits {
  char16_t units[kLongestSegment];
  std::int32_t length = 0;
  std::u16string_view view() const {
    return std::u16string_view(units, static_cast<std::size_t>(length));
  }
};

// Bytes a name is read from, before they are decoded.
struct NameBytes {
  char bytes[kLongestSegment];
  std::int32_t length = 0;
  std::string_view view() const {
    return std::string_view(bytes, static_cast<std::size_t>(length));
  }
  // False when there is no room.
  bool add(char byte) {
    if (length == kLongestSegment) return false;
    bytes[length++] = byte;
    return true;
  }
};

// Appends `text` percent-decoded to `out` (a '%' without two hex digits
// after it stands for itself); false when it does not fit.
bool appendPercentDecoded(std::string_view text, NameBytes& out);

// Appends `bytes` to `out`, as UTF-8 when they are well-formed UTF-8 (a
// character above U+FFFF as a surrogate pair), else through `ansi`. False,
// with nothing appended, when they do not fit.
bool appendDecoded(std::string_view bytes, AnsiDecoder ansi, NameUnits& out);

// The same, the bytes known to be ASCII or UTF-8 (`ansi` null) or not.
bool appendDecodedAs(std::string_view bytes, AnsiDecoder ansi, NameUnits& out);

// Appends one unit; false when there is no room.
bool appendUnit(char16_t unit, NameUnits& out);

// Whether `bytes` are ASCII, or well-formed UTF-8 beyond it.
bool isAsciiOrUtf8(std::string_view bytes);
