// See title_name.h.
#include "lookup/title_name.h"

#include <cstdint>

#include "lookup/json_string.h"
#include "runtime/text/character_step.h"

namespace {

// The unit of the "\uXXXX" at `at`, or -1 when it is none.
std::int32_t escapedUnit(std::string_view raw, std::size_t at) {
  return codeUnitAt(reinterpret_cast<const unsigned char*>(raw.data()),
                    static_cast<std::int32_t>(raw.size()), static_cast<std::int32_t>(at));
}

// UTF-16 keeps D800–DBFF for the first unit of a surrogate pair and DC00–DFFF for the second, and
// neither range stands for a character on its own.
bool isHighSurrogate(std::int32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(std::int32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The escape at `at` appended; the bytes it takes.
std::size_t appendEscape(std::string_view raw, std::size_t at, NameUnits& out, bool& fits) {
  const std::int32_t unit = escapedUnit(raw, at);
  if (unit >= 0) {
    const std::int32_t low = escapedUnit(raw, at + 6);
    if (isHighSurrogate(unit) && isLowSurrogate(low)) {
      fits = appendUnit(static_cast<char16_t>(unit), out) &&
             appendUnit(static_cast<char16_t>(low), out);
      return 12;
    }
    // A high unit without a low one after it, or a low unit alone, becomes '_', so `out` never
    // holds half a pair; only this escape's 6 bytes are consumed.
    const bool lone = isHighSurrogate(unit) || isLowSurrogate(unit);
    fits = appendUnit(lone ? u'_' : static_cast<char16_t>(unit), out);
    return 6;
  }
  // The two tables pair up by index: 'n' sits at index 5 of kEscaped, and kMeant[5] is '\n'.
  constexpr std::string_view kEscaped = "\"\\/bfnrt";
  constexpr char16_t kMeant[] = u"\"\\/\b\f\n\r\t";
  const std::size_t which =
      at + 1 < raw.size() ? kEscaped.find(raw[at + 1]) : std::string_view::npos;
  // A backslash at the very end, or one before a character outside the table, is kept alone with 1
  // byte consumed; the next byte starts the following run, so "\x" comes out as '\' then 'x'.
  if (which == std::string_view::npos) {
    fits = appendUnit(u'\\', out);
    return 1;
  }
  fits = appendUnit(kMeant[which], out);
  return 2;
}

}  // namespace

bool titleNameUnits(std::string_view raw, AnsiDecoder ansi, NameUnits& out) {
  out.length = 0;
  // A null decoder means the bytes are read as UTF-8.
  const AnsiDecoder decoder = isAsciiOrUtf8(raw) ? nullptr : ansi;
  const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
  const auto length = static_cast<std::int32_t>(raw.size());
  std::size_t run = 0;
  for (std::size_t at = 0; at < raw.size();) {
    if (raw[at] != '\\') {
      // Through the ANSI decoder a double-byte character is stepped over whole, so a second byte
      // equal to '\\' is not taken for an escape. UTF-8 has no such byte inside a character, so a
      // step of one byte is enough there.
      at += decoder == nullptr ? 1 : characterLength(bytes, length, static_cast<std::int32_t>(at));
      continue;
    }
    // The plain bytes since the last escape go out in one call before the escape itself, which
    // keeps the order. The escape is appended only if they fit, and appendEscape then reports its
    // own fit through `fits`.
    bool fits = appendDecodedAs(std::string_view(raw.data() + run, at - run), decoder, out);
    if (fits) at += appendEscape(raw, at, out, fits);
    if (!fits) return false;
    run = at;
  }
  // The run after the last escape, or the whole of `raw` when it holds no backslash.
  return appendDecodedAs(std::string_view(raw.data() + run, raw.size() - run), decoder, out);
}
