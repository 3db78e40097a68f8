// See json_source.h. The names are found by the text search, which skips
// most of the answer; only each found name's neighbours are looked at.
#include "lookup/json_source.h"

#include <cstdint>

#include "runtime/text/character_step.h"
#include "runtime/text/text_operations.h"
#include "runtime/text/text_search.h"

namespace {

constexpr char kName[] = "\"source\"";
constexpr std::int32_t kNameLength = sizeof kName - 1;

bool isBlank(unsigned char byte) {
  return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

std::int32_t skipBlanks(const unsigned char* bytes, std::int32_t length, std::int32_t at) {
  while (at < length && isBlank(bytes[at])) ++at;
  return at;
}

// The string whose opening quote is at `quote`, up to its closing quote.
std::optional<std::string_view> stringAt(const Text& answer, std::int32_t quote) {
  const unsigned char* bytes = unsignedBytes(answer);
  const std::int32_t length = answer.length();
  std::int32_t at = quote + 1;
  while (at < length) {
    if (bytes[at] == '"') {
      return std::string_view(answer.bytes() + quote + 1, static_cast<std::size_t>(at - quote - 1));
    }
    if (bytes[at] == '\\' && at + 1 < length) {
      at += 1 + characterLength(bytes, length, at + 1);  // the backslash and what it escapes
    } else {
      at += characterLength(bytes, length, at);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> findJsonSource(const Text& answer) {
  const unsigned char* bytes = unsignedBytes(answer);
  const std::int32_t length = answer.length();
  std::int32_t firstValue = -1;
  // A quote is never the second byte of a character, so every name found
  // starts one; the next search begins on the name's first letter.
  for (std::int32_t found = findText(answer, kName, true); found != -1;
       found = findText(answer, kName, found + 1, true)) {
    const std::int32_t name = found - 1;
    const std::int32_t colon = skipBlanks(bytes, length, name + kNameLength);
    if (colon == length || bytes[colon] != ':') continue;
    const std::int32_t value = skipBlanks(bytes, length, colon + 1);
    if (value == length || bytes[value] != '"') continue;
    std::int32_t opener = name - 1;
    while (opener >= 0 && isBlank(bytes[opener])) --opener;
    if (opener < 0) continue;
    if (bytes[opener] == ',' && opener == name - 1 && value == name + kNameLength + 1) {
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
