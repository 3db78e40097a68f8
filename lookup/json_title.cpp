// See json_title.h. One pass over the answer up to the source finds the
// bracket that encloses it, its object's; then that object's own members
// are read, at its depth alone.
#include "lookup/json_title.h"

#include <cstdint>

#include "lookup/json_source.h"
#include "lookup/name_units.h"
#include "runtime/text/character_step.h"

namespace {

constexpr std::string_view kTitle = "title";
// No answer of the service nests its sound deeper.
constexpr std::int32_t kDeepest = 64;

bool isBlank(unsigned char byte) {
  return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

class JsonWalk {
 public:
  explicit JsonWalk(const Text& answer)
      : bytes_(reinterpret_cast<const unsigned char*>(answer.bytes())), length_(answer.length()) {}

  // Where the string whose opening quote is at `quote` ends (its closing
  // quote), or -1.
  std::int32_t stringEnd(std::int32_t quote) const {
    std::int32_t at = quote + 1;
    while (at < length_ && bytes_[at] != '"') at += bytes_[at] == '\\' ? 2 : 1;
    if (at < length_) {
      const std::string_view content(reinterpret_cast<const char*>(bytes_) + quote + 1,
                                     static_cast<std::size_t>(at - quote - 1));
      if (isAsciiOrUtf8(content)) return at;
    }
    return stringEndIn(bytes_, length_, quote + 1);
  }

  // The bracket that encloses `place`, which a string begins, and is not
  // closed before it; -1 when the walk passes over `place`, or it lies
  // deeper than kDeepest.
  std::int32_t openerOf(std::int32_t place) const {
    std::int32_t open[kDeepest];
    std::int32_t depth = 0;
    std::int32_t at = 0;
    while (at < place) {
      const unsigned char byte = bytes_[at];
      if (byte == '"') {
        at = stringEnd(at);
        if (at < 0) return -1;
        ++at;
        continue;
      }
      if (byte == '{' || byte == '[') {
        if (depth < kDeepest) open[depth] = at;
        ++depth;
      }
      if ((byte == '}' || byte == ']') && depth > 0) --depth;
      at += characterLength(bytes_, length_, at);
    }
    return at == place && depth > 0 && depth <= kDeepest ? open[depth - 1] : -1;
  }

  std::int32_t skipBlanks(std::int32_t at) const {
    while (at < length_ && isBlank(bytes_[at])) ++at;
    return at;
  }

  // The first string member named title of the object opened at `opener`.
  std::optional<std::string_view> titleIn(std::int32_t opener) const {
    std::int32_t level = 0;
    for (std::int32_t at = opener + 1; at < length_;) {
      const unsigned char byte = bytes_[at];
      if (byte == '"') {
        const std::int32_t end = stringEnd(at);
        if (end < 0) return std::nullopt;
        const std::int32_t colon = skipBlanks(end + 1);
        if (level == 0 && colon < length_ && bytes_[colon] == ':' && isTitle(at, end)) {
          const std::int32_t value = skipBlanks(colon + 1);
          if (value < length_ && bytes_[value] == '"') {
            const std::int32_t valueEnd = stringEnd(value);
            if (valueEnd < 0) return std::nullopt;
            return std::string_view(reinterpret_cast<const char*>(bytes_) + value + 1,
                                    static_cast<std::size_t>(valueEnd - value - 1));
          }
        }
        at = end + 1;
        continue;
      }
      if (byte == '{' || byte == '[') ++level;
      if (byte == '}' || byte == ']') {
        if (level == 0) return std::nullopt;
        --level;
      }
      at += characterLength(bytes_, length_, at);
    }
    return std::nullopt;
  }

 private:
  bool isTitle(std::int32_t quote, std::int32_t end) const {
    return std::string_view(reinterpret_cast<const char*>(bytes_) + quote + 1,
                            static_cast<std::size_t>(end - quote - 1)) == kTitle;
  }

  const unsigned char* bytes_;
  std::int32_t length_;
};

}  // namespace

std::optional<std::string_view> findJsonTitle(const Text& answer, std::string_view source) {
  const char* start = answer.bytes();
  if (source.data() <= start || source.data() > start + answer.length()) return std::nullopt;
  const auto quote = static_cast<std::int32_t>(source.data() - start) - 1;
  const JsonWalk walk(answer);
  const std::int32_t opener = walk.openerOf(quote);
  if (opener < 0 || start[opener] != '{') return std::nullopt;
  return walk.titleIn(opener);
}
