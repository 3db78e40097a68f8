// The fetch of http_fetch.h with a deadline that holds whatever the service
// does: an answer that keeps coming a byte at a time outlasts every bounded
// wait of the connection, so the fetch runs on a thread of its own and is
// waited for no longer than the deadline.
#pragma once

#include <cstdint>

#include "runtime/base/text.h"
#include "runtime/http/fetch_pool.h"
#include "runtime/http/fetched.h"

inline constexpr std::uint32_t kLongestFetchMilliseconds = 30000;

// What the fetch of `url` came to, as fetchUrlBytesThen tells it, handed
// over as soon as it is known; no answer when no thread can be started or
// the fetch has not ended within kLongestFetchMilliseconds. Its thread is
// then left to end by itself.
Fetched fetchUrlBytesInTime(const Text& url);

struct TimedFetch;

// Such fetches side by side, each on a thread of its own and waited for no
// longer than its bound (fetch_pool.h). A fetch still under way when the
// record goes is left to end by itself.
class FetchThreads {
 public:
  FetchThreads();
  ~FetchThreads();
  FetchThreads(const FetchThreads&) = delete;
  FetchThreads& operator=(const FetchThreads&) = delete;

  // The pool of this record's slots.
  FetchPool pool();

 private:
  static bool start(void* self, std::int32_t slot, const Text& url, std::uint32_t waitMilliseconds,
                    std::uint32_t boundMilliseconds);
  static std::int32_t next(void* self, Fetched& fetched);
  static std::uint64_t now(void* self);
  static bool startWork(void* self, std::int32_t slot, void (*work)(void* context), void* context);

  TimedFetch* slots_[kMostFetchSlots] = {};
  std::uint64_t deadlines_[kMostFetchSlots] = {};
};

// Whether such a fetch has yet to end on its thread: it may be closing its
// connection after its body was handed over, or still waiting after its
// deadline. A thread with no fetch left waits for the next one: the end of
// the process ends it.
bool fetchThreadsAlive();

// Waits, no longer than kClosingMilliseconds, for the fetches whose answers
// were handed over to close their connections and end, before the process
// ends: an end under them cuts their sockets off mid-close, and Wine, which
// ends each thread by a signal, can leave its C library's heap half changed
// there and crash in the end it makes of them. A fetch still without its
// answer is not waited for.
inline constexpr std::uint32_t kClosingMilliseconds = 2000;
void waitForAnsweredFetches();
