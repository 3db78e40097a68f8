// The HTTP fetch on a thread of its own, so that the window keeps painting
// and answering while the answer is awaited. One fetch at a time; its
// result comes back to the user-interface thread through its message loop.
#pragma once

#include "runtime/base/text.h"

// Runs on the user-interface thread with the fetched body (absent when the
// fetch failed), never while a message box is up.
using FetchedHandler = void (*)(ByteSet body);

// Fetches `url` on a thread of its own and hands the body to `onFetched`;
// the absent set when the fetch has not ended within 30 seconds, its thread
// then left to end by itself.
// False when a fetch is already running or no thread can be started:
// nothing is fetched then.
bool startBackgroundFetch(Text url, FetchedHandler onFetched);

// From the start of a fetch until its handler has been called.
bool backgroundFetchRunning();

// Whether a fetch's thread has yet to end: it may be closing its
// connection after its handler has been called.
bool backgroundFetchThreadsAlive();
