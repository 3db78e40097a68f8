// The redirections the fetch follows itself: which answers are one, how many
// one fetch follows, and where a Location leads. No platform call: both
// builds have it.
#pragma once

#include <string_view>

#include "runtime/base/text.h"

// At most this many redirections per fetch, so at most one request more.
inline constexpr int kMostRedirections = 5;

// 301, 302, 303, 307 and 308: the statuses whose Location is followed.
bool isRedirection(unsigned long status) noexcept;

// The absolute URL that `location` names, resolved against `base`, the
// absolute URL just requested: a location with a scheme as it is, "//host/p"
// with the base's scheme, "/p" on the base's host, "?q" and "#f" on the
// base's path, any other against the base's folder; "." and ".." segments
// are removed from the result's path. Blanks around the location are not
// part of it. The absent text for an empty location, a base with no
// "scheme://", or when memory runs out; never fatal.
Text resolveLocation(std::string_view base, std::string_view location) noexcept;
