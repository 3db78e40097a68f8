// replaceSubtext's rewrite: one pass that writes the result as it finds the
// matches, most of the text passed with vector instructions where the
// machine has them.
#pragma once

#include <cstdint>

#include "runtime/base/text.h"

class Matcher;

// The vector instructions that pass the text in chunks: none, SSE2 (every
// x86-64) or AVX2 (most x86-64 of the last decade). The result is the same
// whichever runs.
enum class ChunkLanes { None, Sse2, Avx2 };

// Whether this build, on this machine, can run `lanes`.
bool machineRuns(ChunkLanes lanes);

// The fastest lanes that the machine runs.
ChunkLanes fastestChunkLanes();

// Writes the `length` bytes at `source` to `out` with every match of
// `matcher` replaced by `replacement`, left to right, never overlapping, the
// walk beginning again where each match ends; gives the number of bytes
// written. `out` has room for the result at its longest along the way, which
// is `length` bytes when the replacement is no longer than a match. `lanes`
// must run here.
std::int64_t rewriteMatches(const Matcher& matcher, const unsigned char* source,
                            std::int64_t length, const Text& replacement, unsigned char* out,
                            ChunkLanes lanes);

// replaceSubtext with the lanes named, which must run here; replaceSubtext
// takes the fastest, and the tests take each. Defined beside replaceSubtext.
Text replaceSubtextWith(ChunkLanes lanes, const Text& text, const Text& searchText,
                        const Text& replacement, bool matchCase);
