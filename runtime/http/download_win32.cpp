// The file download through WinINet: see download.h. Each request is the
// shared GET (http_request_win32.h) with its own handles, closed before the
// next; the one buffer is read into in place and handed to the sink when
// full, at the end, and before each new request, so a request takes up
// from the last byte the sink has.
#include "runtime/http/download.h"

#include <cstring>
#include <memory>
#include <utility>

#include "runtime/base/heap.h"
#include "runtime/http/download_headers.h"
#include "runtime/http/http_request_win32.h"

namespace {

// Room for an ETag or a Last-Modified date; a longer one is not used.
constexpr DWORD kValidatorSize = 256;
// Room for the Accept, Range and If-Range lines and the blank line.
constexpr std::size_t kHeadersSize = 96 + kValidatorSize;  // with its NUL
// Room for a Content-Length, a Content-Type, a Content-Range or a date.
constexpr DWORD kFieldSize = 128;
// The sink hears of progress no more often than this.
constexpr ULONGLONG kProgressEveryMs = 100;
constexpr std::uint64_t kUnknown = ~0ull;

struct BufferReleaser {
  void operator()(unsigned char* block) const noexcept { heapRelease(block); }
};

// What comes after one request: the download's end, a break that uses up
// one of its retries, or another request that uses none.
enum class Next { End, Break, Again };
struct Step {
  Next next;
  DownloadEnd end;
};
constexpr Step kBreak = {Next::Break, DownloadEnd::Broken};
constexpr Step kAgain = {Next::Again, DownloadEnd::Broken};
constexpr Step ended(DownloadEnd end) { return {Next::End, end}; }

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

bool isHtml(HINTERNET request) {
  char type[kFieldSize];
  if (!queryHeaderText(request, HTTP_QUERY_CONTENT_TYPE, type, sizeof type)) return false;
  const char* at = type;
  while (*at == ' ') ++at;
  return _strnicmp(at, "text/html", 9) == 0;
}

class Download {
 public:
  Download(const DownloadSink& sink, const DownloadBounds& bounds, unsigned char* buffer,
           FileAnswer* answer)
      : sink_(sink), bounds_(bounds), buffer_(buffer), answer_(answer) {}

  DownloadEnd run(HINTERNET root, const Text& url, const FetchTarget& start) {
    std::int32_t retriesLeft = bounds_.retries;
    for (std::int32_t requests = 0; requests < kMostRequestsPerFile; ++requests) {
      FetchTarget target = start;
      const Step step = request(root, url, target);
      if (step.next == Next::End) return step.end;
      if (step.next == Next::Break && retriesLeft-- <= 0) return DownloadEnd::Broken;
    }
    return DownloadEnd::Broken;
  }

  std::uint32_t refusedWith() const { return refusedWith_; }

 private:
  // One GET: from the byte reached when the sink has some and the file a
  // validator to make sure it is still the same file, or to confirm the
  // end of an answer that named no length.
  Step request(HINTERNET root, const Text& url, FetchTarget& target) {
    const bool confirming = std::exchange(confirming_, false);
    const bool ranged = written_ > 0 && (confirming || validator_[0] != '\0');
    char headers[kHeadersSize];
    char* end = append(headers, "Accept: */*\r\n");
    if (ranged) {
      end = append(appendDecimal(append(end, "Range: bytes="), written_), "-\r\n");
      if (validator_[0] != '\0')
        end = append(append(append(end, "If-Range: "), validator_), "\r\n");
    }
    end = append(end, "\r\n");
    *end = '\0';
    const DWORD length = static_cast<DWORD>(end - headers);
    const RequestShape shape = {"HTTP/1.1", headers, length, bounds_.stallMilliseconds};
    ConnectionHandle connection;
    InternetHandle answer;
    switch (getFollowingRedirections(root, url, target, shape, ~0ull, connection, answer)) {
      case Followed::Answer:
        break;
      case Followed::Nowhere:
        return ended(confirming ? DownloadEnd::Complete : DownloadEnd::BadStatus);
      case Followed::NoAnswer:
        if (confirming) return ended(DownloadEnd::Complete);
        return answered_ ? kBreak : ended(DownloadEnd::NoAnswer);
    }
    answered_ = true;
    const DWORD status = queryStatus(answer.get());
    if (confirming) {
      // Only the missing bytes themselves say more than the clean end did.
      if (status != 206) return ended(DownloadEnd::Complete);
      return takePart(answer.get(), true);
    }
    if (status == 206 && ranged) return takePart(answer.get(), false);
    if (status == 200) return takeWhole(answer.get(), target);
    refusedWith_ = status;
    return ended(DownloadEnd::BadStatus);
  }

  // A 206 counts only from the byte reached, of the length the file had.
  Step takePart(HINTERNET answer, bool confirming) {
    char field[kFieldSize];
    ContentRange range;
    if (!queryHeaderText(answer, HTTP_QUERY_CONTENT_RANGE, field, sizeof field) ||
        !parseContentRange(field, range) || range.first != written_) {
      return confirming ? ended(DownloadEnd::Complete) : startOverWhole(misplacedPartsLeft_);
    }
    if (expected_ != kUnknown && range.complete != expected_) {
      if (confirming) return ended(DownloadEnd::Complete);
      expected_ = kUnknown;
      return startOverWhole(changesLeft_);
    }
    if (isHtml(answer)) {
      return ended(confirming ? DownloadEnd::Complete : DownloadEnd::NotAudio);
    }
    if (range.complete > bounds_.largest) return ended(DownloadEnd::TooLarge);
    expected_ = range.complete;
    answerEnd_ = range.last + 1;
    return readBody(answer);
  }

  // A 200: the whole file, from its first byte.
  Step takeWhole(HINTERNET answer, const FetchTarget& target) {
    if (isHtml(answer)) return ended(DownloadEnd::NotAudio);
    keepNaming(answer, target);
    char field[kFieldSize];
    std::uint64_t length = kUnknown;
    if (!queryHeaderText(answer, HTTP_QUERY_CONTENT_LENGTH, field, sizeof field) ||
        !parseCount(field, length)) {
      length = kUnknown;
    }
    if (length != kUnknown && expected_ != kUnknown && length != expected_ && changesLeft_-- <= 0) {
      return ended(DownloadEnd::BadStatus);  // a file that keeps changing
    }
    if (written_ > 0 && !startOver()) return ended(DownloadEnd::SinkStopped);
    if (length != kUnknown) {
      if (length > bounds_.largest) return ended(DownloadEnd::TooLarge);
      if (length == 0) return ended(DownloadEnd::Empty);
      expected_ = length;
    }
    answerEnd_ = expected_;
    keepValidator(answer);
    return readBody(answer);
  }

  // The sink and the byte count back to 0; the next request asks for the
  // whole file. `left` is how many more such starts the kind of fault
  // allows.
  Step startOverWhole(std::int32_t& left) {
    if (left-- <= 0) return ended(DownloadEnd::BadStatus);
    if (written_ > 0 && !startOver()) return ended(DownloadEnd::SinkStopped);
    return kAgain;
  }

  bool startOver() {
    if (!sink_.startOver(sink_.context)) return false;
    written_ = 0;
    return true;
  }

  void keepNaming(HINTERNET answer, const FetchTarget& target) {
    if (answer_ == nullptr) return;
    if (!queryHeaderText(answer, HTTP_QUERY_CONTENT_DISPOSITION, answer_->disposition,
                         sizeof answer_->disposition)) {
      answer_->disposition[0] = '\0';
    }
    if (!queryHeaderText(answer, HTTP_QUERY_CONTENT_TYPE, answer_->contentType,
                         sizeof answer_->contentType)) {
      answer_->contentType[0] = '\0';
    }
    static_assert(sizeof answer_->reached >= sizeof target.objectName, "any path fits");
    std::memcpy(answer_->reached, target.objectName, sizeof target.objectName);
  }

  // The strong ETag, else a strong Last-Modified date: what If-Range names.
  // With neither, a later request asks for the whole file, as bytes of
  // another version would corrupt it. A server that takes byte ranges is
  // asked to confirm the clean end of an answer without a length.
  void keepValidator(HINTERNET answer) {
    char field[kFieldSize];
    takesRanges_ = queryHeaderText(answer, HTTP_QUERY_ACCEPT_RANGES, field, sizeof field) &&
                   takesByteRanges(field);
    if (queryHeaderText(answer, HTTP_QUERY_ETAG, validator_, sizeof validator_) &&
        isStrongEtag(validator_)) {
      takesRanges_ = true;
      return;
    }
    if (queryHeaderText(answer, HTTP_QUERY_LAST_MODIFIED, validator_, sizeof validator_) &&
        queryHeaderText(answer, HTTP_QUERY_DATE, field, sizeof field) &&
        isStrongLastModified(validator_, field)) {
      takesRanges_ = true;
      return;
    }
    validator_[0] = '\0';
  }

  // Reads the body into the buffer until the platform reports its end,
  // each read asking for the room left: a read waits until it has all it
  // asks for, each wait for bytes bounded by the stall time. A read that
  // fails loses nothing: the next request starts from what the sink has.
  Step readBody(HINTERNET answer) {
    std::uint32_t filled = 0;
    bool failed = false;
    for (;;) {
      DWORD received = 0;
      if (!wininet::internetReadFile(answer, buffer_ + filled, kDownloadBufferSize - filled,
                                     &received)) {
        failed = true;
        break;
      }
      if (received == 0) break;
      filled += received;
      if (written_ + filled > bounds_.largest) return ended(DownloadEnd::TooLarge);
      // Bytes past the answer's own end are no part of the file.
      if (answerEnd_ != kUnknown && written_ + filled > answerEnd_) return kBreak;
      if (filled == kDownloadBufferSize && !flush(filled)) return ended(DownloadEnd::SinkStopped);
      tellProgress(written_ + filled, false);
    }
    if (!flush(filled)) return ended(DownloadEnd::SinkStopped);
    if (failed || (answerEnd_ != kUnknown && written_ < answerEnd_)) return kBreak;
    if (expected_ != kUnknown) {
      // A part that brought less than the rest: its bytes kept, the rest asked for.
      if (written_ < expected_) return kAgain;
      tellProgress(written_, true);
      return ended(DownloadEnd::Complete);
    }
    if (written_ == 0) return ended(DownloadEnd::Empty);
    tellProgress(written_, true);
    if (takesRanges_ && !confirmed_) {
      confirmed_ = true;
      confirming_ = true;
      return kAgain;
    }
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
    sink_.progress(sink_.context, received,
                   expected_ == kUnknown ? -1 : static_cast<std::int64_t>(expected_));
  }

  const DownloadSink& sink_;
  const DownloadBounds& bounds_;
  unsigned char* const buffer_;
  FileAnswer* const answer_;
  std::uint64_t written_ = 0;           // the bytes the sink has
  std::uint64_t expected_ = kUnknown;   // the file's length, once an answer names it
  std::uint64_t answerEnd_ = kUnknown;  // where the answer under way ends, when it says
  bool answered_ = false;               // a first answer came: a failed connection is a break
  bool takesRanges_ = false;            // the server said it takes byte ranges
  bool confirming_ = false;             // the next request confirms a clean end
  bool confirmed_ = false;
  std::int32_t misplacedPartsLeft_ = 1;  // 206s of no use: the file asked for whole again
  std::int32_t changesLeft_ = 1;         // answers naming another length
  char validator_[kValidatorSize] = "";
  ULONGLONG lastProgress_ = 0;
  std::uint32_t refusedWith_ = 0;  // the status that ended it as BadStatus
};

}  // namespace

DownloadEnd downloadFile(const Text& url, const DownloadSink& sink, const DownloadBounds& bounds,
                         std::uint32_t* refusedWith, FileAnswer* answer) {
  if (refusedWith != nullptr) *refusedWith = 0;
  if (answer != nullptr) *answer = FileAnswer();
  FetchTarget target;
  if (url.length() == 0 || !crackFetchUrl(url, target)) return DownloadEnd::NoAnswer;
  HINTERNET root = processFetchSession().rootHandle();
  if (root == nullptr) return DownloadEnd::NoAnswer;
  std::unique_ptr<unsigned char, BufferReleaser> buffer(
      static_cast<unsigned char*>(heapTryAllocate(kDownloadBufferSize)));
  if (!buffer) return DownloadEnd::Broken;
  Download download(sink, bounds, buffer.get(), answer);
  const DownloadEnd end = download.run(root, url, target);
  if (refusedWith != nullptr && end == DownloadEnd::BadStatus)
    *refusedWith = download.refusedWith();
  return end;
}
