// See disposition_name.h. The header is read part by part, the type first:
// each part a name and, after '=', a value, quoted ones unescaped into a
// buffer of their own; then the name.
#include "lookup/disposition_name.h"

#include <cstdint>

namespace {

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

// Takes what comes before the first of `ends` (or all of `text`), without
// the blanks around it; the end stays in `text`.
std::string_view takeUpTo(std::string_view& text, const char* ends) {
  skipBlanks(text);
  std::size_t end = text.find_first_of(ends);
  if (end == std::string_view::npos) end = text.size();
  std::string_view taken(text.data(), end);
  text.remove_prefix(end);
  while (!taken.empty() && isBlank(taken.back())) taken.remove_suffix(1);
  return taken;
}

// Takes one part of the header, up to its ';' or the end: its `name`, and
// after an '=' its value, a token or a quoted string in which a backslash
// escapes '"' and itself, into `value`. False when it is not well-formed.
bool takePart(std::string_view& header, std::string_view& name, NameBytes& value) {
  value.length = 0;
  name = takeUpTo(header, "=;");
  if (header.empty() || header.front() == ';') return true;
  header.remove_prefix(1);
  skipBlanks(header);
  if (header.empty() || header.front() != '"') {
    for (const char byte : takeUpTo(header, ";")) {
      if (byte == '"' || !value.add(byte)) return false;
    }
    return !name.empty();
  }
  std::size_t at = 1;
  for (; at < header.size() && header[at] != '"'; ++at) {
    if (header[at] == '\\' && at + 1 < header.size() &&
        (header[at + 1] == '"' || header[at + 1] == '\\')) {
      ++at;
    }
    if (!value.add(header[at])) return false;
  }
  if (at == header.size()) return false;
  header.remove_prefix(at + 1);
  skipBlanks(header);
  return !name.empty() && (header.empty() || header.front() == ';');
}

// RFC 8187's charset'language'value, percent-decoded into units.
bool extendedValue(std::string_view value, NameUnits& out) {
  const std::string_view charset = takeUpTo(value, "'");
  const bool utf8 = equalNoCase(charset, "utf-8");
  if (value.empty() || (!utf8 && !equalNoCase(charset, "iso-8859-1"))) return false;
  value.remove_prefix(1);
  takeUpTo(value, "'");
  if (value.empty()) return false;
  value.remove_prefix(1);
  NameBytes decoded;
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
  NameBytes part;
  NameBytes plain;
  bool hasPlain = false;
  bool hasExtended = false;
  for (bool type = true;; type = false) {
    std::string_view name;
    if (!takePart(value, name, part)) return false;
    if (type) {
      if (!equalNoCase(name, "attachment") && !equalNoCase(name, "inline")) return false;
    } else if (!hasExtended && equalNoCase(name, "filename*")) {
      hasExtended = extendedValue(part.view(), out);
    } else if (!hasPlain && equalNoCase(name, "filename")) {
      hasPlain = true;
      plain = part;
    }
    if (value.empty()) break;
    value.remove_prefix(1);  // the ';'
  }
  if (!hasExtended) {
    out.length = 0;
    if (!hasPlain || !appendDecoded(plain.view(), ansi, out)) return false;
  }
  return lastComponent(out);
}
