// The Content-Length parse and the read size it gives: see content_length.h.
#include "runtime/http/content_length.h"

#include <limits>

namespace {

bool isWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::int32_t parseContentLength(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isWhiteSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulated as a magnitude in 64 bits, which cannot overflow before it
  // passes the 32-bit limit and is clamped.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > kLimit) magnitude = kLimit;
  }
  if (negative) return static_cast<std::int32_t>(-magnitude);
  return static_cast<std::int32_t>(magnitude == kLimit ? kLimit - 1 : magnitude);
}

std::uint32_t readSizeForContentLength(std::string_view text) {
  std::int32_t length = parseContentLength(text);
  if (length <= 0) return kDefaultReadSize;
  // Compared before adding one, so the largest length cannot overflow.
  if (static_cast<std::uint32_t>(length) >= kLargestReadSize) return kLargestReadSize;
  return static_cast<std::uint32_t>(length) + 1;
}
