// Where the download address lies in the service's answer: the string value
// of its member named source, in whatever layout a JSON writer gives it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/base/text.h"

// The raw content, escapes not decoded, of the string value of a member
// named "source" (A-Z in any case): a view into `answer`. A member is that
// quoted name with "{" or "," before it and ":" after it, then the value's
// opening quote, JSON white space (blank, tab, CR, LF) allowed between each;
// the value ends at its first quote that no backslash escapes (the walk
// steps over double-byte characters whole: character_step.h). Of several,
// the first in the layout ,"source":" (nothing between) is taken, and the
// first of any other layout only when there is none: an answer holding the
// service's own layout keeps the address it has always given. Nothing when
// there is no such member, or its string never ends.
std::optional<std::string_view> findJsonSource(const Text& answer);

// Where a JSON string's bytes from `from` end: the place of its first quote
// that no backslash escapes (the walk steps over double-byte characters
// whole); -1 when no such quote comes before `length`.
std::int32_t stringEndIn(const unsigned char* bytes, std::int32_t length, std::int32_t from);
