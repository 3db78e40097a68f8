// The text between two markers, built from the text operations. The result
// is either a new owned text or the literal kExtractFailedText, which is
// borrowed and never copied; the caller treats both alike, as releasing a
// literal does nothing.
#include "lookup/extract_between.h"

#include "runtime/text/text_operations.h"

Text extractBetween(const Text& source, const Text& left, const Text& right, std::int32_t start) {
  constexpr bool kIgnoreCase = true;
  const std::int32_t leftAt = findText(source, left, start, kIgnoreCase);
  if (leftAt == -1) return Text(kExtractFailedText);
  // The right marker is looked for only after the whole left marker, so it
  // can never be matched inside it. A found marker ends inside the source,
  // so this stays within the source's 32-bit length.
  const std::int32_t afterLeft = leftAt + textLength(left);
  const std::int32_t rightAt = findText(source, right, afterLeft, kIgnoreCase);
  if (rightAt == -1) return Text(kExtractFailedText);
  const std::int32_t length = rightAt - afterLeft;
  Text between = tryMidText(source, afterLeft, length);
  // An answer of any size must not end the program: no memory, no address.
  if (length > 0 && between.isAbsent()) return Text(kExtractFailedText);
  return between;
}
