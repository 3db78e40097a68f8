// See pasted_line.h.
#include "runtime/window/pasted_line.h"

#include <cstdint>

namespace {

bool isLineBreak(char c) { return c == '\r' || c == '\n'; }

}  // namespace

Text pastedOnOneLine(const Text& pasted) {
  const char* bytes = pasted.bytes();
  std::int32_t end = pasted.length();
  while (end > 0 && isLineBreak(bytes[end - 1])) --end;
  // Sized for the trimmed text, the most the walk can write; each CR LF pair writes one byte
  // fewer, so it is shortened afterwards. "a\r\nb\n": end 4, written 3, "a b".
  Text line = Text::tryWithLength(end);
  if (line.isAbsent()) return line;
  char* out = line.writableBytes();
  std::int32_t written = 0;
  for (std::int32_t at = 0; at < end; ++at) {
    if (bytes[at] == '\r' && at + 1 < end && bytes[at + 1] == '\n') ++at;
    out[written++] = isLineBreak(bytes[at]) ? ' ' : bytes[at];
  }
  line.shortenTo(written);
  return line;
}
