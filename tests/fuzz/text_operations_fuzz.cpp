// Differential fuzz target: findText, replaceSubtext, extractBetween,
// decodeJsonEscapes, cutAtStringEnd, settleAnswer and shareAddressSoundId
// against a plain model that follows their rules step by step, one byte at
// a time, with no shortcuts. Any difference aborts with both answers.
//
// Input: one byte of flags, two bytes of a signed start position, then up to
// three texts separated by NUL bytes (a text ends at its first NUL anyway):
// the text searched (or decoded, cut, settled as an answer, or typed), the
// search text (or left marker, or web host) and the replacement (or right
// marker). Texts are heap copies owned by this function.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lookup/answer_outcome.h"
#include "lookup/extract_between.h"
#include "lookup/json_string.h"
#include "lookup/share_address.h"
#include "runtime/text/text_operations.h"

namespace {

bool isLead(unsigned char byte) { return byte >= 0x80; }

bool isTrail(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFE);
}

// 1 or 2: a lead byte takes the next byte along only when that can be a
// trail byte.
std::size_t characterSize(const std::string& text, std::size_t at) {
  const bool pair = isLead(static_cast<unsigned char>(text[at])) && at + 1 < text.size() &&
                    isTrail(static_cast<unsigned char>(text[at + 1]));
  return pair ? 2 : 1;
}

unsigned char folded(unsigned char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + 32) : byte;
}

bool sameBytes(const std::string& text, std::size_t at, const std::string& search,
               bool ignoreCase) {
  for (std::size_t i = 0; i < search.size(); ++i) {
    unsigned char a = static_cast<unsigned char>(text[at + i]);
    unsigned char b = static_cast<unsigned char>(search[i]);
    if (ignoreCase ? folded(a) != folded(b) : a != b) return false;
  }
  return true;
}

// 1-based, as the walk is described: from p, compare, else step one
// character.
long long modelFind(const std::string& text, const std::string& search, long long start,
                    bool ignoreCase) {
  const long long n = static_cast<long long>(text.size());
  const long long m = static_cast<long long>(search.size());
  if (start < 1) start = 1;
  if (start > n) return -1;
  if (m == 0) return 1;
  long long p = start;
  while (n - p + 1 >= m) {
    if (sameBytes(text, static_cast<std::size_t>(p - 1), search, ignoreCase)) return p;
    p += static_cast<long long>(characterSize(text, static_cast<std::size_t>(p - 1)));
  }
  return -1;
}

std::string modelReplace(const std::string& text, const std::string& search,
                         const std::string& replacement, bool matchCase) {
  if (text.empty() || search.empty()) return text;
  std::string result;
  std::size_t p = 0;
  while (text.size() - p >= search.size()) {
    if (sameBytes(text, p, search, !matchCase)) {
      result += replacement;
      p += search.size();
    } else {
      result.append(text, p, characterSize(text, p));
      p += characterSize(text, p);
    }
  }
  result.append(text, p, std::string::npos);
  return result;
}

// Empty optional-like: `found` false means the failure text.
struct Extracted {
  bool found;
  std::string bytes;
};

Extracted modelExtract(const std::string& source, const std::string& left, const std::string& right,
                       long long start) {
  long long leftAt = modelFind(source, left, start, true);
  if (leftAt == -1) return {false, {}};
  long long after = leftAt + static_cast<long long>(left.size());
  long long rightAt = modelFind(source, right, after, true);
  if (rightAt == -1) return {false, {}};
  long long length = rightAt - after;
  if (after > static_cast<long long>(source.size()) || length <= 0) return {true, {}};
  return {true,
          source.substr(static_cast<std::size_t>(after - 1), static_cast<std::size_t>(length))};
}

bool hexUnit(const std::string& text, std::size_t at, unsigned* unit) {
  if (at + 4 > text.size()) return false;
  *unit = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isxdigit(c)) return false;
    *unit = *unit * 16 + static_cast<unsigned>(std::isdigit(c) ? c - '0' : folded(c) - 'a' + 10);
  }
  return true;
}

std::string percentEscapedUtf8(unsigned codePoint) {
  std::string utf8;
  if (codePoint < 0x80) {
    utf8 += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    utf8 += static_cast<char>(0xC0 + codePoint / 64);
    utf8 += static_cast<char>(0x80 + codePoint % 64);
  } else if (codePoint < 0x10000) {
    utf8 += static_cast<char>(0xE0 + codePoint / 4096);
    utf8 += static_cast<char>(0x80 + codePoint / 64 % 64);
    utf8 += static_cast<char>(0x80 + codePoint % 64);
  } else {
    utf8 += static_cast<char>(0xF0 + codePoint / 262144);
    utf8 += static_cast<char>(0x80 + codePoint / 4096 % 64);
    utf8 += static_cast<char>(0x80 + codePoint / 64 % 64);
    utf8 += static_cast<char>(0x80 + codePoint % 64);
  }
  std::string escaped;
  for (unsigned char byte : utf8) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", byte);
    escaped += hex;
  }
  return escaped;
}

// A backslash with no escape that is decoded keeps the character after it.
std::string modelDecode(const std::string& raw) {
  std::string result;
  std::size_t p = 0;
  while (p < raw.size()) {
    if (raw[p] != '\\' || p + 1 == raw.size()) {
      result.append(raw, p, characterSize(raw, p));
      p += characterSize(raw, p);
      continue;
    }
    const char escaped = raw[p + 1];
    if (escaped == '/' || escaped == '\\' || escaped == '"') {
      result += escaped;
      p += 2;
      continue;
    }
    const std::string shortEscapes = "b\bf\fn\nr\rt\t";
    const std::size_t shortAt = shortEscapes.find(escaped);
    if (shortAt != std::string::npos && shortAt % 2 == 0) {
      result += percentEscapedUtf8(static_cast<unsigned char>(shortEscapes[shortAt + 1]));
      p += 2;
      continue;
    }
    unsigned unit = 0;
    unsigned low = 0;
    if (escaped == 'u' && hexUnit(raw, p + 2, &unit)) {
      if (unit >= 0xD800 && unit <= 0xDBFF && raw.compare(p + 6, 2, "\\u") == 0 &&
          hexUnit(raw, p + 8, &low) && low >= 0xDC00 && low <= 0xDFFF) {
        result += percentEscapedUtf8(0x10000 + (unit - 0xD800) * 1024 + (low - 0xDC00));
        p += 12;
        continue;
      }
      if (unit < 0xD800 || unit > 0xDFFF) {
        if (unit >= 0x20 && unit <= 0x7E) {
          result += static_cast<char>(unit);
        } else {
          result += percentEscapedUtf8(unit);
        }
        p += 6;
        continue;
      }
    }
    result.append(raw, p, 1 + characterSize(raw, p + 1));
    p += 1 + characterSize(raw, p + 1);
  }
  return result;
}

// Up to the first quote that no backslash escapes; a backslash takes the
// character after it along.
std::string modelCut(const std::string& raw) {
  std::size_t p = 0;
  while (p < raw.size() && raw[p] != '"') {
    if (raw[p] == '\\' && p + 1 < raw.size()) {
      p += 1 + characterSize(raw, p + 1);
    } else {
      p += characterSize(raw, p);
    }
  }
  return raw.substr(0, p);
}

struct Settled {
  AnswerOutcome outcome;
  std::string result;
};

bool isJsonBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isCharacterStart(const std::string& text, std::size_t at) {
  std::size_t p = 0;
  while (p < at) p += characterSize(text, p);
  return p == at;
}

// The raw string of the answer's source member: the quoted name "source" at
// a character's start, "{" (at a character's start) or "," before it and
// ":" then a quote after it, blanks allowed around each; the first written
// as ,"source":" wins outright, else the first of the others. Found only
// when its string ends.
Extracted modelSource(const std::string& answer) {
  const std::string name = "\"source\"";
  std::size_t other = std::string::npos;
  for (std::size_t p = 0; p + name.size() <= answer.size(); p += characterSize(answer, p)) {
    if (!sameBytes(answer, p, name, true)) continue;
    std::size_t colon = p + name.size();
    while (colon < answer.size() && isJsonBlank(answer[colon])) ++colon;
    if (colon == answer.size() || answer[colon] != ':') continue;
    std::size_t value = colon + 1;
    while (value < answer.size() && isJsonBlank(answer[value])) ++value;
    if (value == answer.size() || answer[value] != '"') continue;
    std::size_t opener = p;
    while (opener > 0 && isJsonBlank(answer[opener - 1])) --opener;
    if (opener == 0) continue;
    const char before = answer[opener - 1];
    if (before == ',' && opener == p && value == p + name.size() + 1) {
      other = value;
      break;
    }
    const bool opens = before == ',' || (before == '{' && isCharacterStart(answer, opener - 1));
    if (opens && other == std::string::npos) other = value;
  }
  if (other == std::string::npos) return {false, ""};
  const std::string raw = modelCut(answer.substr(other + 1));
  if (other + 1 + raw.size() == answer.size()) return {false, ""};  // no closing quote
  return {true, raw};
}

// The outcome table: the answer stays when it says the sound does not
// exist; otherwise the source member's string, decoded, unless it is empty
// or holds a byte below 0x20.
Settled modelSettle(const std::string& answer) {
  if (modelFind(answer, "Sound not exist", 1, true) != -1) {
    return {AnswerOutcome::SoundMissing, answer};
  }
  const Settled noAddress = {AnswerOutcome::NoAddress, kExtractFailedText};
  const Extracted source = modelSource(answer);
  if (!source.found) return noAddress;
  const std::string address = modelDecode(source.bytes);
  if (address.empty()) return noAddress;
  for (unsigned char byte : address) {
    if (byte < 0x20) return noAddress;
  }
  return {AnswerOutcome::Address, address};
}

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(folded(static_cast<unsigned char>(c)));
  return text;
}

// Every way of writing the address's start, tried in turn on the trimmed
// text; the first followed by "/sound/" and a digit gives the digits.
std::string modelShareSoundId(const std::string& typed, const std::string& webHost) {
  const std::size_t first = typed.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const std::string address = typed.substr(first, typed.find_last_not_of(" \t") - first + 1);
  std::string host = webHost;
  if (lowered(host).rfind("www.", 0) == 0) host.erase(0, 4);
  for (const char* scheme : {"", "http://", "https://"}) {
    for (const std::string& start : {scheme + host, scheme + ("www." + host)}) {
      if (lowered(address.substr(0, start.size())) != lowered(start)) continue;
      if (address.compare(start.size(), 7, "/sound/") != 0) continue;
      const std::size_t digitsAt = start.size() + 7;
      const std::string digits =
          address.substr(digitsAt, address.find_first_not_of("0123456789", digitsAt) - digitsAt);
      if (!digits.empty()) return digits;
    }
  }
  return "";
}

// Only what could be a host name is tried as the web host: a host never
// holds a slash, which the model's ways of writing an address rely on.
bool couldBeHost(const std::string& text) {
  for (char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':')
      return false;
  }
  return true;
}

Text textOf(const std::string& bytes) { return Text::copyOf(bytes.data(), bytes.size()); }

[[noreturn]] void differ(const char* what, const std::string& got, const std::string& expected) {
  std::fprintf(stderr, "%s differs from the model\n  got:      ", what);
  for (unsigned char c : got) std::fprintf(stderr, "%02X ", c);
  std::fprintf(stderr, "\n  expected: ");
  for (unsigned char c : expected) std::fprintf(stderr, "%02X ", c);
  std::fprintf(stderr, "\n");
  std::abort();
}

void checkPosition(const char* what, long long got, long long expected) {
  if (got != expected) differ(what, std::to_string(got), std::to_string(expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const bool firstFlag = (data[0] & 1) != 0;
  const bool secondFlag = (data[0] & 2) != 0;
  const std::int32_t start = static_cast<std::int16_t>(data[1] | (data[2] << 8));

  std::vector<std::string> pieces(3);
  std::size_t piece = 0;
  for (std::size_t i = 3; i < size && piece < pieces.size(); ++i) {
    if (data[i] == 0) {
      ++piece;
    } else {
      pieces[piece] += static_cast<char>(data[i]);
    }
  }
  const std::string& text = pieces[0];
  const std::string& search = pieces[1];
  const std::string& other = pieces[2];
  Text textValue = textOf(text);
  Text searchValue = textOf(search);
  Text otherValue = textOf(other);

  checkPosition("findText", findText(textValue, searchValue, start, firstFlag),
                modelFind(text, search, start, firstFlag));
  checkPosition("findText without start", findText(textValue, searchValue, firstFlag),
                modelFind(text, search, 1, firstFlag));

  std::string expectedReplaced = modelReplace(text, search, other, secondFlag);
  Text replaced = replaceSubtext(textValue, searchValue, otherValue, secondFlag);
  if (replaced.view() != expectedReplaced) {
    differ("replaceSubtext", std::string(replaced.view()), expectedReplaced);
  }

  Text extracted = extractBetween(textValue, searchValue, otherValue, start);
  Extracted expectedExtracted = modelExtract(text, search, other, start);
  const bool failed = extracted.bytes() == static_cast<const char*>(kExtractFailedText);
  if (failed == expectedExtracted.found ||
      (!failed && extracted.view() != expectedExtracted.bytes)) {
    differ("extractBetween", std::string(extracted.view()),
           expectedExtracted.found ? expectedExtracted.bytes : std::string("(failure text)"));
  }

  Text decoded = decodeJsonEscapes(textValue);
  std::string expectedDecoded = modelDecode(text);
  if (decoded.view() != expectedDecoded) {
    differ("decodeJsonEscapes", std::string(decoded.view()), expectedDecoded);
  }

  Text cut = cutAtStringEnd(textValue);
  std::string expectedCut = modelCut(text);
  if (cut.view() != expectedCut) differ("cutAtStringEnd", std::string(cut.view()), expectedCut);

  Text settled = textOf(text);
  const AnswerOutcome outcome = settleAnswer(settled);
  const Settled expectedSettled = modelSettle(text);
  checkPosition("settleAnswer's outcome", static_cast<long long>(outcome),
                static_cast<long long>(expectedSettled.outcome));
  if (settled.view() != expectedSettled.result) {
    differ("settleAnswer", std::string(settled.view()), expectedSettled.result);
  }

  if (couldBeHost(search)) {
    std::string soundId(shareAddressSoundId(text, search));
    std::string expectedSoundId = modelShareSoundId(text, search);
    if (soundId != expectedSoundId) differ("shareAddressSoundId", soundId, expectedSoundId);
  }
  return 0;
}
