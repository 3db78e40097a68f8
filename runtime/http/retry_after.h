// The value of an answer's Retry-After header: a number of seconds, or an
// HTTP date (the preferred form, RFC 850's or asctime's).
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/http/fetched.h"

// The seconds that `value` asks to wait when the time is `nowSeconds`
// (since 1970-01-01 00:00 UTC): 0 for a date gone by, at most INT32_MAX;
// kNoRetryAfter when it is neither form.
std::int32_t retryAfterSeconds(std::string_view value, std::int64_t nowSeconds);

// An HTTP date in any of its three forms as seconds since 1970-01-01 00:00
// UTC; -1 when it is none.
std::int64_t httpDateSeconds(std::string_view text);
