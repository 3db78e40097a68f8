// The lookups of many items, one after another, by the rules that the
// window and the command line keep alike. Nothing here waits on its own:
// the fetch, with its bounds and deadline, is the caller's.
#pragma once

#include <cstdint>

#include "runtime/base/text.h"
#include "runtime/http/fetched.h"

struct LookupRunSteps {
  // The fetch of one URL: what it came to.
  Fetched (*fetch)(const Text& url);
  // The fetch of URL `index` begins. May be null.
  void (*started)(void* context, std::int32_t index);
  // The body of URL `index`, absent when its fetch brought none. False when
  // no more is to be fetched: whoever was told has gone.
  bool (*answered)(void* context, std::int32_t index, ByteSet body);
  void* context;
};

// Fetches the `count` URLs at `urls` in their order, handing each body over
// as soon as it is in. A fetch that finds no service (no connection, no
// answer, the deadline) ends the run: the service is taken for dead, and
// the URLs after it are not fetched. An answer without a body, or a URL
// that cannot be sent, fails that URL alone. Returns the number of bodies
// handed over.
std::int32_t runLookups(const Text* urls, std::int32_t count, const LookupRunSteps& steps);
