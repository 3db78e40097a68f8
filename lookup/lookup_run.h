// The lookups of many items, side by side or one after another, by the
// rules that the window and the command line keep alike. Nothing here waits
// on its own: the fetches, with their waits and bounds, are the pool's.
#pragma once

#include <cstdint>

#include "runtime/base/text.h"
#include "runtime/http/fetch_pool.h"
#include "runtime/http/fetched.h"

struct LookupRunSteps {
  // The fetch of one URL: what it came to. Used only by the run in turn
  // without a pool.
  Fetched (*fetch)(const Text& url);
  // The first fetch of URL `index` begins. May be null.
  void (*started)(void* context, std::int32_t index);
  // The body of URL `index`, absent when its fetch brought none, told in the
  // URLs' order. False when no more is to be fetched: whoever was told has
  // gone.
  bool (*answered)(void* context, std::int32_t index, ByteSet body);
  void* context;
  // So many URLs have their answer, whatever their order: 0 as the run
  // begins, then once more with each. May be null.
  void (*counted)(void* context, std::int32_t answered) = nullptr;
  // The slots of the pool that others hold (a save's files), which count
  // against the jobs: the lookups take what is left. While any are held,
  // the run waits on the pool even with no fetch of its own, and the
  // pool's next may give kOthersSlot: something of theirs ended. May be
  // null.
  std::int32_t (*othersHeld)(void* context) = nullptr;
};

// What a pool's next gives when what ended was not a lookup's.
inline constexpr std::int32_t kOthersSlot = -1;

// Each item's lookups end within this of its first request, its waits for
// the service's patience included.
inline constexpr std::uint32_t kLongestItemMilliseconds = 30000;
// A 429 or 503 answer asking for a longer wait is taken as it is.
inline constexpr std::int32_t kLongestPatienceSeconds = 20;
// The wait after a 429 or 503 answer without a Retry-After.
inline constexpr std::int32_t kPatienceWithoutRetryAfterSeconds = 1;
inline constexpr std::int32_t kMostRequestsPerItem = 6;

// Fetches the `count` URLs at `urls` through `pool`, `jobs` at a time (1 to
// kMostFetchSlots), in their order, and tells each body once it and every
// body before it are in. A fetch that finds no service (no connection, no
// answer, its bound) ends the run: the service is taken for dead, no URL is
// fetched after it, and those under way are waited for and told. An answer
// without a body, or a URL that cannot be sent, fails that URL alone. A 429
// or 503 answer asking for at most kLongestPatienceSeconds (1 s when it
// names no time) is asked again after that wait, within the item's bound;
// one fetch at a time from then on. The time an item waits for patience
// while others hold every slot is not charged to it. Returns the number of
// bodies told.
std::int32_t runLookups(const Text* urls, std::int32_t count, const FetchPool& pool,
                        std::int32_t jobs, const LookupRunSteps& steps);

// The same, one fetch at a time through `steps.fetch`, which waits for
// nothing: a 429 or 503 answer is taken as it is, but for one asking for no
// wait at all.
std::int32_t runLookups(const Text* urls, std::int32_t count, const LookupRunSteps& steps);
