// The lookups of many items, one after another, by the rules that the
// window and the command line keep alike. Nothing here waits on its own:
// the fetch, with its bounds and deadline, is the caller's.
#pragma once

#include <cstdint>

#include "runtime/base/text.h"

struct LookupRunSteps {
  // The fetch of one URL: its body, absent when the fetch failed.
  ByteSet (*fetch)(const Text& url);
  // The fetch of URL `index` begins. May be null.
  void (*started)(void* context, std::int32_t index);
  // The body of URL `index`, absent when its fetch failed. False ends the
  // run: whoever the answers were for is gone.
  bool (*answered)(void* context, std::int32_t index, ByteSet body);
  void* context;
};

// Fetches the `count` URLs at `urls` in their order, handing each body over
// as soon as it is in. A failed fetch (no connection, no answer, the
// deadline) ends the run: the service is taken for dead, and the URLs after
// it are not fetched; so does an `answered` step that gives false. Returns
// the number of bodies handed over.
std::int32_t runLookups(const Text* urls, std::int32_t count, const LookupRunSteps& steps);
