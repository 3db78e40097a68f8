// See json_source.h. The names are found by the text search, prepared once
// and skipping most of the answer; only each name's neighbours are looked at.
#include "lookup/json_source.h"

#include "runtime/text/character_step.h"
#include "runtime/text/text_search.h"

namespace {

constexpr char kName[] = "\"source\"";
constexpr Offset kNameLength = sizeof kName - 1;

bool isBlank(unsigned char byte) {
  return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

Offset skipBlanks(const unsigned char* bytes, Offset length, Offset at) {
  while (at < length && isBlank(bytes[at])) ++at;
  return at;
}

// The string whose opening quote is at `quote`, up to its closing quote.
std::optional<std::string_view> stringAt(const Text& answer, Offset quote) {
  const std::int32_t from = static_cast<std::int32_t>(quote) + 1;
  const std::int32_t end = stringEndIn(unsignedBytes(answer), answer.length(), from);
  if (end < 0) return std::nullopt;
  return std::string_view(answer.bytes() + from, static_cast<std::size_t>(end - from));
}

}  // namespace

std::int32_t stringEndIn(const unsigned char* bytes, std::int32_t length, std::int32_t from) {
  std::int32_t at = from;
  while (at < length) {
    if (bytes[at] == '"') return at;
    if (bytes[at] == '\\' && at + 1 < length) {
      at += 1 + characterLength(bytes, length, at + 1);  // the backslash and what it escapes
    } else {
      at += characterLength(bytes, length, at);
    }
  }
  return -1;
}

std::optional<std::string_view> findJsonSource(const Text& answer) {
  const unsigned char* bytes = unsignedBytes(answer);
  const Offset length = answer.length();
  const Text name(kName);
  const Matcher names(name, true);
  Offset firstValue = -1;
  // A quote is never the second byte of a character, so every name found
  // starts one, and so does the name's first letter, where the next search
  // begins.
  for (Offset at = names.find(bytes, length, 0, 0); at >= 0;
       at = names.find(bytes, length, at + 1, at + 1)) {
    const Offset colon = skipBlanks(bytes, length, at + kNameLength);
    if (colon == length || bytes[colon] != ':') continue;
    const Offset value = skipBlanks(bytes, length, colon + 1);
    if (value == length || bytes[value] != '"') continue;
    Offset opener = at - 1;
    while (opener >= 0 && isBlank(bytes[opener])) --opener;
    if (opener < 0) continue;
    if (bytes[opener] == ',' && opener == at - 1 && value == at + kNameLength + 1) {
      return stringAt(answer, value);
    }
    // A "{" can be the second byte of a double-byte character.
    const bool opens = bytes[opener] == ',' ||
                       (bytes[opener] == '{' && firstCharacterStart(bytes, 0, opener) == opener);
    if (opens && firstValue == -1) firstValue = value;
  }
  if (firstValue == -1) return std::nullopt;
  return stringAt(answer, firstValue);
}
