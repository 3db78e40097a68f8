// The operations on Text that the lookup is built from. Positions and
// lengths count bytes, positions are 1-based, and a search that finds nothing
// gives -1. Every returned Text is new and belongs to the caller; no
// operation changes or releases its arguments, but for the set that
// bytesToText takes over. Running out of memory for a result ends the
// program (heap.h), except in the variants that say otherwise, which serve
// the texts made from an answer of any size.
#pragma once

#include <cstdint>

#include "runtime/base/text.h"

// Bytes before the first NUL.
std::int32_t textLength(const Text& text);

// Up to `length` bytes from position `start`; the empty text when `start` is
// below 1 or past the end, or `length` is 0 or less. Cuts raw bytes.
Text midText(const Text& text, std::int32_t start, std::int32_t length);
// The same, but the absent text (the empty text's value) when the memory for
// the piece cannot be had, where midText ends the program.
Text tryMidText(const Text& text, std::int32_t start, std::int32_t length);

// Position of the first occurrence of `searchText` at or after `start`
// (below 1 counts as 1), matching only where a character begins (a byte of
// 0x80 or above and a trail byte after it are one character:
// character_step.h). `ignoreCase` folds A-Z only.
std::int32_t findText(const Text& text, const Text& searchText, std::int32_t start,
                      bool ignoreCase);
// The same with the start position omitted: from the beginning.
std::int32_t findText(const Text& text, const Text& searchText, bool ignoreCase);

// Every occurrence of `searchText` replaced by `replacement`, left to right,
// never overlapping, walking character by character. Note the sense of the
// flag: `matchCase` true compares bytes exactly.
Text replaceSubtext(const Text& text, const Text& searchText, const Text& replacement,
                    bool matchCase);

// The bytes of the set before its first NUL.
Text bytesToText(const ByteSet& bytes);
// The same, made in the set's own block rather than copied (Text::takeOver):
// the absent text, never the end of the program, when memory runs out.
Text bytesToText(ByteSet&& bytes) noexcept;

// The parts joined in order; the memory is obtained once.
Text concatText(const Text& first);
Text concatText(const Text& first, const Text& second);
Text concatText(const Text& first, const Text& second, const Text& third);
// The same, but the absent text when the memory cannot be had, where
// concatText ends the program.
Text tryConcatText(const Text& first, const Text& second, const Text& third = Text());
