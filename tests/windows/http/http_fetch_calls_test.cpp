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

// The flags of every request sent over plain HTTP.
const DWORD kRequestFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT;
// The info level of the status query, as the recorder writes it.
const std::string kStatusQuery = std::to_string(HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER);

class FetchCallsTest : public testing::Test {
 protected:
  // The root handle is the session's business (its own test program); here
  // it is open before every test, so each sees the calls of one fetch.
  static void SetUpTestSuite() { processFetchSession().rootHandle(); }
  void SetUp() override { recorder().clear(); }

  std::string url(const std::string& rest) const { return "http://" + server_.address() + rest; }
  std::string port() const { return portOf(server_.address()); }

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
          hex(kRequestFlags) + ", 0) -> req",
      "InternetSetOptionA(req, 2, 10000 ms, 4)",
      "InternetSetOptionA(req, 5, 10000 ms, 4)",
      "InternetSetOptionA(req, 6, 10000 ms, 4)",
      "HttpSendRequestA(req, \"Accept: */*\\r\\n\\r\\n\", 15, null, 0) -> ok",
      "HttpQueryInfoA(req, " + kStatusQuery + ", 4, null) -> 200",
      "HttpQueryInfoA(req, 5, 32, null) -> \"5\"",
      "InternetQueryDataAvailable(req, " + hex(0) + ", 0) -> 5",
      "InternetReadFile(req, 5) -> 5",
      "InternetQueryDataAvailable(req, " + hex(0) + ", 0) -> 0",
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
  recorder().failingConnect = 1;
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
  recorder().failingConnect = c.injected == Injected::kConnectFails ? 1 : 0;
  recorder().failOpenRequest = c.injected == Injected::kOpenRequestFails;
  EXPECT_TRUE(fetch(withAddresses(c.url, server_, refusing)).isAbsent());
  EXPECT_EQ(summary(recorder().calls), c.calls);
  EXPECT_TRUE(server_.requestsSoFar().empty());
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
  DWORD readSize;  // what no read may ask for more than
};

void PrintTo(const ReadCase& row, std::ostream* out) { *out << row.name; }

class ReadSizeTest : public FetchCallsTest, public testing::WithParamInterface<ReadCase> {};

// Each read asks for what has come, at most the read size. Wine hands the
// body over in pieces of 8 KB at most, so here the read size is only ever
// a bound; its rule has rows of its own among the portable tests.
TEST_P(ReadSizeTest, ReadsTheWholeBodyAtMostTheReadSizeAtATime) {
  const ReadCase& c = GetParam();
  std::string body = patternedBytes(c.bodySize);
  server_.script({c.head + "\r\n\r\n" + body});
  EXPECT_EQ(bytesOf(fetch(url("/x"))), body);
  ASSERT_FALSE(recorder().readSizes.empty());
  for (DWORD size : recorder().readSizes) EXPECT_LE(size, c.readSize);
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

// The bytes the reads before the last delivered.
std::size_t deliveredBeforeTheLastRead() {
  std::size_t delivered = 0;
  for (std::size_t i = 0; i + 1 < recorder().readCounts.size(); ++i) {
    delivered += recorder().readCounts[i];
  }
  return delivered;
}

TEST_F(FetchCallsTest, FailedReadGivesTheBytesReadBefore) {
  std::string body = patternedBytes(30000);
  server_.script({"HTTP/1.0 200 OK\r\n\r\n" + body});
  recorder().failingRead = 3;
  std::string result = bytesOf(fetch(url("/x")));

  ASSERT_EQ(recorder().readSizes.size(), 3u);
  EXPECT_GT(deliveredBeforeTheLastRead(), 0u);
  EXPECT_EQ(result, body.substr(0, deliveredBeforeTheLastRead()));
  std::vector<std::string> calls = summary(recorder().calls);
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
            (std::vector<std::string>{"InternetReadFile -> failed", "InternetCloseHandle(req)",
                                      "InternetCloseHandle(conn)"}))
      << testing::PrintToString(recorder().calls);
}

TEST_F(FetchCallsTest, ConnectionResetWhileReadingGivesTheBytesReadBefore) {
  // The reset comes once two reads have delivered their bytes. Whether the
  // platform then reports a failure or the end of the body is its own
  // affair; the bytes before are kept.
  std::string body = patternedBytes(30000);
  server_.script({"HTTP/1.0 200 OK\r\n\r\n" + body, /*reset=*/true});
  recorder().afterRead = [this](int reads) {
    if (reads == 2) server_.releaseReset();
  };
  std::string result = bytesOf(fetch(url("/x")));

  ASSERT_GE(recorder().readCounts.size(), 2u);
  EXPECT_GE(result.size(), recorder().readCounts[0] + recorder().readCounts[1]);
  EXPECT_EQ(result, body.substr(0, result.size()));
  std::vector<std::string> calls = summary(recorder().calls);
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
            (std::vector<std::string>{"InternetCloseHandle(req)", "InternetCloseHandle(conn)"}))
      << testing::PrintToString(recorder().calls);
}

}  // namespace

// --- redirections -------------------------------------------------------------

TEST_F(FetchCallsTest, FollowsARedirectionOnItsConnection) {
  server_.script({"HTTP/1.0 302 Found\r\nLocation: /b\r\n\r\n"});
  server_.script({httpAnswer("200 OK", "to")});
  EXPECT_EQ(bytesOf(fetch(url("/a"))), "to");
  std::vector<std::string> expected =
      kRequestOpened +
      std::vector<std::string>{"HttpSendRequestA -> ok",   "HttpQueryInfoA -> 302",
                               "HttpQueryInfoA -> \"/b\"", "InternetCanonicalizeUrlA -> ok",
                               "InternetCrackUrlA -> ok",  "InternetCloseHandle(req)",
                               "HttpOpenRequestA -> req",  "InternetSetOptionA",
                               "InternetSetOptionA",       "InternetSetOptionA",
                               "HttpSendRequestA -> ok",   "HttpQueryInfoA -> 200",
                               "HttpQueryInfoA -> \"2\"",  "InternetQueryDataAvailable -> 2",
                               "InternetReadFile -> 2",    "InternetQueryDataAvailable -> 0",
                               "InternetCloseHandle(req)", "InternetCloseHandle(conn)"};
  EXPECT_EQ(summary(recorder().calls), expected);
}

// Where the second request of a fetch goes: the redirection's request
// closed first, a new connection for another host or port (the old one
// closed), and the secure flag for https.
struct HopCase {
  const char* name;
  std::string location;  // with the placeholders of withAddresses()
  int failingConnect;    // as in the recorder
  // The closing, connecting and request-opening calls from the first
  // closing on, with the placeholders of withAddresses().
  std::vector<std::string> calls;
};

void PrintTo(const HopCase& row, std::ostream* out) { *out << row.name; }

class RedirectionHopTest : public FetchCallsTest, public testing::WithParamInterface<HopCase> {};

TEST_P(RedirectionHopTest, TakesTheConnectionAndFlagsOfItsPlace) {
  const HopCase& c = GetParam();
  RefusingPort refusing;
  server_.script({"HTTP/1.0 302 Found\r\nLocation: " +
                  withAddresses(c.location, server_, refusing) + "\r\n\r\n"});
  recorder().failingConnect = c.failingConnect;
  fetch(url("/a"));

  std::vector<std::string> calls;
  for (const std::string& call : recorder().calls) {
    if (call.rfind("InternetCloseHandle", 0) == 0 ||
        (!calls.empty() &&
         (call.rfind("InternetConnectA", 0) == 0 || call.rfind("HttpOpenRequestA", 0) == 0))) {
      calls.push_back(call);
    }
  }
  std::vector<std::string> expected;
  for (const std::string& line : c.calls)
    expected.push_back(withAddresses(line, server_, refusing));
  EXPECT_EQ(calls, expected);
}

std::string connectCall(const std::string& host, const std::string& port,
                        const std::string& result) {
  return "InternetConnectA(root, \"" + host + "\", " + port + ", \"\", \"\", 3, " + hex(0) +
         ", 0) -> " + result;
}

std::string openCall(DWORD flags) {
  return "HttpOpenRequestA(conn, \"GET\", \"/b\", \"HTTP/1.0\", null, {\"*/*\"}, " + hex(flags) +
         ", 0) -> req";
}

const std::string kRequestClosed = "InternetCloseHandle(req)";
const std::string kConnectionClosed = "InternetCloseHandle(conn)";

INSTANTIATE_TEST_SUITE_P(
    Fetch, RedirectionHopTest,
    testing::Values(
        HopCase{"SameServer",
                "/b",
                0,
                {kRequestClosed, openCall(kRequestFlags), kRequestClosed, kConnectionClosed}},
        HopCase{"SameServerByItsAddress",
                "http://{server}/b",
                0,
                {kRequestClosed, openCall(kRequestFlags), kRequestClosed, kConnectionClosed}},
        // The refusing port takes no request; the rows are about what is
        // asked for.
        HopCase{
            "OtherPort",
            "http://{refused}/b",
            0,
            {kRequestClosed, kConnectionClosed, connectCall("127.0.0.1", "{refused port}", "conn"),
             openCall(kRequestFlags), kRequestClosed, kConnectionClosed}},
        HopCase{"OtherHost",
                "http://localhost:{port}/b",
                0,
                {kRequestClosed, kConnectionClosed, connectCall("localhost", "{port}", "conn"),
                 openCall(kRequestFlags), kRequestClosed, kConnectionClosed}},
        HopCase{
            "SecureOnTheNamedPort",
            "https://{refused}/b",
            0,
            {kRequestClosed, kConnectionClosed, connectCall("127.0.0.1", "{refused port}", "conn"),
             openCall(kRequestFlags | INTERNET_FLAG_SECURE), kRequestClosed, kConnectionClosed}},
        // Connecting to port 443 fails on purpose, so that nothing there is
        // asked anything.
        HopCase{"SecureOnPort443",
                "https://127.0.0.1/b",
                2,
                {kRequestClosed, kConnectionClosed, connectCall("127.0.0.1", "443", "failed")}}),
    RowName());
