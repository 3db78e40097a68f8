// Which answers redirect and where their Location leads: see
// http_redirect.h.
#include "runtime/http/http_redirect.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t kNone = std::string_view::npos;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view withoutBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A letter, then letters, digits, "+", "-" or ".", then ":".
bool hasScheme(std::string_view reference) {
  if (reference.empty() || !isLetter(reference[0])) return false;
  for (char c : reference.substr(1)) {
    if (c == ':') return true;
    if (!isLetter(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

// Where the path of an absolute URL begins, after "scheme://" and the
// authority; kNone for a URL without "scheme://".
std::size_t pathStart(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == kNone) return kNone;
  const std::size_t end = url.find_first_of("/?#", scheme + 3);
  return end == kNone ? url.size() : end;
}

// Where the path that begins at `start` ends: at its query, its fragment or
// the URL's end.
std::size_t pathEnd(std::string_view url, std::size_t start) {
  const std::size_t end = url.find_first_of("?#", start);
  return end == kNone ? url.size() : end;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The "." and ".." segments of the `length` bytes of `path` removed in
// place, segment by segment from the left; gives the length left. What is
// written never runs ahead of what is still to be read.
std::size_t removeDotSegments(char* path, std::size_t length) {
  std::size_t in = 0;
  std::size_t out = 0;
  while (in < length) {
    const std::string_view rest(path + in, length - in);
    if (startsWith(rest, "../")) {
      in += 3;
    } else if (startsWith(rest, "./") || startsWith(rest, "/./")) {
      in += 2;
    } else if (rest == "/.") {
      path[out++] = '/';
      in = length;
    } else if (startsWith(rest, "/../") || rest == "/..") {
      // The output's last segment goes, with the "/" before it.
      while (out > 0 && path[--out] != '/') {
      }
      if (rest == "/..") path[out++] = '/';
      in += 3;
    } else if (rest == "." || rest == "..") {
      in = length;
    } else {
      // The first segment, with its leading "/", moves to the output.
      const std::size_t next = rest.find('/', 1);
      const std::size_t segment = next == kNone ? rest.size() : next;
      std::memmove(path + out, path + in, segment);
      out += segment;
      in += segment;
    }
  }
  return out;
}

}  // namespace

bool isRedirection(unsigned long status) noexcept {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

Text resolveLocation(std::string_view base, std::string_view location) noexcept {
  location = withoutBlanks(location);
  const std::size_t basePath = pathStart(base);
  if (location.empty() || basePath == kNone) return Text();
  const std::size_t basePathEnd = pathEnd(base, basePath);

  // What of the base comes before the location, and whether a "/" joins them.
  std::string_view head;
  bool slash = false;
  if (hasScheme(location)) {
    head = {};
  } else if (startsWith(location, "//")) {
    head = base.substr(0, base.find(':') + 1);
  } else if (location[0] == '/') {
    head = base.substr(0, basePath);
  } else if (location[0] == '?') {
    head = base.substr(0, basePathEnd);
  } else if (location[0] == '#') {
    head = base.substr(0, base.find('#', basePath));
  } else {
    const std::size_t lastSlash = base.substr(0, basePathEnd).rfind('/');
    const bool hasFolder = lastSlash != kNone && lastSlash >= basePath;
    head = base.substr(0, hasFolder ? lastSlash + 1 : basePath);
    slash = !hasFolder;
  }

  const std::size_t length = head.size() + (slash ? 1 : 0) + location.size();
  if (length >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return Text();
  Text url = Text::tryWithLength(static_cast<std::int32_t>(length));
  if (url.isAbsent()) return url;
  char* bytes = url.writableBytes();
  if (!head.empty()) std::memcpy(bytes, head.data(), head.size());
  if (slash) bytes[head.size()] = '/';
  std::memcpy(bytes + head.size() + (slash ? 1 : 0), location.data(), location.size());

  const std::string_view whole(bytes, length);
  const std::size_t start = pathStart(whole);
  if (start == kNone) return url;
  const std::size_t end = pathEnd(whole, start);
  const std::size_t kept = removeDotSegments(bytes + start, end - start);
  std::memmove(bytes + start + kept, bytes + end, length - end);
  url.shortenTo(static_cast<std::int32_t>(length - (end - start - kept)));
  return url;
}
