// What a fetch came to: its body, and how it ended.
#pragma once

#include "runtime/base/text.h"

// How a fetch ended: what tells one sound's failure from a service gone.
enum class FetchEnd {
  Answered,  // the service answered; the body is absent when it was empty or no answer
  NotSent,   // the URL cannot be sent as a request: that URL alone fails
  NoAnswer,  // no connection, no answer, or not all in time: the service is taken for gone
};

struct Fetched {
  FetchEnd end = FetchEnd::NoAnswer;
  ByteSet body;  // absent but when Answered
};
