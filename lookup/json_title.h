// The sound's title in the service's answer: the string value of the member
// named title of the very object that holds the download address, not the
// first title anywhere (an album's or an uploader's is not the sound's).
#pragma once

#include <optional>
#include <string_view>

#include "runtime/base/text.h"

// The raw content, escapes not decoded, of the string value of the first
// member named "title" directly in the object whose member `source` is
// (`source` a view into `answer`, as findJsonSource gives it), before or
// after it. The answer is walked as JSON: strings whole, objects and arrays
// by their brackets. A string ends at its first quote that no backslash
// escapes, stepping over double-byte characters whole (character_step.h)
// unless the bytes up to a quote are UTF-8, whose characters hold no
// backslash. Nothing when `source` lies in no object (or more than 64
// brackets deep), or the object holds no such member.
std::optional<std::string_view> findJsonTitle(const Text& answer, std::string_view source);
