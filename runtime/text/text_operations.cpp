// The operations on Text: see text_operations.h.
//
// The searches walk character by character (character_step.h). Rather than
// stepping every byte, they find candidates quickly (memchr on the first
// byte, or a skip over pairs of bytes) and only then ask whether a candidate
// is where a character begins. That is answered from the nearest byte to its
// left that can only end or only begin a character, and no byte is looked at
// twice for it, so the walk adds no more than one pass over the text.
#include "runtime/text/text_operations.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/base/heap.h"
#include "runtime/text/character_step.h"

namespace {

// 0-based byte offsets, wide enough that no sum of two lengths overflows.
using Offset = std::int64_t;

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
    // A byte that is no lead byte ends a character wherever it stands
    // (alone, or as a second byte), so the byte after it begins one.
    if (offset == known_ || !isLeadByte(bytes_[offset - 1])) {
      known_ = offset;
      return true;
    }
    // Only a byte that is both a lead and a trail byte can be either half of
    // a pair. Left of a run of them, a byte that is no lead byte ends a
    // character, so the run begins one; a lead byte that is no trail byte
    // begins one itself. From there the run's bytes pair up, and `offset` is
    // the second byte of a pair only when it stands at an odd distance and
    // can be a trail byte.
    Offset runStart = offset;
    while (runStart > known_ && isLeadByte(bytes_[runStart - 1]) &&
           isTrailByte(bytes_[runStart - 1])) {
      --runStart;
    }
    if (runStart > known_ && isLeadByte(bytes_[runStart - 1])) --runStart;
    bool start = (offset - runStart) % 2 == 0 || !isTrailByte(bytes_[offset]);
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
    hashCaseMask_ = ignoreCase ? 0x20 : 0;
    if (length_ >= kShortestSkippingPattern) buildSkipTable();
  }

  Offset length() const { return length_; }

  // The first offset at or after `from` where a character begins and the
  // pattern matches, the walk having begun at `walkStart` (at most `from`,
  // and no match between them); -1 when there is none. Requires a pattern
  // of at least one byte.
  Offset find(const unsigned char* text, Offset textLength, Offset from, Offset walkStart) const {
    if (length_ >= kShortestSkippingPattern) {
      return findBySkipping(text, textLength, from, walkStart);
    }
    return findByFirstByte(text, textLength, from, walkStart);
  }

  bool matchesAt(const unsigned char* at) const {
    for (Offset i = 0; i < length_; ++i) {
      if (fold_[at[i]] != fold_[pattern_[i]]) return false;
    }
    return true;
  }

#if defined(__SSE2__)
  // The pattern's first byte, to compare with sixteen bytes at once.
  struct FirstByte {
    __m128i byte;     // sixteen times
    __m128i caseBit;  // sixteen times

    // Bit i set where byte i of `block` is the first byte.
    unsigned placesIn(__m128i block) const {
      return static_cast<unsigned>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(block, caseBit), byte)));
    }
  };

  // The pattern's second byte. A one-byte pattern has none: 0xFF in both
  // fields matches any byte.
  struct SecondByte {
    unsigned char byte;
    unsigned char caseBit;

    // Reads the byte after `at`, which must exist.
    bool followsAt(const unsigned char* at) const { return (at[1] | caseBit) == byte; }
  };

  FirstByte firstByte() const {
    return {_mm_set1_epi8(static_cast<char>(fold_[pattern_[0]])),
            _mm_set1_epi8(static_cast<char>(caseBitOf(pattern_[0])))};
  }

  SecondByte secondByte() const {
    if (length_ < 2) return {0xFF, 0xFF};
    return {fold_[pattern_[1]], caseBitOf(pattern_[1])};
  }
#endif

 private:
#if defined(__SSE2__)
  // 0x20 for a letter when case is ignored, else 0. ORed into a letter it
  // gives the lower case, and it turns no other byte into one, so the
  // comparisons stay exact.
  unsigned char caseBitOf(unsigned char b) const {
    const unsigned char folded = fold_[b];
    return hashCaseMask_ != 0 && folded >= 'a' && folded <= 'z' ? 0x20 : 0;
  }
#endif

  // Below this length a skip table skips too little to beat memchr.
  static constexpr Offset kShortestSkippingPattern = 4;

  // The skip works on pairs of neighbouring bytes, which are far rarer in a
  // text than single bytes, keyed by a hash of the pair. The hash ORs 0x20
  // into both bytes when case is ignored, which merges each letter with its
  // other case (and a few other bytes, costing only an extra comparison now
  // and then). Only the pattern's last kSkipKeyLength bytes (its key) are
  // hashed, so that every position in the key fits in a byte.
  static constexpr Offset kSkipKeyLength = 256;

  std::size_t pairHash(const unsigned char* second) const {
    const unsigned first = second[-1] | hashCaseMask_;
    return ((second[0] | hashCaseMask_) - (first << 3)) & 0xFFu;
  }

  // lastPairEnd_[h]: the offset within the key of the second byte of the
  // key's last pair hashing to h, or 0 when no pair does.
  void buildSkipTable() {
    const Offset keyLength = std::min(length_, kSkipKeyLength);
    const unsigned char* key = pattern_ + (length_ - keyLength);
    keyLast_ = keyLength - 1;
    std::memset(lastPairEnd_, 0, sizeof lastPairEnd_);
    for (Offset i = 1; i < keyLast_; ++i) {
      lastPairEnd_[pairHash(key + i)] = static_cast<unsigned char>(i);
    }
    // After a failed comparison, the move to the next window whose last pair
    // could hash like this one.
    const std::size_t endHash = pairHash(key + keyLast_);
    moveAfterCompare_ = keyLast_ - lastPairEnd_[endHash];
    lastPairEnd_[endHash] = static_cast<unsigned char>(keyLast_);
  }

  // `end` is the offset of the last byte of the window compared with the
  // pattern. Windows whose last pair occurs nowhere in the key, by far the
  // most, are passed by a fixed stride, so the loads of successive steps do
  // not wait for each other.
  Offset findBySkipping(const unsigned char* text, Offset textLength, Offset from,
                        Offset walkStart) const {
    CharacterStarts starts(text, walkStart);
    for (Offset end = from + length_ - 1; end < textLength;) {
      const Offset pairEnd = lastPairEnd_[pairHash(text + end)];
      if (pairEnd == 0) {
        end += keyLast_;
      } else if (pairEnd < keyLast_) {
        end += keyLast_ - pairEnd;
      } else {
        const Offset at = end - (length_ - 1);
        if (matchesAt(text + at) && starts.isStart(at)) return at;
        end += moveAfterCompare_;
      }
    }
    return -1;
  }

  // Candidates are the places of the pattern's first byte, in either case
  // when case is ignored: two memchr streams, each moving forward only.
  Offset findByFirstByte(const unsigned char* text, Offset textLength, Offset from,
                         Offset walkStart) const {
    const Offset none = textLength - length_ + 1;  // past the last place a match fits
    if (from >= none) return -1;
    auto next = [&](unsigned char byte, Offset at) -> Offset {
      if (at >= none) return none;
      const void* hit = std::memchr(text + at, byte, static_cast<std::size_t>(none - at));
      return hit == nullptr ? none : static_cast<const unsigned char*>(hit) - text;
    };
    const unsigned char anchor = fold_[pattern_[0]];
    const bool twoCases = anchorOtherCase_ != anchor;
    CharacterStarts starts(text, walkStart);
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
  unsigned char hashCaseMask_;
  unsigned char lastPairEnd_[256] = {};
  Offset keyLast_ = 0;
  Offset moveAfterCompare_ = 1;
};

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
  return copyBytes(bytesOf(text) + (start - 1), take, onFailure);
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

// replaceSubtext's walk, writing as it goes into room for the result at its
// longest along the way. A match ends where the next walk begins: the
// replacement is never searched, and matches never overlap.
class Rewrite {
 public:
  Rewrite(const Matcher& matcher, const unsigned char* source, Offset sourceLength,
          const Text& replacement, unsigned char* out)
      : matcher_(matcher),
        source_(source),
        n_(sourceLength),
        with_(bytesOf(replacement)),
        r_(replacement.length()),
        out_(out) {}

  // Writes the whole result and gives its length.
  Offset run() {
#if defined(__SSE2__)
    runChunks();
#endif
    const Offset m = matcher_.length();
    for (Offset at = matcher_.find(source_, n_, copied_, walkStart_); at >= 0;
         at = matcher_.find(source_, n_, copied_, walkStart_)) {
      std::memcpy(out_ + written_, source_ + copied_, static_cast<std::size_t>(at - copied_));
      written_ += at - copied_;
      if (r_ > 0) std::memcpy(out_ + written_, with_, static_cast<std::size_t>(r_));
      written_ += r_;
      copied_ = walkStart_ = at + m;
    }
    // What is left is fewer bytes than a match, or holds no match; a lead
    // byte at the very end is copied alone, as no second byte follows it.
    std::memcpy(out_ + written_, source_ + copied_, static_cast<std::size_t>(n_ - copied_));
    return written_ + (n_ - copied_);
  }

 private:
#if defined(__SSE2__)
  static constexpr int kChunk = 32;
  static constexpr int kVector = 16;

  static __m128i load(const unsigned char* from) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  }
  static void store(unsigned char* to, __m128i bytes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
  }
  static void copyChunk(unsigned char* to, const unsigned char* from) {
    for (int i = 0; i < kChunk; i += kVector) store(to + i, load(from + i));
  }

  // Most of the text, a chunk of 32 bytes at a time: the chunk is written
  // out whole, on the chance that no match is in it, and written again from
  // the end of each match found in it. Writes beyond the result so far stay
  // within the room, and later writes cover them. A replacement longer than
  // sixteen bytes is left to the plain walk.
  void runChunks() {
    // Locals, not members: as far as the compiler knows, any store to the
    // output could change a member, which it would then load again.
    const unsigned char* const source = source_;
    unsigned char* const out = out_;
    const Offset n = n_;
    const Offset m = matcher_.length();
    const Offset r = r_;
    if (r > kVector) return;
    const Matcher::FirstByte first = matcher_.firstByte();
    const Matcher::SecondByte second = matcher_.secondByte();
    unsigned char padded[kVector] = {};
    std::memcpy(padded, with_, static_cast<std::size_t>(r));
    const __m128i with = load(padded);
    Offset copied = copied_;
    Offset written = written_;
    Offset walkStart = walkStart_;
    CharacterStarts starts(source, walkStart);
    // Every read and write for a chunk and its matches stays below n.
    for (Offset chunk = copied; chunk + 2 * kChunk + m <= n; chunk += kChunk) {
      unsigned places = 0;
      for (int i = 0; i < kChunk; i += kVector) {
        places |= first.placesIn(load(source + chunk + i)) << i;
      }
      copyChunk(out + written, source + copied);
      for (; places != 0; places &= places - 1) {
        const Offset at = chunk + static_cast<unsigned>(__builtin_ctz(places));
        if (at < copied || !second.followsAt(source + at) ||
            (m > 2 && !matcher_.matchesAt(source + at)) || !starts.isStart(at)) {
          continue;
        }
        written += at - copied;
        store(out + written, with);
        written += r;
        copied = walkStart = at + m;
        starts = CharacterStarts(source, walkStart);
        copyChunk(out + written, source + copied);
      }
      if (copied < chunk + kChunk) {
        written += chunk + kChunk - copied;
        copied = chunk + kChunk;
      }
    }
    copied_ = copied;
    written_ = written;
    walkStart_ = walkStart;
  }
#endif

  const Matcher& matcher_;
  const unsigned char* source_;
  Offset n_;
  const unsigned char* with_;
  Offset r_;
  unsigned char* out_;
  Offset copied_ = 0;     // source bytes before this are in the output
  Offset written_ = 0;    // output bytes so far
  Offset walkStart_ = 0;  // where the walk last began: 0, or a match's end
};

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
  const Offset at = matcher.find(bytesOf(text), n, start - 1, start - 1);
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
  Rewrite rewrite(matcher, source, n, replacement,
                  reinterpret_cast<unsigned char*>(result.writableBytes()));
  const Offset length = rewrite.run();
  result.shortenTo(static_cast<std::int32_t>(length));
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
