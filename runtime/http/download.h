// The download of one file over HTTP, streamed to a sink as it arrives: the
// lookup's GET as HTTP/1.1, its redirections followed the same way, with
// broken connections taken up again where they broke. Memory stays flat
// whatever the file's size: one buffer of kDownloadBufferSize in flight.
#pragma once

#include <cstdint>

#include "runtime/base/text.h"

// Where a download's bytes go, in order.
struct DownloadSink {
  // False: stop (the sink's own fault).
  bool (*write)(void* context, const unsigned char* bytes, std::uint32_t size);
  // The server sends the whole file again: what was written goes. False: stop.
  bool (*startOver)(void* context);
  // As bytes arrive, now and then; total -1 when unknown. May be null.
  void (*progress)(void* context, std::uint64_t received, std::int64_t total);
  void* context;
};

enum class DownloadEnd {
  Complete,     // status 200 (206 when taken up again), every byte of the file written
  NotAudio,     // an answer of type text/html: an error page, nothing written
  TooLarge,     // announced or sent beyond DownloadBounds::largest
  Broken,       // the connection broke or stalled, and so did every try after
  SinkStopped,  // the sink refused a write or the start over
  NoAnswer,     // no connection, or no answer, to the first request
  BadStatus,    // any other status, or a redirection that leads nowhere
};

struct DownloadBounds {
  std::uint32_t stallMilliseconds =
      30000;                           // no byte for this long: the connection is taken for broken
  std::int32_t retries = 3;            // tries again after a break, from the byte reached
  std::uint64_t largest = 2ull << 30;  // 2 GiB
};

// The bytes of the buffer in flight.
inline constexpr std::uint32_t kDownloadBufferSize = 256 * 1024;

// Downloads `url` (http or https) into `sink`, on the caller's thread.
DownloadEnd downloadFile(const Text& url, const DownloadSink& sink,
                         const DownloadBounds& bounds = DownloadBounds());
