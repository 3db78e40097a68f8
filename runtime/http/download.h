// The download of one file over HTTP, streamed to a sink as it arrives: the
// lookup's GET as HTTP/1.1, its redirections followed the same way, with
// broken connections taken up again where they broke. Complete only when
// the sink has exactly the length the first answer named; an answer that
// names none ends where its connection ends cleanly, and, where the server
// takes ranges, one request for the bytes after that end confirms it.
// Memory stays flat whatever the file's size: one buffer of
// kDownloadBufferSize in flight.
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
  Complete,     // every byte of the file written: as many as its first answer named
  NotAudio,     // an answer of type text/html: an error page, none of it written
  TooLarge,     // announced or sent beyond DownloadBounds::largest
  Broken,       // the connection broke or stalled, and so did every try after
  SinkStopped,  // the sink refused a write or the start over
  NoAnswer,     // no connection, or no answer, to the first request
  BadStatus,    // any other status, a part that is not the file's, or a file that kept changing
  Empty,        // the file has no bytes: no sound
};

struct DownloadBounds {
  std::uint32_t stallMilliseconds =
      30000;                           // no byte for this long: the connection is taken for broken
  std::int32_t retries = 3;            // tries again after a break, from the byte reached
  std::uint64_t largest = 1ull << 31;  // 2 GiB, this size itself allowed
};

// What the answer that brought the file whole says of its name, each field
// NUL-ended, empty when the answer has none or it does not fit.
struct FileAnswer {
  // Room for a file name of a hundred and more Chinese characters, each
  // percent-encoded UTF-8 (9 bytes), beside a plain one.
  char disposition[2048];
  char contentType[128];
  // The path and query of the place that answered, after the redirections.
  char reached[2048];
};

// A file takes at most this many requests, the parts that bring less than
// the rest among them.
inline constexpr std::int32_t kMostRequestsPerFile = 64;

// The bytes of the buffer in flight.
inline constexpr std::uint32_t kDownloadBufferSize = 256 * 1024;

// Downloads `url` (http or https) into `sink`, on the caller's thread.
// `refusedWith`, when given, gets the status of an answer that ended it as
// BadStatus (0 for any other end); `answer`, when given, what the last
// answer of the whole file said of its name (all empty before one).
DownloadEnd downloadFile(const Text& url, const DownloadSink& sink,
                         const DownloadBounds& bounds = DownloadBounds(),
                         std::uint32_t* refusedWith = nullptr, FileAnswer* answer = nullptr);
