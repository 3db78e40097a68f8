// What a fetch came to: its body, and how it ended.
#pragma once

#include <cstdint>

#include "runtime/base/text.h"

// How a fetch ended: what tells one sound's failure from a service gone.
enum class FetchEnd {
  Answered,  // the service answered; the body is absent when it was empty or no answer
  NotSent,   // the URL cannot be sent as a request: that URL alone fails
  NoAnswer,  // no connection, no answer, or not all in time: the service is taken for gone
};

// The Retry-After of an answer that has none, or one that cannot be read.
inline constexpr std::int32_t kNoRetryAfter = -1;

struct Fetched {
  FetchEnd end = FetchEnd::NoAnswer;
  ByteSet body;  // absent but when Answered
  // The last answer's status code when Answered, else 0.
  std::uint32_t status = 0;
  // The seconds that the Retry-After of a 429 or 503 answer asks for, 0 for
  // a date gone by; kNoRetryAfter otherwise.
  std::int32_t retryAfter = kNoRetryAfter;
};
