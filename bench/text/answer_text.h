// Texts shaped like the service's answers, for the benchmarks: compact JSON,
// mostly ASCII with some GBK double-byte characters, escaped slashes in
// every address, and the one download address near the very end, so that
// every search reads the whole text. The result is an owned Text.
#pragma once

#include <cstdint>

#include "runtime/base/text.h"

// An answer of exactly `length` bytes, the same for the same length.
Text answerShapedText(std::int32_t length);

// The markers of the download address, as the lookup searches them.
inline constexpr char kSourceLeftMarker[] = ",\"source\":\"";
inline constexpr char kSourceRightMarker[] = "\",\"";
