// The operations on Text: see text_operations.h. The searches, and
// replaceSubtext's walk, go as text_search.h describes.
#include "runtime/text/text_operations.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <utility>

#include "runtime/base/heap.h"
#include "runtime/text/text_search.h"

namespace {

constexpr Offset kLongestText = std::numeric_limits<std::int32_t>::max() - 1;

// What an operation does when the memory for its result cannot be had.
enum class OutOfMemory {
  Report,      // the fatal report, as the operations are defined
  GiveAbsent,  // the absent text, for the try-variants
};

// An owned text of `length` bytes to fill; a length beyond what a Text can
// count is treated like any other allocation that cannot be served.
Text newText(Offset length, OutOfMemory onFailure = OutOfMemory::Report) {
  Text text =
      length > kLongestText ? Text() : Text::tryWithLength(static_cast<std::int32_t>(length));
  if (length > 0 && text.isAbsent() && onFailure == OutOfMemory::Report) {
    reportOutOfMemory(static_cast<std::size_t>(length) + 1);
  }
  return text;
}

Text copyBytes(const unsigned char* bytes, Offset length,
               OutOfMemory onFailure = OutOfMemory::Report) {
  Text copy = newText(length, onFailure);
  if (!copy.isAbsent()) std::memcpy(copy.writableBytes(), bytes, static_cast<std::size_t>(length));
  return copy;
}

Text piece(const Text& text, std::int32_t start, std::int32_t length, OutOfMemory onFailure) {
  const Offset n = text.length();
  if (start < 1 || start > n || length <= 0) return Text();
  const Offset take = std::min<Offset>(length, n - start + 1);
  return copyBytes(unsignedBytes(text) + (start - 1), take, onFailure);
}

// The parts one after the other, in one block obtained before any byte is
// copied.
Text joinParts(std::initializer_list<const Text*> parts,
               OutOfMemory onFailure = OutOfMemory::Report) {
  Offset total = 0;
  for (const Text* part : parts) total += part->length();
  Text joined = newText(total, onFailure);
  if (joined.isAbsent()) return joined;
  char* out = joined.writableBytes();
  for (const Text* part : parts) {
    if (part->length() == 0) continue;
    std::memcpy(out, part->bytes(), static_cast<std::size_t>(part->length()));
    out += part->length();
  }
  return joined;
}

}  // namespace

std::int32_t textLength(const Text& text) { return text.length(); }

Text midText(const Text& text, std::int32_t start, std::int32_t length) {
  return piece(text, start, length, OutOfMemory::Report);
}

Text tryMidText(const Text& text, std::int32_t start, std::int32_t length) {
  return piece(text, start, length, OutOfMemory::GiveAbsent);
}

std::int32_t findText(const Text& text, const Text& searchText, std::int32_t start,
                      bool ignoreCase) {
  const Offset n = text.length();
  if (start < 1) start = 1;
  if (start > n) return -1;
  // Found at once, and reported at 1 whatever the start.
  if (searchText.length() == 0) return 1;
  const Matcher matcher(searchText, ignoreCase);
  const Offset at = matcher.find(unsignedBytes(text), n, start - 1, start - 1);
  return at < 0 ? -1 : static_cast<std::int32_t>(at + 1);
}

std::int32_t findText(const Text& text, const Text& searchText, bool ignoreCase) {
  return findText(text, searchText, 1, ignoreCase);
}

Text replaceSubtext(const Text& text, const Text& searchText, const Text& replacement,
                    bool matchCase) {
  const unsigned char* source = unsignedBytes(text);
  const Offset n = text.length();
  if (n == 0 || searchText.length() == 0) return copyBytes(source, n);

  const Matcher matcher(searchText, !matchCase);
  const Offset m = matcher.length();
  const Offset r = replacement.length();
  // Room for the result at its longest along the walk: the text itself when
  // no replacement is longer than a match, else the counted final length.
  Offset room = n;
  if (r > m) {
    Offset matches = 0;
    for (Offset at = matcher.find(source, n, 0, 0); at >= 0;
         at = matcher.find(source, n, at + m, at + m)) {
      ++matches;
    }
    room += matches * (r - m);
  }
  Text result = newText(room);
  char* out = result.writableBytes();
  Offset copied = 0;
  Offset written = 0;
  // The walk begins again where each match ends.
  for (Offset at = matcher.find(source, n, 0, 0); at >= 0;
       at = matcher.find(source, n, copied, copied)) {
    std::memcpy(out + written, source + copied, static_cast<std::size_t>(at - copied));
    written += at - copied;
    if (r > 0) std::memcpy(out + written, replacement.bytes(), static_cast<std::size_t>(r));
    written += r;
    copied = at + m;
  }
  // What is left holds no match; a lead byte at the very end is copied
  // alone, as no second byte follows it.
  std::memcpy(out + written, source + copied, static_cast<std::size_t>(n - copied));
  result.shortenTo(static_cast<std::int32_t>(written + (n - copied)));
  return result;
}

Text bytesToText(const ByteSet& bytes) {
  return Text::copyOf(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Text bytesToText(ByteSet&& bytes) noexcept { return Text::takeOver(std::move(bytes)); }

Text concatText(const Text& first) { return joinParts({&first}); }

Text concatText(const Text& first, const Text& second) { return joinParts({&first, &second}); }

Text concatText(const Text& first, const Text& second, const Text& third) {
  return joinParts({&first, &second, &third});
}

Text tryConcatText(const Text& first, const Text& second, const Text& third) {
  return joinParts({&first, &second, &third}, OutOfMemory::GiveAbsent);
}
