// The HTTP fetch on a thread of its own, so that the window keeps painting
// and answering while the answer is awaited. One run of fetches at a time;
// what comes of it returns to the user-interface thread through its
// message loop.
#pragma once

#include <cstdint>

#include "runtime/base/owned_array.h"
#include "runtime/base/text.h"

// What a run tells the user-interface thread, each with the run's context.
struct FetchRunHandlers {
  // The work's count so far, as it tells it (a list's items answered).
  // May be null.
  void (*onCount)(void* context, std::int32_t count);
  // The body of URL `index` is in (absent when that fetch brought none):
  // called whether a message box is up or not, so it shows none.
  void (*onBody)(void* context, std::int32_t index, ByteSet body);
  // The run is over: `fetched` bodies were handed to onBody; the fetches
  // after them never ran, or were given up. Never called while a message
  // box is up: it waits until the last one closes.
  void (*onEnd)(void* context, std::int32_t fetched);
  void* context;
  // The work under way on URL `index` has come to `value`, a measure of
  // the work's own. May be null.
  void (*onProgress)(void* context, std::int32_t index, std::int32_t value) = nullptr;
};

// The run as its own thread sees it.
struct FetchRun;

// On the run's thread: the work's count so far.
void postCount(FetchRun& run, std::int32_t count);
// On the run's thread: the work on URL `index` has come to `value`.
void postProgress(FetchRun& run, std::int32_t index, std::int32_t value);
// On the run's thread: the body of URL `index` is in (absent when that
// fetch brought none). Each URL's body is handed over once at most.
void postBody(FetchRun& run, std::int32_t index, ByteSet body);

// The run's work on its thread: fetches the `count` URLs at `urls` in its
// own order and with its own deadlines, telling the user-interface thread
// of each through `run`. The run ends when it returns. `workContext` is
// what the run was started with.
using FetchRunWork = void (*)(const Text* urls, std::int32_t count, FetchRun& run,
                              void* workContext);

// Does `work` with `urls` on a thread of its own.
// False when a run is already under way, there is no URL or no thread can
// be started: nothing is fetched then, and no handler called.
bool startBackgroundRun(OwnedArray<Text> urls, FetchRunWork work, const FetchRunHandlers& handlers,
                        void* workContext = nullptr);

// From the start of a run until its end has been handed over.
bool backgroundFetchRunning();

// Whether a run's thread, or a fetch's, has yet to end: a fetch may be
// closing its connection after the run's end has been handed over, or still
// waiting after its deadline.
bool backgroundFetchThreadsAlive();
