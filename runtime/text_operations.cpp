// The operations on Text (see text_operations.h). Every Text returned here is
// a new block from the heap (text.h) that the caller owns and its destructor
// releases; the arguments are only read, never kept or released.
//
// The searches walk character by character: a byte of 0x80 or above begins a
// two-byte character. Rather than stepping every byte, they look for
// candidates quickly (memchr on the first byte, or a skip table on the last)
// and only then ask whether the candidate is where a character begins; that
// question is answered from the nearest byte below 0x80 to its left, so each
// byte is looked at a bounded number of times and the search stays linear.
#include "runtime/text_operations.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "runtime/heap.h"

namespace {

// 0-based byte offsets, wide enough that no sum of two lengths overflows.
using Offset = std::int64_t;

constexpr unsigned char kFirstLeadByte = 0x80;
constexpr Offset kLongestText = std::numeric_limits<std::int32_t>::max() - 1;

const unsigned char* bytesOf(const Text& text) {
  return reinterpret_cast<const unsigned char*>(text.bytes());
}

// Answers "does a character begin here?" for a walk that began at a known
// character start. The offsets asked about must not decrease, which lets
// each byte be looked at only once over all the questions.
class CharacterStarts {
 public:
  CharacterStarts(const unsigned char* bytes, Offset walkStart)
      : bytes_(bytes), known_(walkStart) {}

  bool isStart(Offset offset) {
    // A byte below 0x80 ends a character wherever it stands (alone, or as the
    // second byte of a pair), so the byte after it begins one; from there the
    // bytes of 0x80 and above pair up.
    Offset runStart = offset;
    while (runStart > known_ && bytes_[runStart - 1] >= kFirstLeadByte) --runStart;
    bool start = (offset - runStart) % 2 == 0;
    // When `offset` is a second byte, the byte after it begins a character.
    known_ = start ? offset : offset + 1;
    return start;
  }

 private:
  const unsigned char* bytes_;
  Offset known_;
};

// A search text prepared once for any number of searches in one operation.
class Matcher {
 public:
  Matcher(const Text& pattern, bool ignoreCase)
      : pattern_(bytesOf(pattern)), length_(pattern.length()) {
    for (int b = 0; b < 256; ++b) {
      bool upper = b >= 'A' && b <= 'Z';
      fold_[b] = static_cast<unsigned char>(ignoreCase && upper ? b + ('a' - 'A') : b);
    }
    unsigned char first = fold_[pattern_[0]];
    anchorOtherCase_ = first;
    if (ignoreCase && first >= 'a' && first <= 'z') {
      anchorOtherCase_ = static_cast<unsigned char>(first - ('a' - 'A'));
    }
    if (length_ >= kShortestSkippingPattern) buildSkipTable();
  }

  Offset length() const { return length_; }

  // The first offset at or after `from` where a character begins and the
  // pattern matches, the walk having begun at `from`; -1 when there is none.
  // Requires a pattern of at least one byte.
  Offset find(const unsigned char* text, Offset textLength, Offset from) const {
    if (length_ >= kShortestSkippingPattern) return findBySkipping(text, textLength, from);
    return findByFirstByte(text, textLength, from);
  }

 private:
  // Below this length a skip table skips too little to beat memchr.
  static constexpr Offset kShortestSkippingPattern = 4;

  bool matchesAt(const unsigned char* at) const {
    for (Offset i = 0; i < length_; ++i) {
      if (fold_[at[i]] != fold_[pattern_[i]]) return false;
    }
    return true;
  }

  // Horspool's skip: how far the pattern may move given the text byte under
  // its last byte. Capped at 255, which only makes some skips shorter.
  void buildSkipTable() {
    unsigned char byFolded[256];
    unsigned char longest = static_cast<unsigned char>(std::min<Offset>(length_, 255));
    std::memset(byFolded, longest, sizeof byFolded);
    for (Offset i = 0; i + 1 < length_; ++i) {
      byFolded[fold_[pattern_[i]]] =
          static_cast<unsigned char>(std::min<Offset>(length_ - 1 - i, 255));
    }
    for (int b = 0; b < 256; ++b) skip_[b] = byFolded[fold_[b]];
  }

  Offset findBySkipping(const unsigned char* text, Offset textLength, Offset from) const {
    CharacterStarts starts(text, from);
    const unsigned char lastOfPattern = fold_[pattern_[length_ - 1]];
    for (Offset at = from; at + length_ <= textLength; at += skip_[text[at + length_ - 1]]) {
      if (fold_[text[at + length_ - 1]] == lastOfPattern && matchesAt(text + at) &&
          starts.isStart(at)) {
        return at;
      }
    }
    return -1;
  }

  // Candidates are the places of the pattern's first byte, in either case
  // when case is ignored: two memchr streams, each moving forward only.
  Offset findByFirstByte(const unsigned char* text, Offset textLength, Offset from) const {
    const Offset none = textLength - length_ + 1;  // past the last place a match fits
    if (from >= none) return -1;
    auto next = [&](unsigned char byte, Offset at) -> Offset {
      if (at >= none) return none;
      const void* hit = std::memchr(text + at, byte, static_cast<std::size_t>(none - at));
      return hit == nullptr ? none : static_cast<const unsigned char*>(hit) - text;
    };
    const unsigned char anchor = fold_[pattern_[0]];
    const bool twoCases = anchorOtherCase_ != anchor;
    CharacterStarts starts(text, from);
    Offset nextAnchor = next(anchor, from);
    Offset nextOther = twoCases ? next(anchorOtherCase_, from) : none;
    for (;;) {
      Offset at = std::min(nextAnchor, nextOther);
      if (at >= none) return -1;
      if (matchesAt(text + at) && starts.isStart(at)) return at;
      if (nextAnchor == at) nextAnchor = next(anchor, at + 1);
      if (nextOther == at) nextOther = next(anchorOtherCase_, at + 1);
    }
  }

  const unsigned char* pattern_;
  Offset length_;
  unsigned char fold_[256];
  unsigned char anchorOtherCase_;
  unsigned char skip_[256] = {};
};

// An owned text of `length` bytes to fill; a length beyond what a Text can
// count is reported like any other allocation that cannot be served.
Text newText(Offset length) {
  if (length > kLongestText) reportOutOfMemory(static_cast<std::size_t>(length) + 1);
  return Text::withLength(static_cast<std::int32_t>(length));
}

Text copyBytes(const unsigned char* bytes, Offset length) {
  Text copy = newText(length);
  if (length > 0) std::memcpy(copy.writableBytes(), bytes, static_cast<std::size_t>(length));
  return copy;
}

// The parts one after the other, in one block obtained before any byte is
// copied.
Text joinParts(std::initializer_list<const Text*> parts) {
  Offset total = 0;
  for (const Text* part : parts) total += part->length();
  Text joined = newText(total);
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
  const Offset n = text.length();
  if (start < 1 || start > n || length <= 0) return Text();
  const Offset take = std::min<Offset>(length, n - start + 1);
  return copyBytes(bytesOf(text) + (start - 1), take);
}

std::int32_t findText(const Text& text, const Text& searchText, std::int32_t start,
                      bool ignoreCase) {
  const Offset n = text.length();
  if (start < 1) start = 1;
  if (start > n) return -1;
  // Found at once, and reported at 1 whatever the start.
  if (searchText.length() == 0) return 1;
  const Matcher matcher(searchText, ignoreCase);
  const Offset at = matcher.find(bytesOf(text), n, start - 1);
  return at < 0 ? -1 : static_cast<std::int32_t>(at + 1);
}

std::int32_t findText(const Text& text, const Text& searchText, bool ignoreCase) {
  return findText(text, searchText, 1, ignoreCase);
}

Text replaceSubtext(const Text& text, const Text& searchText, const Text& replacement,
                    bool matchCase) {
  const unsigned char* source = bytesOf(text);
  const Offset n = text.length();
  if (n == 0 || searchText.length() == 0) return copyBytes(source, n);

  const Matcher matcher(searchText, !matchCase);
  const Offset m = matcher.length();

  // Counted first so that the result is allocated once, at its final size.
  Offset matches = 0;
  for (Offset at = matcher.find(source, n, 0); at >= 0; at = matcher.find(source, n, at + m)) {
    ++matches;
  }
  if (matches == 0) return copyBytes(source, n);

  const unsigned char* with = bytesOf(replacement);
  const Offset r = replacement.length();
  Text result = newText(n + matches * (r - m));
  if (result.length() == 0) return result;

  char* out = result.writableBytes();
  Offset copied = 0;
  // A match ends where the next walk begins: the replacement is never
  // searched, and matches never overlap.
  for (Offset at = matcher.find(source, n, 0); at >= 0; at = matcher.find(source, n, copied)) {
    std::memcpy(out, source + copied, static_cast<std::size_t>(at - copied));
    out += at - copied;
    if (r > 0) std::memcpy(out, with, static_cast<std::size_t>(r));
    out += r;
    copied = at + m;
  }
  // What is left is fewer bytes than a match, or holds no match; a lead byte
  // at the very end is copied alone, as no second byte follows it.
  std::memcpy(out, source + copied, static_cast<std::size_t>(n - copied));
  return result;
}

Text bytesToText(const ByteSet& bytes) {
  return Text::copyOf(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Text concatText(const Text& first) { return joinParts({&first}); }

Text concatText(const Text& first, const Text& second) { return joinParts({&first, &second}); }

Text concatText(const Text& first, const Text& second, const Text& third) {
  return joinParts({&first, &second, &third});
}
