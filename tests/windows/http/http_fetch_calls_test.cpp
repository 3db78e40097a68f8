// The fetch's WinINet calls, watched through the recording seam while the
// network work stays real: their order and arguments, the read size each
// answer gives, which handles each failure closes, and a connection that
// breaks while the body is read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/http/http_fetch.h"
#include "tests/windows/http/fetch_test_helpers.h"
#include "tests/windows/support/loopback_server.h"
#include "tests/stand_ins/recording_wininet.h"

namespace {

// The calls without their arguments: each one's name and result, and for
// closing, the handle closed.
std::vector<std::string> summary(const std::vector<std::string>& calls) {
  std::vector<std::string> lines;
  for (const std::string& call : calls) {
    if (call.rfind("InternetCloseHandle", 0) == 0) {
      lines.push_back(call);
      continue;
    }
    std::string line = call.substr(0, call.find('('));
    std::size_t arrow = call.rfind(") -> ");
    if (arrow != std::string::npos) line += call.substr(arrow + 1);
    lines.push_back(line);
  }
  return lines;
}

class FetchCallsTest : public testing::Test {
 protected:
  // The root handle is the session's business (its own test program); here
  // it is open before every test, so each sees the calls of one fetch.
  static void SetUpTestSuite() { processFetchSession().rootHandle(); }
  void SetUp() override { recorder().clear(); }

  std::string url(const std::string& rest) const { return "http://" + server_.address() + rest; }
  std::string port() const { return server_.address().substr(server_.address().find(':') + 1); }

  LoopbackServer server_;
};

TEST_F(FetchCallsTest, MakesTheCallsOfOneGetInOrder) {
  server_.script({httpAnswer("200 OK", "hello")});
  std::string address = url("/sound/info?sound_id=123");
  EXPECT_EQ(bytesOf(fetch(address + "#part")), "hello");

  std::vector<std::string> expected = {
      "InternetCanonicalizeUrlA(\"" + address + "\", 2084, " + hex(ICU_NO_ENCODE) + ") -> ok",
      "InternetCrackUrlA(\"" + address + "\", 0, " + hex(0) +
          ", {scheme none, host 256, user 128, password 128, path 2048, extra none}) -> ok",
      "InternetConnectA(root, \"127.0.0.1\", " + port() + ", \"\", \"\", 3, " + hex(0) +
          ", 0) -> conn",
      "InternetSetOptionA(root, 38, {0, null, null}, " +
          std::to_string(sizeof(INTERNET_PROXY_INFO)) + ")",
      "InternetSetOptionA(conn, 43, \"\\0\", 1)",
      "InternetSetOptionA(conn, 44, \"\\0\", 1)",
      "HttpOpenRequestA(conn, \"GET\", \"/sound/info?sound_id=123\", \"HTTP/1.0\", null, "
      "{\"*/*\"}, " +
          hex(INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE) + ", 0) -> req",
      "InternetSetOptionA(req, 2, 10000 ms, 4)",
      "InternetSetOptionA(req, 5, 10000 ms, 4)",
      "InternetSetOptionA(req, 6, 10000 ms, 4)",
      "HttpSendRequestA(req, \"Accept: */*\\r\\n\\r\\n\", 15, null, 0) -> ok",
      "HttpQueryInfoA(req, 5, 32, null) -> \"5\"",
      "InternetReadFile(req, 6) -> 5",
      "InternetReadFile(req, 6) -> 0",
      "InternetCloseHandle(req)",
      "InternetCloseHandle(conn)",
  };
  EXPECT_EQ(recorder().calls, expected);
}

TEST_F(FetchCallsTest, EmptyOrAbsentUrlCallsNothing) {
  EXPECT_TRUE(fetchUrlBytes(Text()).isAbsent());
  EXPECT_TRUE(fetchUrlBytes("").isAbsent());
  EXPECT_TRUE(recorder().calls.empty());
}

TEST_F(FetchCallsTest, UrlWithoutPortGoesToPort80) {
  // Connecting fails on purpose, so that nothing needs port 80.
  recorder().failConnect = true;
  EXPECT_TRUE(fetch("http://127.0.0.1/x").isAbsent());
  ASSERT_EQ(recorder().calls.size(), 3u);
  EXPECT_EQ(recorder().calls[2].substr(0, recorder().calls[2].find(", \"\"")),
            "InternetConnectA(root, \"127.0.0.1\", 80");
}

TEST_F(FetchCallsTest, CanonicalFormTooLongForTheFirstBufferIsRetriedAtTheSizeReported) {
  // Long credentials make the URL outgrow 2084 characters while each part
  // still fits its own buffer.
  std::string object = "/" + std::string(1900, 'a') + "?q=1";
  std::string address = "http://" + std::string(127, 'u') + ":" + std::string(127, 'p') + "@" +
                        server_.address() + object;
  ASSERT_GT(address.size(), 2084u);
  server_.script({httpAnswer("200 OK", "long")});
  EXPECT_EQ(bytesOf(fetch(address)), "long");

  const std::vector<std::string>& calls = recorder().calls;
  ASSERT_GE(calls.size(), 3u);
  std::string head = "InternetCanonicalizeUrlA(\"" + address + "\", ";
  std::string tail = ", " + hex(ICU_NO_ENCODE) + ") -> ";
  std::size_t needs = calls[0].rfind("needs ");
  ASSERT_NE(needs, std::string::npos) << calls[0];
  std::string reported = calls[0].substr(needs + 6);
  EXPECT_EQ(calls[0], head + "2084" + tail + "needs " + reported);
  EXPECT_EQ(calls[1], head + reported + tail + "ok");
  EXPECT_EQ(calls[2].rfind("InternetCrackUrlA", 0), 0u);

  std::vector<std::string> requests = server_.requestsSoFar();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")), "GET " + object + " HTTP/1.0");
}

// --- failures and the handles they close ------------------------------------

enum class Injected { kNothing, kConnectFails, kOpenRequestFails };

struct FailureCase {
  const char* name;
  std::string url;  // with "{server}" and "{refused}" as in withAddresses()
  Injected injected;
  std::vector<std::string> calls;  // as summary() gives them
};

void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }

class FetchFailureTest : public FetchCallsTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(FetchFailureTest, GivesTheAbsentSetAndClosesWhatItOpened) {
  const FailureCase& c = GetParam();
  RefusingPort refusing;
  recorder().failConnect = c.injected == Injected::kConnectFails;
  recorder().failOpenRequest = c.injected == Injected::kOpenRequestFails;
  EXPECT_TRUE(fetch(withAddresses(c.url, server_, refusing)).isAbsent());
  EXPECT_EQ(summary(recorder().calls), c.calls);
  EXPECT_TRUE(server_.requestsSoFar().empty());
}

std::vector<std::string> operator+(std::vector<std::string> head,
                                   const std::vector<std::string>& rest) {
  head.insert(head.end(), rest.begin(), rest.end());
  return head;
}

const std::vector<std::string> kUrlTaken = {"InternetCanonicalizeUrlA -> ok",
                                            "InternetCrackUrlA -> ok"};
const std::vector<std::string> kConnected =
    kUrlTaken + std::vector<std::string>{"InternetConnectA -> conn", "InternetSetOptionA",
                                         "InternetSetOptionA", "InternetSetOptionA"};
const std::vector<std::string> kRequestOpened =
    kConnected + std::vector<std::string>{"HttpOpenRequestA -> req", "InternetSetOptionA",
                                          "InternetSetOptionA", "InternetSetOptionA"};

INSTANTIATE_TEST_SUITE_P(
    Fetch, FetchFailureTest,
    testing::Values(
        FailureCase{"ObjectTooLong",
                    "http://{server}/" + std::string(2047, 'a'),
                    Injected::kNothing,
                    {"InternetCanonicalizeUrlA -> ok", "InternetCrackUrlA -> failed"}},
        FailureCase{"NotHttp", "ftp://{server}/x", Injected::kNothing, kUrlTaken},
        FailureCase{"ConnectFails", "http://{server}/x", Injected::kConnectFails,
                    kUrlTaken + std::vector<std::string>{"InternetConnectA -> failed"}},
        FailureCase{"OpenRequestFails", "http://{server}/x", Injected::kOpenRequestFails,
                    kConnected + std::vector<std::string>{"HttpOpenRequestA -> failed",
                                                          "InternetCloseHandle(conn)"}},
        FailureCase{"SendRefused", "http://{refused}/x", Injected::kNothing,
                    kRequestOpened + std::vector<std::string>{"HttpSendRequestA -> failed",
                                                              "InternetCloseHandle(req)",
                                                              "InternetCloseHandle(conn)"}}),
    RowName());

// --- reading the body ---------------------------------------------------------

struct ReadCase {
  const char* name;
  std::string head;  // status line and headers, without the blank line
  std::size_t bodySize;
  DWORD readSize;  // what every read must ask for
};

void PrintTo(const ReadCase& row, std::ostream* out) { *out << row.name; }

class ReadSizeTest : public FetchCallsTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadSizeTest, ReadsTheWholeBodyInChunksOfTheAnnouncedSize) {
  const ReadCase& c = GetParam();
  std::string body = patternedBytes(c.bodySize);
  server_.script({c.head + "\r\n\r\n" + body});
  EXPECT_EQ(bytesOf(fetch(url("/x"))), body);
  ASSERT_FALSE(recorder().readSizes.empty());
  for (DWORD size : recorder().readSizes) EXPECT_EQ(size, c.readSize);
}

INSTANTIATE_TEST_SUITE_P(
    Fetch, ReadSizeTest,
    testing::Values(
        ReadCase{"AnnouncedLengthPlusOne", "HTTP/1.0 200 OK\r\nContent-Length: 12", 12, 13},
        ReadCase{"NoLength", "HTTP/1.0 200 OK", 12, 10240},
        ReadCase{"LargeBodyAnnounced", "HTTP/1.0 200 OK\r\nContent-Length: 300000", 300000, 102400},
        ReadCase{"LargeBodyUnannounced", "HTTP/1.0 200 OK", 300000, 10240},
        // The value does not fit the 32-byte query buffer.
        ReadCase{"LengthTooLongToQuery",
                 "HTTP/1.0 200 OK\r\nContent-Length: " + std::string(40, '0') + "12", 12, 10240}),
    RowName());

TEST_F(FetchCallsTest, FailedReadGivesTheBytesReadBefore) {
  std::string body = patternedBytes(30000);
  server_.script({"HTTP/1.0 200 OK\r\n\r\n" + body});
  recorder().failingRead = 3;
  EXPECT_EQ(bytesOf(fetch(url("/x"))), body.substr(0, 2 * 10240));
  std::vector<std::string> expected =
      kRequestOpened +
      std::vector<std::string>{"HttpSendRequestA -> ok",     "HttpQueryInfoA -> failed",
                               "InternetReadFile -> 10240",  "InternetReadFile -> 10240",
                               "InternetReadFile -> failed", "InternetCloseHandle(req)",
                               "InternetCloseHandle(conn)"};
  EXPECT_EQ(summary(recorder().calls), expected);
}

TEST_F(FetchCallsTest, ConnectionResetWhileReadingGivesTheBytesReadBefore) {
  // No length: reads of 10240 bytes. The reset comes once two reads have
  // delivered their bytes. Whether the platform then reports a failure or
  // the end of the body is its own affair; the bytes before are kept.
  std::string body = patternedBytes(30000);
  server_.script({"HTTP/1.0 200 OK\r\n\r\n" + body, /*reset=*/true});
  recorder().afterRead = [this](int reads) {
    if (reads == 2) server_.releaseReset();
  };
  std::string result = bytesOf(fetch(url("/x")));

  EXPECT_GE(result.size(), 20480u);
  EXPECT_EQ(result, body.substr(0, result.size()));
  std::vector<std::string> calls = summary(recorder().calls);
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
            (std::vector<std::string>{"InternetCloseHandle(req)", "InternetCloseHandle(conn)"}))
      << testing::PrintToString(recorder().calls);
}

}  // namespace
