// The text between two markers: how the download address is cut out of the
// service's answer.
#pragma once

#include <cstdint>

#include "runtime/base/text.h"

// The bytes strictly between the first `left` at or after `start` (below 1
// counts as 1) and the first `right` after it, both found ignoring the case
// of A-Z; the literal "获取失败" when either marker is missing, or when the
// memory for the bytes between them cannot be had.
Text extractBetween(const Text& source, const Text& left, const Text& right, std::int32_t start);

inline constexpr char kExtractFailedText[] = "获取失败";
