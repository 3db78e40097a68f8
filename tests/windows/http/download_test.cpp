// The file download against streaming loopback servers in this process,
// through the real WinINet: whole files of every framing checked byte by
// byte as they arrive (nothing of them is held), breaks taken up again,
// the answers that are no file, and the request as the server sees it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/http/download.h"
#include "tests/shared/row_name.h"
#include "tests/windows/support/file_server.h"
#include "tests/windows/support/loopback_server.h"

namespace {

constexpr char kAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr std::uint64_t kMB = 1 << 20;

// A sink that checks each byte against the pattern at its place in the
// file and keeps only counts.
struct CheckingSink {
  std::uint64_t received = 0;
  std::uint64_t firstWrong = ~0ull;
  int startOvers = 0;
  std::uint64_t progressReceived = 0;
  std::int64_t progressTotal = -2;
  bool refuseWrites = false;

  DownloadSink sink() {
    return {[](void* context, const unsigned char* bytes, std::uint32_t size) {
              auto& self = *static_cast<CheckingSink*>(context);
              if (self.refuseWrites) return false;
              for (std::uint32_t i = 0; i < size; ++i) {
                if (bytes[i] != patternByte(self.received + i) && self.firstWrong == ~0ull) {
                  self.firstWrong = self.received + i;
                }
              }
              self.received += size;
              return true;
            },
            [](void* context) {
              auto& self = *static_cast<CheckingSink*>(context);
              self.received = 0;
              ++self.startOvers;
              return true;
            },
            [](void* context, std::uint64_t soFar, std::int64_t total) {
              auto& self = *static_cast<CheckingSink*>(context);
              self.progressReceived = soFar;
              self.progressTotal = total;
            },
            this};
  }
};

DownloadEnd download(const std::string& url, CheckingSink& sink,
                     const DownloadBounds& bounds = DownloadBounds()) {
  return downloadFile(Text::copyOf(url.data(), url.size()), sink.sink(), bounds);
}

// The value of header `name` in a request's head; "" when it has none.
std::string header(const std::string& head, const std::string& name) {
  const std::string key = "\r\n" + name + ": ";
  std::size_t at = head.find(key);
  if (at == std::string::npos) return "";
  at += key.size();
  return head.substr(at, head.find("\r\n", at) - at);
}

int countOf(const std::string& head, const std::string& line) {
  int count = 0;
  for (std::size_t at = head.find("\r\n" + line + "\r\n"); at != std::string::npos;
       at = head.find("\r\n" + line + "\r\n", at + 1)) {
    ++count;
  }
  return count;
}

// --- whole files ----------------------------------------------------------

struct FileCase {
  const char* name;
  std::uint64_t size;
  Framing framing;
  // 1, or 2 where the answer names no length and the server takes ranges:
  // its clean end is confirmed by a request for the bytes after it.
  std::size_t requests;
};

void PrintTo(const FileCase& row, std::ostream* out) { *out << row.name; }

class WholeFileTest : public testing::TestWithParam<FileCase> {};

TEST_P(WholeFileTest, ArrivesByteForByte) {
  const FileCase& c = GetParam();
  ServedFile file;
  file.size = c.size;
  file.framing = c.framing;
  FileServer server(file);
  CheckingSink sink;
  EXPECT_EQ(download("http://" + server.address() + "/song.mp3", sink), DownloadEnd::Complete);
  EXPECT_EQ(sink.received, c.size);
  EXPECT_EQ(sink.firstWrong, ~0ull);
  EXPECT_EQ(sink.startOvers, 0);
  EXPECT_EQ(sink.progressReceived, c.size);
  EXPECT_EQ(sink.progressTotal,
            c.framing == Framing::Length ? static_cast<std::int64_t>(c.size) : -1);
  const std::vector<std::string> requests = server.requests();
  ASSERT_EQ(requests.size(), c.requests);
  if (c.requests == 2) {
    EXPECT_EQ(header(requests[1], "Range"), "bytes=" + std::to_string(c.size) + "-");
    EXPECT_EQ(header(requests[1], "If-Range"), file.etag);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Download, WholeFileTest,
    testing::Values(FileCase{"OneByte", 1, Framing::Length, 1},
                    FileCase{"OneByteUnannounced", 1, Framing::Unannounced, 2},
                    FileCase{"OneByteChunked", 1, Framing::Chunked, 2},
                    FileCase{"FiveMB", 5 * kMB, Framing::Length, 1},
                    FileCase{"FiveMBUnannounced", 5 * kMB, Framing::Unannounced, 2},
                    FileCase{"FiveMBChunked", 5 * kMB, Framing::Chunked, 2},
                    // Not a multiple of the buffer, so its last block is a part.
                    FileCase{"FiveMBAndABit", 5 * kMB + 12345, Framing::Length, 1},
                    FileCase{"TwoHundredMB", 200 * kMB, Framing::Length, 1}),
    RowName());

// A file of no bytes is no sound, however it is framed.
class EmptyFileTest : public testing::TestWithParam<FileCase> {};

TEST_P(EmptyFileTest, IsNoFile) {
  const FileCase& c = GetParam();
  ServedFile file;
  file.framing = c.framing;
  FileServer server(file);
  CheckingSink sink;
  EXPECT_EQ(download("http://" + server.address() + "/song.mp3", sink), DownloadEnd::Empty);
  EXPECT_EQ(sink.received, 0u);
  EXPECT_EQ(server.requests().size(), c.requests);
}

INSTANTIATE_TEST_SUITE_P(Download, EmptyFileTest,
                         testing::Values(FileCase{"Empty", 0, Framing::Length, 1},
                                         FileCase{"EmptyUnannounced", 0, Framing::Unannounced, 1},
                                         FileCase{"EmptyChunked", 0, Framing::Chunked, 1}),
                         RowName());

// --- breaks ---------------------------------------------------------------

struct BreakCase {
  const char* name;
  ServedFile file;
  DownloadEnd end;
  std::size_t requests;
  int startOvers;
  std::string ifRange;  // what the second request names; "" when it asks for no range
};

void PrintTo(const BreakCase& row, std::ostream* out) { *out << row.name; }

class BreakTest : public testing::TestWithParam<BreakCase> {};

TEST_P(BreakTest, IsTakenUpAgain) {
  const BreakCase& c = GetParam();
  FileServer server(c.file);
  CheckingSink sink;
  DownloadBounds bounds;
  bounds.stallMilliseconds = 500;
  bounds.retries = 2;
  EXPECT_EQ(download("http://" + server.address() + "/song.mp3", sink, bounds), c.end);
  EXPECT_EQ(sink.firstWrong, ~0ull);
  EXPECT_EQ(sink.startOvers, c.startOvers);
  if (c.end == DownloadEnd::Complete) {
    EXPECT_EQ(sink.received, c.file.size);
  }
  const std::vector<std::string> requests = server.requests();
  ASSERT_EQ(requests.size(), c.requests);
  EXPECT_EQ(header(requests[0], "Range"), "");
  // The next try asks for the rest from the byte reached, of this file only.
  const std::string range = header(requests[1], "Range");
  EXPECT_EQ(header(requests[1], "If-Range"), c.ifRange);
  if (c.ifRange.empty()) {
    EXPECT_EQ(range, "");
  } else {
    ASSERT_EQ(range.rfind("bytes=", 0), 0u) << range;
    const std::uint64_t from = std::stoull(range.substr(6));
    EXPECT_GT(from, 0u);
    EXPECT_LE(from, c.file.breakAfter);
    EXPECT_EQ(range, "bytes=" + std::to_string(from) + "-");
  }
}

// A 5 MB file whose first answer stops at 40 %.
ServedFile brokenAt40(Break kind, bool ranges = true, int breaks = 1) {
  ServedFile file;
  file.size = 5 * kMB;
  file.ranges = ranges;
  file.breaks = breaks;
  file.breakAfter = 2 * kMB;
  file.breakKind = kind;
  return file;
}

ServedFile stallingEveryMB() {
  ServedFile file = brokenAt40(Break::Stall, true, 100);
  file.breakAfter = kMB;
  return file;
}

ServedFile withLastModifiedOnly(ServedFile file) {
  file.etag.clear();
  file.lastModified = "Tue, 01 Apr 2025 10:00:00 GMT";
  return file;
}

// Last-Modified this long before the answer's Date.
ServedFile withLastModifiedOnlyBefore(int seconds, ServedFile file) {
  file = withLastModifiedOnly(file);
  file.date = "Tue, 01 Apr 2025 10:0" + std::to_string(seconds / 60) + ":" +
              (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60) + " GMT";
  return file;
}

ServedFile withWeakEtagOnly(ServedFile file) {
  file.etag = "W/\"v1\"";
  return file;
}

ServedFile chunked(ServedFile file) {
  file.framing = Framing::Chunked;
  return file;
}

ServedFile unannounced(ServedFile file) {
  file.framing = Framing::Unannounced;
  file.etag.clear();
  return file;
}

INSTANTIATE_TEST_SUITE_P(
    Download, BreakTest,
    testing::Values(
        BreakCase{"ResetWithRanges", brokenAt40(Break::Reset), DownloadEnd::Complete, 2, 0,
                  "\"v1\""},
        // The server sends the whole file again: the sink starts over.
        BreakCase{"ResetWithoutRanges", brokenAt40(Break::Reset, false), DownloadEnd::Complete, 2,
                  1, "\"v1\""},
        BreakCase{"Stall", brokenAt40(Break::Stall), DownloadEnd::Complete, 2, 0, "\"v1\""},
        // Fewer bytes than announced, then an orderly end: cut, not whole.
        BreakCase{"ClosedShortOfItsLength", brokenAt40(Break::Close), DownloadEnd::Complete, 2, 0,
                  "\"v1\""},
        BreakCase{"ChunkedReset", chunked(brokenAt40(Break::Reset)), DownloadEnd::Complete, 2, 0,
                  "\"v1\""},
        // The server's Date is now, long after the Last-Modified date.
        BreakCase{"ResetNamedByLastModified", withLastModifiedOnly(brokenAt40(Break::Reset)),
                  DownloadEnd::Complete, 2, 0, "Tue, 01 Apr 2025 10:00:00 GMT"},
        BreakCase{"ResetNamedByLastModifiedAMinuteOld",
                  withLastModifiedOnlyBefore(60, brokenAt40(Break::Reset)), DownloadEnd::Complete,
                  2, 0, "Tue, 01 Apr 2025 10:00:00 GMT"},
        // Changed less than a minute before the answer: it may change again
        // within the same second, so it vouches for no bytes.
        BreakCase{"ResetNamedByAWeakLastModified",
                  withLastModifiedOnlyBefore(59, brokenAt40(Break::Reset)), DownloadEnd::Complete,
                  2, 1, ""},
        // A weak tag cannot vouch for bytes: the whole file is asked again.
        BreakCase{"ResetWithAWeakTagOnly", withWeakEtagOnly(brokenAt40(Break::Reset)),
                  DownloadEnd::Complete, 2, 1, ""},
        // No length, no ranges, no validator: only the failed read tells the
        // break from the end, and the whole file is asked for again.
        BreakCase{"UnannouncedResetWithoutRanges", unannounced(brokenAt40(Break::Reset, false)),
                  DownloadEnd::Complete, 2, 1, ""},
        // Every answer stalls after 1 MB: the first try and two more, then it is broken.
        BreakCase{"StallsEveryTry", stallingEveryMB(), DownloadEnd::Broken, 3, 0, "\"v1\""}),
    RowName());

// --- parts that are not the rest ------------------------------------------------

constexpr std::uint64_t kPartFileSize = 5120;

struct PartCase {
  const char* name;
  ServedFile file;
  DownloadEnd end;
  std::size_t requests;
  int startOvers;
  std::uint64_t received;  // what the sink holds at the end
};

void PrintTo(const PartCase& row, std::ostream* out) { *out << row.name; }

class PartTest : public testing::TestWithParam<PartCase> {};

// Only a 206 from the byte reached, of the file's own length and type, adds
// to what the sink has; the file is whole or the download fails.
TEST_P(PartTest, AddsOnlyTheRestOfTheSameFile) {
  const PartCase& c = GetParam();
  FileServer server(c.file);
  CheckingSink sink;
  DownloadBounds bounds;
  bounds.stallMilliseconds = 2000;
  bounds.retries = 2;
  EXPECT_EQ(download("http://" + server.address() + "/song.mp3", sink, bounds), c.end);
  EXPECT_EQ(sink.firstWrong, ~0ull);
  EXPECT_EQ(sink.startOvers, c.startOvers);
  EXPECT_EQ(sink.received, c.received);
  EXPECT_EQ(server.requests().size(), c.requests);
}

// A file of 5,120 bytes whose first `breaks` answers end after 1,000 bytes
// (the 200 that the next starts from among them).
ServedFile brokenAt1000(int breaks = 1, Break kind = Break::Close) {
  ServedFile file;
  file.size = kPartFileSize;
  file.breaks = breaks;
  file.breakAfter = 1000;
  file.breakKind = kind;
  return file;
}

ServedFile withParts(std::uint64_t most, ServedFile file) {
  file.mostPerPart = most;
  return file;
}

ServedFile withWrongParts(WrongPart wrong, int count, ServedFile file) {
  file.wrongPart = wrong;
  file.wrongParts = count;
  return file;
}

ServedFile withHtmlParts(ServedFile file) {
  file.partContentType = "text/html";
  return file;
}

ServedFile chunkedWithoutRanges(ServedFile file) {
  file = chunked(file);
  file.ranges = false;
  file.etag.clear();
  return file;
}

INSTANTIATE_TEST_SUITE_P(
    Download, PartTest,
    testing::Values(
        // "bytes 1000-1999/5120", then the next thousand: none of them uses a retry.
        PartCase{"PartsShortOfTheRest", withParts(1000, brokenAt1000()), DownloadEnd::Complete, 6,
                 0, kPartFileSize},
        PartCase{"PartsPastTheMostRequests", withParts(10, brokenAt1000()), DownloadEnd::Broken,
                 kMostRequestsPerFile, 0, 1000 + 10 * (kMostRequestsPerFile - 1)},
        // The file from its first byte as the answer to "bytes=1000-".
        PartCase{"PartFromTheStart", withWrongParts(WrongPart::FromTheStart, 1, brokenAt1000()),
                 DownloadEnd::Complete, 3, 1, kPartFileSize},
        PartCase{"PartFromTheStartTwice",
                 withWrongParts(WrongPart::FromTheStart, 2, brokenAt1000(3)),
                 DownloadEnd::BadStatus, 4, 1, 1000},
        PartCase{"PartWithoutContentRange",
                 withWrongParts(WrongPart::NoContentRange, 1, brokenAt1000()),
                 DownloadEnd::Complete, 3, 1, kPartFileSize},
        PartCase{"PartOfAnotherLength", withWrongParts(WrongPart::OtherLength, 1, brokenAt1000()),
                 DownloadEnd::Complete, 3, 1, kPartFileSize},
        PartCase{"PartOfAnotherLengthTwice",
                 withWrongParts(WrongPart::OtherLength, 2, brokenAt1000(3)), DownloadEnd::BadStatus,
                 4, 1, 1000},
        // An error page sent as the rest is not written into the sound.
        PartCase{"HtmlPart", withHtmlParts(brokenAt1000()), DownloadEnd::NotAudio, 2, 0, 1000},
        // Cut before its last chunk: the request for the bytes after the
        // end brings them.
        PartCase{"ChunkedCutBeforeItsLastChunk", chunked(brokenAt1000()), DownloadEnd::Complete, 2,
                 0, kPartFileSize},
        // A server that takes no ranges and names no version cannot tell.
        PartCase{"ChunkedCutWithoutRanges", chunkedWithoutRanges(brokenAt1000()),
                 DownloadEnd::Complete, 1, 0, 1000}),
    RowName());

// --- answers that are no file ---------------------------------------------

struct AnswerCase {
  const char* name;
  std::string answer;
  DownloadEnd end;
};

void PrintTo(const AnswerCase& row, std::ostream* out) { *out << row.name; }

class NoFileTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(NoFileTest, EndsWithNothingWritten) {
  const AnswerCase& c = GetParam();
  LoopbackServer server;
  server.script({c.answer});
  CheckingSink sink;
  DownloadBounds bounds;
  bounds.largest = 1000;
  EXPECT_EQ(download("http://" + server.address() + "/song.mp3", sink, bounds), c.end);
  EXPECT_EQ(sink.received, 0u);
  EXPECT_EQ(server.requestsSoFar().size(), 1u);
}

std::string answer(const std::string& status, const std::string& headers, std::size_t bodySize) {
  return "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + std::to_string(bodySize) +
         "\r\nConnection: close\r\n\r\n" + std::string(bodySize, 'x');
}

INSTANTIATE_TEST_SUITE_P(
    Download, NoFileTest,
    testing::Values(
        AnswerCase{"HtmlPage", answer("200 OK", "Content-Type: text/html\r\n", 100),
                   DownloadEnd::NotAudio},
        AnswerCase{"HtmlPageWithCharset",
                   answer("200 OK", "Content-Type: Text/HTML; charset=utf-8\r\n", 100),
                   DownloadEnd::NotAudio},
        AnswerCase{"NotFound", answer("404 Not Found", "Content-Type: text/html\r\n", 100),
                   DownloadEnd::BadStatus},
        AnswerCase{"ServerError", answer("500 Internal Server Error", "", 0),
                   DownloadEnd::BadStatus},
        // A part never asked for is not the file.
        AnswerCase{"UnaskedPart",
                   answer("206 Partial Content", "Content-Range: bytes 10-19/100\r\n", 10),
                   DownloadEnd::BadStatus},
        AnswerCase{"RedirectionWithoutLocation", answer("302 Found", "", 0),
                   DownloadEnd::BadStatus},
        AnswerCase{"NoBytesAnnounced", answer("200 OK", "", 0), DownloadEnd::Empty},
        AnswerCase{"NoBytesUnannounced", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n",
                   DownloadEnd::Empty},
        AnswerCase{"AnnouncedAboveTheLargest", answer("200 OK", "", 1001), DownloadEnd::TooLarge},
        AnswerCase{"SentAboveTheLargest",
                   "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(1001, 'x'),
                   DownloadEnd::TooLarge}),
    RowName());

// A file of exactly the largest size is taken, announced or not.
TEST(DownloadTest, TakesAFileOfTheLargestSize) {
  for (const std::string& head :
       {std::string("Content-Length: 1000\r\n"), std::string("Content-Type: audio/mpeg\r\n")}) {
    SCOPED_TRACE(head);
    LoopbackServer server;
    server.script(
        {"HTTP/1.1 200 OK\r\n" + head + "Connection: close\r\n\r\n" + std::string(1000, 'x')});
    CheckingSink sink;
    DownloadBounds bounds;
    bounds.largest = 1000;
    EXPECT_EQ(download("http://" + server.address() + "/song.mp3", sink, bounds),
              DownloadEnd::Complete);
    EXPECT_EQ(sink.received, 1000u);
  }
}

// 2 GiB, not two thousand million bytes: a file of that size is taken.
TEST(DownloadTest, TheLargestFileIsTwoGibibytes) {
  EXPECT_EQ(DownloadBounds().largest, std::uint64_t{1} << 31);
}

// The status of an answer that is not the file, for the caller to tell an
// expired address.
TEST(DownloadTest, SaysWhichStatusRefusedTheFile) {
  LoopbackServer server;
  server.script({answer("410 Gone", "", 0)});
  CheckingSink sink;
  const std::string url = "http://" + server.address() + "/s.mp3";
  std::uint32_t status = 0;
  EXPECT_EQ(
      downloadFile(Text::copyOf(url.data(), url.size()), sink.sink(), DownloadBounds(), &status),
      DownloadEnd::BadStatus);
  EXPECT_EQ(status, 410u);
}

TEST(DownloadTest, FollowsARedirectionToTheFile) {
  ServedFile file;
  file.size = 100000;
  FileServer files(file);
  LoopbackServer server;
  server.script({"HTTP/1.1 302 Found\r\nLocation: http://" + files.address() +
                 "/f.mp3\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"});
  CheckingSink sink;
  EXPECT_EQ(download("http://" + server.address() + "/song", sink), DownloadEnd::Complete);
  EXPECT_EQ(sink.received, file.size);
  EXPECT_EQ(sink.firstWrong, ~0ull);
  ASSERT_EQ(files.requests().size(), 1u);
  EXPECT_EQ(files.requests()[0].rfind("GET /f.mp3 HTTP/1.1\r\n", 0), 0u);
}

TEST(DownloadTest, NoConnectionIsNoAnswer) {
  RefusingPort refusing;
  CheckingSink sink;
  EXPECT_EQ(download("http://" + refusing.address() + "/song.mp3", sink), DownloadEnd::NoAnswer);
}

TEST(DownloadTest, SinkThatRefusesStopsTheDownload) {
  ServedFile file;
  file.size = 5 * kMB;
  FileServer server(file);
  CheckingSink sink;
  sink.refuseWrites = true;
  EXPECT_EQ(download("http://" + server.address() + "/song.mp3", sink), DownloadEnd::SinkStopped);
  EXPECT_EQ(server.requests().size(), 1u);
}

// The file's GET is the lookup's, as HTTP/1.1: the same agent and Accept,
// no referrer, no range, nothing after the head.
TEST(DownloadTest, RequestIsTheLookupsGetAsHttp11) {
  ServedFile file;
  file.size = 10;
  FileServer server(file);
  CheckingSink sink;
  ASSERT_EQ(download("http://" + server.address() + "/a/song%20x.mp3?id=1#frag", sink),
            DownloadEnd::Complete);
  const std::vector<std::string> requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string& head = requests[0];
  EXPECT_EQ(head.rfind("GET /a/song%20x.mp3?id=1 HTTP/1.1\r\n", 0), 0u) << head;
  EXPECT_EQ(head.size() - head.find("\r\n\r\n"), 4u) << head;
  EXPECT_EQ(countOf(head, std::string("User-Agent: ") + kAgent), 1) << head;
  EXPECT_EQ(countOf(head, "Accept: */*"), 1) << head;
  EXPECT_EQ(header(head, "Host"), server.address()) << head;
  EXPECT_EQ(header(head, "Referer"), "") << head;
  EXPECT_EQ(header(head, "Range"), "") << head;
  EXPECT_EQ(header(head, "If-Range"), "") << head;
}

}  // namespace
