// What the headers of a file's answer say about taking it up again: the
// part a 206 brings, and whether a validator may name a byte range.
#pragma once

#include <cstdint>
#include <string_view>

// "bytes <first>-<last>/<complete>": the bytes an answer brings of a file
// of `complete` bytes.
struct ContentRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  std::uint64_t complete = 0;
};

// False unless `value` is such a range, first <= last < complete (an unknown
// complete length, "*", is none).
bool parseContentRange(std::string_view value, ContentRange& range);

// The leading digits of `value` (after blanks) as a count; false when there
// are none or they overflow.
bool parseCount(std::string_view value, std::uint64_t& count);

// An ETag names one version's bytes unless it is weak ("W/...").
bool isStrongEtag(std::string_view etag);

// A Last-Modified date names one version's bytes only when it lies at least
// a minute before the answer's Date: a file changed within the same second
// could otherwise keep it.
bool isStrongLastModified(std::string_view lastModified, std::string_view date);

// Whether an Accept-Ranges value names byte ranges.
bool takesByteRanges(std::string_view acceptRanges);
