// Differential fuzz target: findText, replaceSubtext and extractBetween
// against a plain model that follows their rules step by step, one byte
// at a time, with no shortcuts. Any difference aborts with both answers.
//
// Input: one byte of flags, two bytes of a signed start position, then up to
// three texts separated by NUL bytes (a text ends at its first NUL anyway):
// the text searched, the search text (or left marker) and the replacement
// (or right marker). Texts are heap copies owned by this function.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lookup/extract_between.h"
#include "runtime/text/text_operations.h"

namespace {

bool isLead(unsigned char byte) { return byte >= 0x80; }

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
    if (isLead(static_cast<unsigned char>(text[static_cast<std::size_t>(p - 1)]))) {
      if (p == n) return -1;
      p += 2;
    } else {
      p += 1;
    }
  }
  return -1;
}

// A lead byte with no byte after it is appended alone.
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
      std::size_t step = isLead(static_cast<unsigned char>(text[p])) ? 2 : 1;
      if (p + step > text.size()) step = text.size() - p;
      result.append(text, p, step);
      p += step;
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

  Text replaced = replaceSubtext(textValue, searchValue, otherValue, secondFlag);
  std::string expectedReplaced = modelReplace(text, search, other, secondFlag);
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
  return 0;
}
