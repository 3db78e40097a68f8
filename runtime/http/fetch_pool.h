// Fetches under way side by side, each in a slot of its own, whose ends are
// taken one at a time as they come: what a run of many lookups drives. A
// pool may also run other work in a slot, a file's download, whose end is
// taken the same way.
#pragma once

#include <cstdint>

#include "runtime/base/text.h"
#include "runtime/http/fetched.h"

// No pool has more slots than this.
inline constexpr std::int32_t kMostFetchSlots = 8;

struct FetchPool {
  // Begins the fetch of `url` in `slot` (free, below kMostFetchSlots) after
  // a wait of `waitMilliseconds`, to end within `boundMilliseconds` of the
  // wait's end. False when it cannot begin: the slot stays free.
  bool (*start)(void* self, std::int32_t slot, const Text& url, std::uint32_t waitMilliseconds,
                std::uint32_t boundMilliseconds);
  // Waits for a fetch begun to end and frees its slot: the slot, with what
  // the fetch came to in `fetched` (no answer when its bound passed first).
  std::int32_t (*next)(void* self, Fetched& fetched);
  // Milliseconds from a fixed moment, for the waits and bounds.
  std::uint64_t (*now)(void* self);
  // The longest wait that start honours.
  std::uint32_t longestWait;
  void* self;
  // Begins `work(context)` in `slot` (free) on a thread of its own, with no
  // bound; next takes its end like a fetch's, with nothing fetched. False
  // when it cannot begin. Null for a pool that runs no work.
  bool (*startWork)(void* self, std::int32_t slot, void (*work)(void* context),
                    void* context) = nullptr;
};
