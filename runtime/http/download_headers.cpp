// See download_headers.h.
#include "runtime/http/download_headers.h"

#include "runtime/http/retry_after.h"

namespace {

// Seconds that a Date must lie after a Last-Modified for isStrongLastModified to trust it.
constexpr std::int64_t kStrongDateMargin = 60;

// Folds ASCII letters only; startsWithNoCase folds just `text`, so its `lower` argument must
// already be lower case.
char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithNoCase(std::string_view text, std::string_view lower) {
  if (text.size() < lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    if (folded(text[i]) != lower[i]) return false;
  }
  return true;
}

void skipBlanks(std::string_view& text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
}

// Takes the count at the start of `text` and the digits after it.
bool takeCount(std::string_view& text, std::uint64_t& count) {
  skipBlanks(text);
  // parseCount works on its own copy, so `text` still holds the digits and the loop below steps
  // past them.
  if (!parseCount(text, count)) return false;
  while (!text.empty() && text.front() >= '0' && text.front() <= '9') text.remove_prefix(1);
  skipBlanks(text);
  return true;
}

bool take(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

bool parseCount(std::string_view value, std::uint64_t& count) {
  skipBlanks(value);
  if (value.empty() || value.front() < '0' || value.front() > '9') return false;
  count = 0;
  for (; !value.empty() && value.front() >= '0' && value.front() <= '9'; value.remove_prefix(1)) {
    // Stops before count * 10 + 9 could pass the 64-bit limit, so an overflowing count is refused
    // rather than wrapped.
    if (count > (~0ull - 9) / 10) return false;
    count = count * 10 + static_cast<unsigned>(value.front() - '0');
  }
  return true;
}

bool parseContentRange(std::string_view value, ContentRange& range) {
  skipBlanks(value);
  if (!startsWithNoCase(value, "bytes ")) return false;
  // Six is the length of "bytes ".
  value.remove_prefix(6);
  ContentRange read;
  // An unknown length "*" has no digit, so takeCount fails on it; any text left after the complete
  // length also fails.
  if (!takeCount(value, read.first) || !take(value, '-') || !takeCount(value, read.last) ||
      !take(value, '/') || !takeCount(value, read.complete) || !value.empty()) {
    return false;
  }
  if (read.first > read.last || read.last >= read.complete) return false;
  range = read;
  return true;
}

bool isStrongEtag(std::string_view etag) {
  skipBlanks(etag);
  // A weak tag such as W/"x" begins with W, not a quote, so it fails.
  return etag.size() >= 2 && etag.front() == '"' && etag.back() == '"';
}

bool isStrongLastModified(std::string_view lastModified, std::string_view date) {
  const std::int64_t modified = httpDateSeconds(lastModified);
  const std::int64_t answered = httpDateSeconds(date);
  // A negative result from either date counts as not strong. Modified at 1000 and answered at 1059
  // gives 59, which is under 60 and so not strong.
  return modified >= 0 && answered >= 0 && answered - modified >= kStrongDateMargin;
}

bool takesByteRanges(std::string_view acceptRanges) {
  for (std::size_t at = 0; at < acceptRanges.size();) {
    std::size_t end = acceptRanges.find(',', at);
    if (end == std::string_view::npos) end = acceptRanges.size();
    std::string_view token = acceptRanges.substr(at, end - at);
    skipBlanks(token);
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t')) token.remove_suffix(1);
    // The exact size rejects longer tokens such as "bytesx". For "none, Bytes", the trimmed second
    // token matches.
    if (token.size() == 5 && startsWithNoCase(token, "bytes")) return true;
    at = end + 1;
  }
  return false;
}
