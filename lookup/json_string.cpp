// See json_string.h. The walk runs twice over the same code: once to count
// the result's bytes, once to write them into a text of exactly that size.
#include "lookup/json_string.h"

#include <cstdint>
#include <limits>

#include "runtime/text/character_step.h"
#include "runtime/text/percent_escape.h"

namespace {

constexpr std::int32_t kNoUnit = -1;

// The control bytes that the short escapes stand for.
struct ShortEscape {
  unsigned char letter;
  unsigned char byte;
};
constexpr ShortEscape kShortEscapes[] = {
    {'b', 0x08}, {'f', 0x0C}, {'n', 0x0A}, {'r', 0x0D}, {'t', 0x09},
};

bool isHighSurrogate(std::int32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(std::int32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

class ByteCount {
 public:
  void put(unsigned char) { ++total_; }
  void put(const unsigned char*, std::int32_t count) { total_ += count; }
  std::int64_t total() const { return total_; }

 private:
  std::int64_t total_ = 0;  // up to half as long again as the input: past 32 bits
};

class ByteWriter {
 public:
  explicit ByteWriter(char* out) : out_(out) {}
  void put(unsigned char byte) { *out_++ = static_cast<char>(byte); }
  void put(const unsigned char* bytes, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) put(bytes[i]);
  }

 private:
  char* out_;
};

template <typename Out>
void putPercentEscaped(unsigned char byte, Out& out) {
  for (char c : percentEscapeOf(byte).text) out.put(static_cast<unsigned char>(c));
}

template <typename Out>
void putCodePoint(std::int32_t codePoint, Out& out) {
  if (codePoint >= 0x20 && codePoint <= 0x7E) {
    out.put(static_cast<unsigned char>(codePoint));
    return;
  }
  unsigned char utf8[4];
  std::int32_t count = 0;
  if (codePoint < 0x80) {
    utf8[count++] = static_cast<unsigned char>(codePoint);
  } else if (codePoint < 0x800) {
    utf8[count++] = static_cast<unsigned char>(0xC0 | (codePoint >> 6));
    utf8[count++] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    utf8[count++] = static_cast<unsigned char>(0xE0 | (codePoint >> 12));
    utf8[count++] = static_cast<unsigned char>(0x80 | ((codePoint >> 6) & 0x3F));
    utf8[count++] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
  } else {
    utf8[count++] = static_cast<unsigned char>(0xF0 | (codePoint >> 18));
    utf8[count++] = static_cast<unsigned char>(0x80 | ((codePoint >> 12) & 0x3F));
    utf8[count++] = static_cast<unsigned char>(0x80 | ((codePoint >> 6) & 0x3F));
    utf8[count++] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
  }
  for (std::int32_t i = 0; i < count; ++i) putPercentEscaped(utf8[i], out);
}

// Decodes the escape whose backslash is at `at` and gives the number of
// bytes it took, or 0 when it is no escape that is decoded.
template <typename Out>
std::int32_t decodeEscape(const unsigned char* bytes, std::int32_t length, std::int32_t at,
                          Out& out) {
  if (at + 1 >= length) return 0;
  const unsigned char escaped = bytes[at + 1];
  if (escaped == '/' || escaped == '\\' || escaped == '"') {
    out.put(escaped);
    return 2;
  }
  for (const ShortEscape& shortEscape : kShortEscapes) {
    if (escaped != shortEscape.letter) continue;
    putPercentEscaped(shortEscape.byte, out);
    return 2;
  }
  const std::int32_t unit = codeUnitAt(bytes, length, at);
  if (unit == kNoUnit || isLowSurrogate(unit)) return 0;
  if (!isHighSurrogate(unit)) {
    putCodePoint(unit, out);
    return 6;
  }
  const std::int32_t low = codeUnitAt(bytes, length, at + 6);
  if (!isLowSurrogate(low)) return 0;  // a lone half of a pair names no character
  putCodePoint(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
  return 12;
}

template <typename Out>
void decodeInto(const unsigned char* bytes, std::int32_t length, Out& out) {
  std::int32_t at = 0;
  while (at < length) {
    std::int32_t taken = bytes[at] == '\\' ? decodeEscape(bytes, length, at, out) : 0;
    if (taken == 0) {
      // Kept as it stands; a backslash keeps the character after it, so
      // that this character never starts an escape of its own.
      taken = bytes[at] == '\\' && at + 1 < length ? 1 + characterLength(bytes, length, at + 1)
                                                   : characterLength(bytes, length, at);
      out.put(bytes + at, taken);
    }
    at += taken;
  }
}

}  // namespace

Text decodeJsonEscapes(const Text& raw) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(raw.bytes());
  const std::int32_t length = raw.length();
  ByteCount count;
  decodeInto(bytes, length, count);
  // More than a text can count is treated like any allocation that fails.
  if (count.total() > std::numeric_limits<std::int32_t>::max() - 1) return Text();
  Text decoded = Text::tryWithLength(static_cast<std::int32_t>(count.total()));
  if (decoded.isAbsent()) return decoded;
  ByteWriter writer(decoded.writableBytes());
  decodeInto(bytes, length, writer);
  return decoded;
}

std::int32_t codeUnitAt(const unsigned char* bytes, std::int32_t length, std::int32_t at) {
  if (length - at < 6 || bytes[at] != '\\' || bytes[at + 1] != 'u') return kNoUnit;
  std::int32_t unit = 0;
  for (std::int32_t i = at + 2; i < at + 6; ++i) {
    const std::int32_t digit = hexDigitValue(bytes[i]);
    if (digit < 0) return kNoUnit;
    unit = unit * 16 + digit;
  }
  return unit;
}
