// The search's pieces, shared by findText and replaceSubtext: where
// characters begin (character_step.h), and a search text prepared once for
// any number of searches. Rather than stepping every byte, a search finds
// candidates quickly (memchr on the first byte, or a skip over pairs of
// bytes) and only then asks whether a candidate is where a character begins.
// That is answered from the nearest byte to its left that can only end or
// only begin a character, and no byte is looked at twice for it, so the walk
// adds no more than one pass over the text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "runtime/base/text.h"
#include "runtime/text/character_step.h"

// 0-based byte offsets, wide enough that no sum of two lengths overflows.
using Offset = std::int64_t;

inline const unsigned char* unsignedBytes(const Text& text) {
  return reinterpret_cast<const unsigned char*>(text.bytes());
}

// The first offset at or after `offset` where a character begins, for a
// walk that began at `known`, a character start at or before `offset`.
inline Offset firstCharacterStart(const unsigned char* bytes, Offset known, Offset offset) {
  // A byte that is no lead byte ends a character wherever it stands (alone,
  // or as a second byte), so the byte after it begins one.
  if (offset == known || !isLeadByte(bytes[offset - 1])) return offset;
  // Only a byte that is both a lead and a trail byte can be either half of a
  // pair. Left of a run of them, a byte that is no lead byte ends a
  // character, so the run begins one; a lead byte that is no trail byte
  // begins one itself. From there the run's bytes pair up, and `offset` is
  // the second byte of a pair only when it stands at an odd distance and can
  // be a trail byte; then the byte after it begins a character.
  Offset runStart = offset;
  while (runStart > known && isLeadByte(bytes[runStart - 1]) && isTrailByte(bytes[runStart - 1])) {
    --runStart;
  }
  if (runStart > known && isLeadByte(bytes[runStart - 1])) --runStart;
  const bool start = (offset - runStart) % 2 == 0 || !isTrailByte(bytes[offset]);
  return start ? offset : offset + 1;
}

// Answers "does a character begin here?" for a walk that began at a known
// character start. The offsets asked about must not decrease, which lets
// each byte be looked at only once over all the questions.
class CharacterStarts {
 public:
  CharacterStarts(const unsigned char* bytes, Offset walkStart)
      : bytes_(bytes), known_(walkStart) {}

  bool isStart(Offset offset) {
    known_ = firstCharacterStart(bytes_, known_, offset);
    return known_ == offset;
  }

 private:
  const unsigned char* bytes_;
  Offset known_;
};

// A search text prepared once for any number of searches in one operation.
class Matcher {
 public:
  Matcher(const Text& pattern, bool ignoreCase)
      : pattern_(unsignedBytes(pattern)), length_(pattern.length()) {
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

 private:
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
