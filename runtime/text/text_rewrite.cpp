// replaceSubtext's rewrite: see text_rewrite.h.
#include "runtime/text/text_rewrite.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "runtime/text/text_search.h"

namespace {

// Where the walk stands: source bytes before `copied` are in the output,
// which has `written` bytes so far, and the walk last began at `walkStart`
// (0, or a character start after the last match with no match since).
struct WalkPlace {
  Offset copied;
  Offset written;
  Offset walkStart;
};

#if defined(__SSE2__)
// Thirty-two bytes at a time, the walk's step, as two vectors of SSE2, which
// every x86-64 has.
struct Sse2Lanes {
  // Copies the 32 bytes at `from` to `to` and gives their places of `byte`:
  // bit i is set where byte i, ORed with `caseBit`, is `byte`.
  static unsigned copyAndFind(const unsigned char* from, unsigned char* to, unsigned char byte,
                              unsigned char caseBit) {
    const __m128i low = load(from);
    const __m128i high = load(from + 16);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), high);
    const __m128i bytes = _mm_set1_epi8(static_cast<char>(byte));
    const __m128i caseBits = _mm_set1_epi8(static_cast<char>(caseBit));
    return static_cast<unsigned>(
               _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(low, caseBits), bytes))) |
           static_cast<unsigned>(
               _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(high, caseBits), bytes)))
               << 16;
  }

  static void copy(unsigned char* to, const unsigned char* from) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), load(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), load(from + 16));
  }

  static __m128i load(const unsigned char* from) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  }
};

// The same as one vector of AVX2. Only code that runs after the machine was
// found to have AVX2 may call these. No vector crosses their signatures: the
// walk that calls them is compiled without AVX2 before it is inlined into
// code with it, and vectors passed there would change how they are passed.
struct Avx2Lanes {
  [[gnu::target("avx2")]] static unsigned copyAndFind(const unsigned char* from, unsigned char* to,
                                                      unsigned char byte, unsigned char caseBit) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), bytes);
    const __m256i folded = _mm256_or_si256(bytes, _mm256_set1_epi8(static_cast<char>(caseBit)));
    return static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(folded, _mm256_set1_epi8(static_cast<char>(byte)))));
  }

  [[gnu::target("avx2")]] static void copy(unsigned char* to, const unsigned char* from) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
  }
};

// The rare questions of the walk below, kept out of its loop, whose registers
// they would otherwise take.
[[gnu::noinline]] bool matchesOutOfLine(const Matcher& matcher, const unsigned char* at) {
  return matcher.matchesAt(at);
}

[[gnu::noinline]] Offset firstCharacterStartOutOfLine(const unsigned char* bytes, Offset known,
                                                      Offset offset) {
  return firstCharacterStart(bytes, known, offset);
}

// Most of the text, 32 bytes at a time: the lanes copy them to the output,
// on the chance that no match is in them, and find the places of the
// pattern's first byte, each of which is then checked as the plain walk
// would check it; from the end of each match the bytes are written again.
// Writes beyond the result so far stay within the room, and later writes
// cover them. `with` is the replacement, padded to 32 bytes. Everything the
// loop uses is a local: a store through the output could change any byte as
// far as the compiler knows, so it would read a member again after every
// store.
template <class Lanes, Offset kPatternLength>
[[gnu::always_inline]] inline WalkPlace walkChunks(const Matcher& matcher,
                                                   const unsigned char* source, Offset n,
                                                   const unsigned char* with, Offset r,
                                                   unsigned char* out, WalkPlace place) {
  constexpr Offset kStep = 32;
  const Offset m = kPatternLength > 0 ? kPatternLength : matcher.length();
  const Offset growth = r - m;
  const Matcher::ByteToCompare first = matcher.firstByte();
  const Matcher::ByteToCompare second = matcher.secondByte();
  // A replacement that ends every match (\/ by /) is the match less its
  // first bytes: the copy from where it is kept writes it as well.
  const bool keepsTail = matcher.everyMatchEndsWith(with, r);
  const Offset copyFrom = m - (keepsTail ? r : 0);  // where after a match's start to copy from
  // Where source byte i goes in the output is i + shift.
  Offset shift = place.written - place.copied;
  // A character start with no match between it and the candidates still to
  // come: the end of the last match, or a candidate that was looked at; no
  // candidate before it can match.
  Offset walk = place.walkStart;
  // Where a step's bytes go that a match reaching into it has written already.
  unsigned char spare[kStep];
  Offset step = place.copied;
  // Every read and write for a step and its matches stays below n.
  for (; step + 2 * kStep + m <= n; step += kStep) {
    // Past the step's start, `walk` is where a match ended.
    const bool clear = walk <= step;
    unsigned places = Lanes::copyAndFind(source + step, clear ? out + (step + shift) : spare,
                                         first.byte, first.caseBit);
    if (!clear) Lanes::copy(out + (walk + shift), source + walk);
    for (; places != 0; places &= places - 1) {
      const Offset at = step + static_cast<unsigned>(__builtin_ctz(places));
      if (at < walk || !second.matches(source[at + 1])) continue;
      if (m > 2 && !matchesOutOfLine(matcher, source + at)) continue;
      if (at != walk && isLeadByte(source[at - 1])) {
        walk = firstCharacterStartOutOfLine(source, walk, at);
        if (walk != at) continue;
      }
      if (!keepsTail) Lanes::copy(out + (at + shift), with);
      shift += growth;
      walk = at + m;
      Lanes::copy(out + (at + copyFrom + shift), source + (at + copyFrom));
    }
  }
  const Offset copied = std::max(step, walk);
  return {copied, copied + shift, walk};
}

WalkPlace walkChunksWithSse2(const Matcher& matcher, const unsigned char* source, Offset n,
                             const unsigned char* with, Offset r, unsigned char* out,
                             WalkPlace place) {
  // Two-byte patterns, escapes among them, are walked with the length known.
  return matcher.length() == 2 ? walkChunks<Sse2Lanes, 2>(matcher, source, n, with, r, out, place)
                               : walkChunks<Sse2Lanes, 0>(matcher, source, n, with, r, out, place);
}

[[gnu::target("avx2")]] WalkPlace walkChunksWithAvx2(const Matcher& matcher,
                                                     const unsigned char* source, Offset n,
                                                     const unsigned char* with, Offset r,
                                                     unsigned char* out, WalkPlace place) {
  return matcher.length() == 2 ? walkChunks<Avx2Lanes, 2>(matcher, source, n, with, r, out, place)
                               : walkChunks<Avx2Lanes, 0>(matcher, source, n, with, r, out, place);
}
#endif

}  // namespace

bool machineRuns(ChunkLanes lanes) {
  switch (lanes) {
    case ChunkLanes::None:
      return true;
    case ChunkLanes::Sse2:
#if defined(__SSE2__)
      return true;
#else
      return false;
#endif
    case ChunkLanes::Avx2:
#if defined(__SSE2__)
      // The answer is what a constructor found; asked from another one, that
      // may not have run yet.
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx2") != 0;
#else
      return false;
#endif
  }
  return false;
}

ChunkLanes fastestChunkLanes() {
  for (ChunkLanes lanes : {ChunkLanes::Avx2, ChunkLanes::Sse2}) {
    if (machineRuns(lanes)) return lanes;
  }
  return ChunkLanes::None;
}

// The lanes pass most of the text, the plain walk the rest.
std::int64_t rewriteMatches(const Matcher& matcher, const unsigned char* source,
                            std::int64_t length, const Text& replacement, unsigned char* out,
                            ChunkLanes lanes) {
  const Offset n = length;
  const unsigned char* const with = unsignedBytes(replacement);
  const Offset r = replacement.length();
  WalkPlace place = {0, 0, 0};
#if defined(__SSE2__)
  unsigned char padded[32] = {};
  if (lanes != ChunkLanes::None && r <= static_cast<Offset>(sizeof padded)) {
    std::memcpy(padded, with, static_cast<std::size_t>(r));
    place = lanes == ChunkLanes::Avx2
                ? walkChunksWithAvx2(matcher, source, n, padded, r, out, place)
                : walkChunksWithSse2(matcher, source, n, padded, r, out, place);
  }
#else
  (void)lanes;
#endif
  const Offset m = matcher.length();
  for (Offset at = matcher.find(source, n, place.copied, place.walkStart); at >= 0;
       at = matcher.find(source, n, place.copied, place.walkStart)) {
    std::memcpy(out + place.written, source + place.copied,
                static_cast<std::size_t>(at - place.copied));
    place.written += at - place.copied;
    if (r > 0) std::memcpy(out + place.written, with, static_cast<std::size_t>(r));
    place.written += r;
    place.copied = place.walkStart = at + m;
  }
  // What is left is fewer bytes than a match, or holds no match; a lead byte
  // at the very end is copied alone, as no second byte follows it.
  std::memcpy(out + place.written, source + place.copied,
              static_cast<std::size_t>(n - place.copied));
  return place.written + (n - place.copied);
}
