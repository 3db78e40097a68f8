// See disposition_name.h. The header is read once into its parameters,
// the quoted ones unescaped into a buffer of their own; then the name.
#include "lookup/disposition_name.h"

#include <cstdint>

namespace {

// The first `count` bytes of `text`, or all of it (npos included).
std::string_view head(std::string_view text, std::size_t count) {
  return std::string_view(text.data(), count < text.size() ? count : text.size());
}

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalNoCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (folded(text[i]) != lower[i]) return false;
  }
  return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

void skipBlanks(std::string_view& text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
}

std::string_view trimmed(std::string_view text) {
  skipBlanks(text);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A parameter's value: a quoted string unescaped into `out`, or a token up
// to the next ';'. False when a quoted string never ends or is followed by
// anything but blanks before the next ';'.
bool takeValue(std::string_view& text, NameBytes& out) {
  out.length = 0;
  if (text.empty() || text.front() != '"') {
    const std::size_t end = text.find(';');
    const std::string_view token = trimmed(head(text, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    for (const char byte : token) {
      if (byte == '"' || !out.add(byte)) return false;
    }
    return true;
  }
  std::size_t at = 1;
  for (;; ++at) {
    if (at == text.size()) return false;
    if (text[at] == '"') break;
    if (text[at] == '\\' && at + 1 < text.size() && (text[at + 1] == '"' || text[at + 1] == '\\')) {
      ++at;
    }
    if (!out.add(text[at])) return false;
  }
  text.remove_prefix(at + 1);
  skipBlanks(text);
  return text.empty() || text.front() == ';';
}

// RFC 8187's charset'language'value, percent-decoded into units.
bool extendedValue(std::string_view value, NameUnits& out) {
  const std::size_t charsetEnd = value.find('\'');
  if (charsetEnd == std::string_view::npos) return false;
  const std::size_t languageEnd = value.find('\'', charsetEnd + 1);
  if (languageEnd == std::string_view::npos) return false;
  const std::string_view charset = head(value, charsetEnd);
  const bool utf8 = equalNoCase(charset, "utf-8");
  if (!utf8 && !equalNoCase(charset, "iso-8859-1")) return false;
  NameBytes decoded;
  value.remove_prefix(languageEnd + 1);
  if (!appendPercentDecoded(value, decoded)) return false;
  out.length = 0;
  if (utf8) return isAsciiOrUtf8(decoded.view()) && appendDecodedAs(decoded.view(), nullptr, out);
  for (const char byte : decoded.view()) appendUnit(static_cast<unsigned char>(byte), out);
  return true;
}

// Only the name after the last '/' or '\' is kept.
bool lastComponent(NameUnits& out) {
  std::int32_t start = 0;
  for (std::int32_t at = 0; at < out.length; ++at) {
    if (out.units[at] == u'/' || out.units[at] == u'\\') start = at + 1;
  }
  for (std::int32_t at = start; at < out.length; ++at) out.units[at - start] = out.units[at];
  out.length -= start;
  return out.length > 0;
}

}  // namespace

bool dispositionNameUnits(std::string_view value, AnsiDecoder ansi, NameUnits& out) {
  const std::size_t typeEnd = value.find(';');
  const std::string_view type = trimmed(head(value, typeEnd));
  if (!equalNoCase(type, "attachment") && !equalNoCase(type, "inline")) return false;
  value.remove_prefix(typeEnd == std::string_view::npos ? value.size() : typeEnd);
  NameBytes plain;
  bool hasPlain = false;
  bool hasExtended = false;
  NameBytes parameter;
  while (!value.empty()) {
    value.remove_prefix(1);  // the ';'
    const std::size_t equals = value.find('=');
    const std::size_t next = value.find(';');
    if (trimmed(head(value, next)).empty()) {
      value.remove_prefix(next == std::string_view::npos ? value.size() : next);
      continue;  // an empty parameter, or a ';' at the end
    }
    if (equals == std::string_view::npos || equals > next) return false;
    const std::string_view name = trimmed(head(value, equals));
    value.remove_prefix(equals + 1);
    skipBlanks(value);
    if (name.empty() || !takeValue(value, parameter)) return false;
    if (equalNoCase(name, "filename*") && !hasExtended) {
      hasExtended = extendedValue(parameter.view(), out);
    } else if (equalNoCase(name, "filename") && !hasPlain) {
      hasPlain = true;
      plain = parameter;
    }
  }
  if (!hasExtended) {
    out.length = 0;
    if (!hasPlain || !appendDecoded(plain.view(), ansi, out)) return false;
  }
  return lastComponent(out);
}
