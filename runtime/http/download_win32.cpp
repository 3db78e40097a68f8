// The file download through WinINet: see download.h. Each try is the
// shared GET (http_request_win32.h) with its own handles, closed before the
// next; the one buffer is read into in place and handed to the sink when
// full, at the end, and before each new try, so a try takes up from the
// last byte the sink has.
#include "runtime/http/download.h"

#include <cstring>
#include <memory>

#include "runtime/base/heap.h"
#include "runtime/http/http_request_win32.h"

namespace {

// Room for an ETag or a Last-Modified date; a longer one is not used.
constexpr DWORD kValidatorSize = 256;
// Room for the Accept, Range and If-Range lines and the blank line.
constexpr std::size_t kHeadersSize = 96 + kValidatorSize;  // with its NUL
// Room for a Content-Length, a Content-Type or a Content-Range.
constexpr DWORD kFieldSize = 128;
// The sink hears of progress no more often than this.
constexpr ULONGLONG kProgressEveryMs = 100;

struct BufferReleaser {
  void operator()(unsigned char* block) const noexcept { heapRelease(block); }
};

// How one try ended: the download's end, or a break to take up again.
struct TryEnd {
  bool broke;
  DownloadEnd end;
};
constexpr TryEnd kBroke = {true, DownloadEnd::Broken};
constexpr TryEnd ended(DownloadEnd end) { return {false, end}; }

bool startsWithNoCase(const char* text, const char* prefix) {
  return _strnicmp(text, prefix, std::strlen(prefix)) == 0;
}

// The digits at the start of `text` (after blanks) as a count; false when
// there are none or they overflow.
bool parseCount(const char* text, std::uint64_t& count) {
  while (*text == ' ' || *text == '\t') ++text;
  if (*text < '0' || *text > '9') return false;
  count = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    if (count > (~0ull - 9) / 10) return false;
    count = count * 10 + static_cast<unsigned>(*text - '0');
  }
  return true;
}

// Copies `text` to `out`; gives the end of the copy. The header buffer has
// room for every line at its longest.
char* append(char* out, const char* text) {
  while (*text != '\0') *out++ = *text++;
  return out;
}

char* appendDecimal(char* out, std::uint64_t value) {
  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) *out++ = digits[--count];
  return out;
}

class Download {
 public:
  Download(const DownloadSink& sink, const DownloadBounds& bounds, unsigned char* buffer)
      : sink_(sink), bounds_(bounds), buffer_(buffer) {}

  DownloadEnd run(HINTERNET root, const Text& url, const FetchTarget& start) {
    for (std::int32_t retriesLeft = bounds_.retries;; --retriesLeft) {
      FetchTarget target = start;
      const TryEnd end = tryOnce(root, url, target);
      if (!end.broke) return end.end;
      if (retriesLeft <= 0) return DownloadEnd::Broken;
    }
  }

 private:
  // One GET, from the byte reached when the sink has some and the file a
  // validator to make sure it is still the same file.
  TryEnd tryOnce(HINTERNET root, const Text& url, FetchTarget& target) {
    const bool resuming = written_ > 0 && validator_[0] != '\0';
    char headers[kHeadersSize];
    char* end = append(headers, "Accept: */*\r\n");
    if (resuming) {
      end = append(appendDecimal(append(end, "Range: bytes="), written_), "-\r\nIf-Range: ");
      end = append(append(end, validator_), "\r\n");
    }
    end = append(end, "\r\n");
    *end = '\0';
    const DWORD length = static_cast<DWORD>(end - headers);
    const RequestShape shape = {"HTTP/1.1", headers, length, bounds_.stallMilliseconds};
    InternetHandle connection;
    InternetHandle request;
    switch (getFollowingRedirections(root, url, target, shape, ~0ull, connection, request)) {
      case Followed::Answer:
        break;
      case Followed::Nowhere:
        return ended(DownloadEnd::BadStatus);
      case Followed::NoAnswer:
        return answered_ ? kBroke : ended(DownloadEnd::NoAnswer);
    }
    answered_ = true;
    const TryEnd head = takeHead(request.get(), resuming);
    if (head.broke || head.end != DownloadEnd::Complete) return head;
    return readBody(request.get());
  }

  // Checks the answer's status, type and length before any of its bytes
  // are taken; Complete when its body is the file's from written_ on.
  TryEnd takeHead(HINTERNET request, bool resuming) {
    const DWORD status = queryStatus(request);
    if (status == 206 && resuming) {
      if (!startsAtWritten(request)) return ended(DownloadEnd::BadStatus);
    } else if (status != 200) {
      return ended(DownloadEnd::BadStatus);
    }
    char field[kFieldSize];
    if (queryHeaderText(request, HTTP_QUERY_CONTENT_TYPE, field, sizeof field)) {
      const char* type = field;
      while (*type == ' ') ++type;
      if (startsWithNoCase(type, "text/html")) return ended(DownloadEnd::NotAudio);
    }
    if (status == 200) {
      // The whole file again: what the sink has goes, and this answer
      // names the file that later tries must still find.
      if (written_ > 0 && !sink_.startOver(sink_.context)) return ended(DownloadEnd::SinkStopped);
      written_ = 0;
      keepValidator(request);
    }
    std::uint64_t length = 0;
    total_ = -1;
    if (queryHeaderText(request, HTTP_QUERY_CONTENT_LENGTH, field, sizeof field) &&
        parseCount(field, length)) {
      if (length > bounds_.largest - written_) {
        return ended(DownloadEnd::TooLarge);
      }
      total_ = static_cast<std::int64_t>(written_ + length);
    }
    return ended(DownloadEnd::Complete);
  }

  // A partial answer is of use only from the byte asked for.
  bool startsAtWritten(HINTERNET request) {
    char range[kFieldSize];
    std::uint64_t first = 0;
    return queryHeaderText(request, HTTP_QUERY_CONTENT_RANGE, range, sizeof range) &&
           startsWithNoCase(range, "bytes ") && parseCount(range + 6, first) && first == written_;
  }

  // The strong ETag, else the Last-Modified date: what If-Range names. A
  // weak ETag may not name a byte range; with neither, a later try asks
  // for the whole file, as bytes from another version would corrupt it.
  void keepValidator(HINTERNET request) {
    if (queryHeaderText(request, HTTP_QUERY_ETAG, validator_, sizeof validator_) &&
        validator_[0] == '"') {
      return;
    }
    if (!queryHeaderText(request, HTTP_QUERY_LAST_MODIFIED, validator_, sizeof validator_)) {
      validator_[0] = '\0';
    }
  }

  // Reads the body into the buffer until the platform reports its end,
  // each read asking for the room left: a read waits until it has all it
  // asks for, each wait for bytes bounded by the stall time. A read that
  // fails loses nothing: the next try starts from what the sink has.
  TryEnd readBody(HINTERNET request) {
    std::uint32_t filled = 0;
    bool failed = false;
    for (;;) {
      DWORD received = 0;
      if (!wininet::internetReadFile(request, buffer_ + filled, kDownloadBufferSize - filled,
                                     &received)) {
        failed = true;
        break;
      }
      if (received == 0) break;
      filled += received;
      if (written_ + filled > bounds_.largest) return ended(DownloadEnd::TooLarge);
      if (filled == kDownloadBufferSize && !flush(filled)) return ended(DownloadEnd::SinkStopped);
      tellProgress(written_ + filled, false);
    }
    if (!flush(filled)) return ended(DownloadEnd::SinkStopped);
    // A failed read, or fewer bytes than the answer names: cut, not whole.
    if (failed || (total_ >= 0 && written_ != static_cast<std::uint64_t>(total_))) return kBroke;
    tellProgress(written_, true);
    return ended(DownloadEnd::Complete);
  }

  bool flush(std::uint32_t& filled) {
    if (filled == 0) return true;
    if (!sink_.write(sink_.context, buffer_, filled)) return false;
    written_ += filled;
    filled = 0;
    return true;
  }

  void tellProgress(std::uint64_t received, bool last) {
    if (sink_.progress == nullptr) return;
    const ULONGLONG now = GetTickCount64();
    if (!last && now - lastProgress_ < kProgressEveryMs) return;
    lastProgress_ = now;
    sink_.progress(sink_.context, received, total_);
  }

  const DownloadSink& sink_;
  const DownloadBounds& bounds_;
  unsigned char* const buffer_;
  std::uint64_t written_ = 0;  // the bytes the sink has
  std::int64_t total_ = -1;    // the file's length, when the answer names it
  bool answered_ = false;      // a first answer came: a failed connection is a break
  char validator_[kValidatorSize] = "";
  ULONGLONG lastProgress_ = 0;
};

}  // namespace

DownloadEnd downloadFile(const Text& url, const DownloadSink& sink, const DownloadBounds& bounds) {
  FetchTarget target;
  if (url.length() == 0 || !crackFetchUrl(url, target)) return DownloadEnd::NoAnswer;
  HINTERNET root = processFetchSession().rootHandle();
  if (root == nullptr) return DownloadEnd::NoAnswer;
  std::unique_ptr<unsigned char, BufferReleaser> buffer(
      static_cast<unsigned char*>(heapTryAllocate(kDownloadBufferSize)));
  if (!buffer) return DownloadEnd::Broken;
  return Download(sink, bounds, buffer.get()).run(root, url, target);
}
