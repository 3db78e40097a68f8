// See name_units.h.
#include "lookup/name_units.h"

#include "runtime/text/percent_escape.h"
#include "runtime/text/utf8_check.h"

namespace {

// Well-formed UTF-8 as UTF-16: never more units than bytes.
std::int32_t utf8ToUtf16(const unsigned char* bytes, std::int32_t size, char16_t* out) {
  // Expects well-formed input: the lead byte alone sets how many continuation bytes follow, and
  // its payload mask is 0x3F shifted by that count (0x1F, 0x0F or 0x07). For example, F0 9F 8E B5
  // builds 0x1F3B5; minus 0x10000 gives 0xF3B5, so the units are 0xD800 + 0x3C = 0xD83C and 0xDC00
  // + 0x3B5 = 0xDFB5. Four bytes become two units.
  std::int32_t written = 0;
  for (std::int32_t at = 0; at < size;) {
    const unsigned char lead = bytes[at++];
    int trail = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t code = trail == 0 ? lead : lead & (0x3F >> trail);
    for (; trail > 0; --trail) code = (code << 6) | (bytes[at++] & 0x3F);
    if (code >= 0x10000) {
      code -= 0x10000;
      out[written++] = static_cast<char16_t>(0xD800 + (code >> 10));
      out[written++] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out[written++] = static_cast<char16_t>(code);
    }
  }
  return written;
}

}  // namespace

bool appendPercentDecoded(std::string_view text, NameBytes& out) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    int byte = static_cast<unsigned char>(text[at]);
    // The size test makes sure two characters follow the '%'. In "a%2" the '%' at position 1 has
    // only one after it, so it is added as itself. In "%zz" the digits fail and the 'z's are read
    // on the next turns. "%41" gives 4*16+1 = 65 and skips both digits.
    if (byte == '%' && text.size() - at > 2) {
      const int high = hexDigitValue(static_cast<unsigned char>(text[at + 1]));
      const int low = hexDigitValue(static_cast<unsigned char>(text[at + 2]));
      if (high >= 0 && low >= 0) {
        byte = high * 16 + low;
        at += 2;
      }
    }
    // On a full buffer the bytes already added stay in `out`.
    if (!out.add(static_cast<char>(byte))) return false;
  }
  return true;
}

// Only a byte of 0x80 or above leads to the full UTF-8 check, which then runs over the whole span
// from its start. Empty or all-ASCII text is true without it.
bool isAsciiOrUtf8(std::string_view bytes) {
  const auto* unsignedBytes = reinterpret_cast<const unsigned char*>(bytes.data());
  for (const char byte : bytes) {
    if (static_cast<unsigned char>(byte) >= 0x80) {
      return isUtf8BeyondAscii(unsignedBytes, bytes.size());
    }
  }
  return true;
}

bool appendDecoded(std::string_view bytes, AnsiDecoder ansi, NameUnits& out) {
  return appendDecodedAs(bytes, isAsciiOrUtf8(bytes) ? nullptr : ansi, out);
}

bool appendUnit(char16_t unit, NameUnits& out) {
  if (out.length == kLongestSegment) return false;
  out.units[out.length++] = unit;
  return true;
}

bool appendDecodedAs(std::string_view bytes, AnsiDecoder ansi, NameUnits& out) {
  const std::int32_t room = kLongestSegment - out.length;
  // The room is measured in bytes because UTF-8 never gives more units than bytes. The ANSI
  // decoder is bounded by `room` instead. For example, a length of 2000 leaves 48 units of room,
  // so 49 bytes fail with nothing appended.
  if (bytes.size() > static_cast<std::size_t>(room)) return false;
  char16_t* at = out.units + out.length;
  if (ansi == nullptr) {
    out.length += utf8ToUtf16(reinterpret_cast<const unsigned char*>(bytes.data()),
                              static_cast<std::int32_t>(bytes.size()), at);
  } else {
    out.length += ansi(bytes, at, room);
  }
  return true;
}
