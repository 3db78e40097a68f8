// The fetch as a server sees it and as its caller gets it, with the real
// WinINet and a loopback server in this process: the request's bytes, the
// answers that give a body or the absent set, and the fetches that must
// send nothing at all.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/http/http_fetch_body.h"
#include "tests/windows/http/fetch_test_helpers.h"
#include "tests/windows/support/loopback_server.h"

namespace {

// The header lines of a request, without the request line.
std::vector<std::string> headerLines(const std::string& head) {
  std::vector<std::string> lines;
  std::size_t start = head.find("\r\n") + 2;
  while (start < head.size()) {
    std::size_t end = head.find("\r\n", start);
    if (end == std::string::npos) end = head.size();
    lines.push_back(head.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

int countOf(const std::vector<std::string>& lines, const std::string& line) {
  int count = 0;
  for (const std::string& each : lines) count += each == line;
  return count;
}

bool hasHeader(const std::vector<std::string>& lines, const std::string& name) {
  for (const std::string& each : lines) {
    if (each.size() > name.size() && each[name.size()] == ':' &&
        _strnicmp(each.c_str(), name.c_str(), name.size()) == 0) {
      return true;
    }
  }
  return false;
}

// --- the request on the wire ----------------------------------------------

struct RequestCase {
  const char* name;
  std::string rest;    // what follows the authority in the URL
  std::string object;  // what the request line must carry
};

void PrintTo(const RequestCase& row, std::ostream* out) { *out << row.name; }

class RequestTest : public testing::TestWithParam<RequestCase> {};

// Checks that `request` is a bare HTTP/1.0 GET of `object` with the agent's
// name and "Accept: */*", no referrer and no body.
void expectBareGet(const std::string& request, const std::string& object) {
  // Nothing after the blank line that ends the headers: no body.
  std::size_t headEnd = request.find("\r\n\r\n");
  ASSERT_NE(headEnd, std::string::npos) << request;
  EXPECT_EQ(headEnd + 4, request.size()) << request;
  std::string head = request.substr(0, headEnd);

  EXPECT_EQ(head.substr(0, head.find("\r\n")), "GET " + object + " HTTP/1.0");
  std::vector<std::string> lines = headerLines(head);
  EXPECT_EQ(countOf(lines, std::string("User-Agent: ") + kAgent), 1) << head;
  EXPECT_EQ(countOf(lines, "Accept: */*"), 1) << head;
  EXPECT_FALSE(hasHeader(lines, "Referer")) << head;
  EXPECT_FALSE(hasHeader(lines, "Content-Length")) << head;
}

TEST_P(RequestTest, IsOneBareGetOfTheObject) {
  const RequestCase& c = GetParam();
  LoopbackServer server;
  fetch("http://" + server.address() + c.rest);
  std::vector<std::string> requests = server.requestsSoFar();
  ASSERT_EQ(requests.size(), 1u);
  expectBareGet(requests[0], c.object);
}

INSTANTIATE_TEST_SUITE_P(
    Fetch, RequestTest,
    testing::Values(
        RequestCase{"PathAndQuery", "/sound/info?sound_id=123", "/sound/info?sound_id=123"},
        RequestCase{"FragmentIsNeverSent", "/sound/info?sound_id=123#top?x=1&y=#2",
                    "/sound/info?sound_id=123"},
        RequestCase{"EmptyFragment", "/a#", "/a"},
        // Bytes above 0x7F (here the GBK bytes of a Chinese word) and
        // control bytes go out escaped, each byte as it is, so none is lost
        // and none can break the request line.
        RequestCase{"BytesAbove7FEscaped", "/s?id=\xB8\xE8\xC7\xFA", "/s?id=%B8%E8%C7%FA"},
        RequestCase{"ControlBytesEscaped", "/s?id=1\rX-Evil:1\n\t\x01\x7F",
                    "/s?id=1%0DX-Evil:1%0A%09%01%7F"},
        // Blanks too, also the last one, which canonicalisation would drop.
        RequestCase{"BlanksEscaped", "/s?id= 1 2 ", "/s?id=%201%202%20"},
        // No escape sequence is added or taken away.
        RequestCase{"EscapesKept", "/a%41?q=%2F%20", "/a%41?q=%2F%20"},
        // The longest path with query that fits the 2048-character buffer
        // with its NUL.
        RequestCase{"LongestObject", "/s?" + std::string(2044, 'q'),
                    "/s?" + std::string(2044, 'q')}),
    RowName());

// --- what an answer gives -------------------------------------------------

struct AnswerCase {
  const char* name;
  std::string answer;
  std::optional<std::string> body;  // empty: the absent set
};

void PrintTo(const AnswerCase& row, std::ostream* out) { *out << row.name; }

class AnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerTest, GivesItsBody) {
  const AnswerCase& c = GetParam();
  LoopbackServer server;
  server.script({c.answer});
  ByteSet result = fetch("http://" + server.address() + "/x");
  if (c.body) {
    EXPECT_EQ(bytesOf(result), *c.body);
  } else {
    EXPECT_TRUE(result.isAbsent());
  }
}

constexpr std::size_t kCap = FetchBody::kLargestBody;
const std::string kPage = "<html><body><h1>Not Found</h1></body></html>";
const std::string kBinary = std::string("\0a\0\0b\r\n\0", 8);

INSTANTIATE_TEST_SUITE_P(
    Fetch, AnswerTest,
    testing::Values(
        // The status is never looked at: an error page is a body too.
        AnswerCase{"ErrorPage", httpAnswer("404 Not Found", kPage), kPage},
        AnswerCase{"ServerErrorWithoutLength",
                   httpAnswer("500 Internal Server Error", kPage, false), kPage},
        AnswerCase{"EmptyBody", httpAnswer("200 OK", ""), std::nullopt},
        AnswerCase{"EmptyBodyWithoutLength", httpAnswer("200 OK", "", false), std::nullopt},
        AnswerCase{"NulBytes", httpAnswer("200 OK", kBinary), kBinary},
        AnswerCase{"NulBytesWithoutLength", httpAnswer("200 OK", kBinary, false), kBinary},
        // The connection ends after 400 of the 1000 bytes announced.
        AnswerCase{"CutShortOfItsLength",
                   "HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n" + patternedBytes(400),
                   patternedBytes(400)},
        // A body that reaches the cap is no answer, announced or not.
        AnswerCase{"JustUnderTheCap", httpAnswer("200 OK", patternedBytes(kCap - 1)),
                   patternedBytes(kCap - 1)},
        AnswerCase{"ReachesTheCap", httpAnswer("200 OK", patternedBytes(kCap)), std::nullopt},
        AnswerCase{"ReachesTheCapWithoutLength", httpAnswer("200 OK", patternedBytes(kCap), false),
                   std::nullopt}),
    RowName());

// A service that takes the request and says nothing ends the fetch once
// the wait for its answer times out, not when the service gives up.
TEST(SilentServiceTest, GivesTheAbsentSet) {
  LoopbackServer server;
  server.script({"", true});
  EXPECT_TRUE(fetch("http://" + server.address() + "/x").isAbsent());
  server.releaseReset();
}

// A service that trickles the body without end: the fetch gives up once the
// whole answer has taken 20 s, from its first request on, however long
// the redirections before took.
struct TrickleCase {
  const char* name;
  std::vector<ScriptedAnswer> answers;
};

void PrintTo(const TrickleCase& row, std::ostream* out) { *out << row.name; }

class TricklingBodyTest : public testing::TestWithParam<TrickleCase> {};

TEST_P(TricklingBodyTest, GivesTheAbsentSetOnceTheAnswerHasTaken20Seconds) {
  LoopbackServer server;
  for (const ScriptedAnswer& answer : GetParam().answers) server.script(answer);
  const ULONGLONG start = GetTickCount64();
  EXPECT_TRUE(fetch("http://" + server.address() + "/x").isAbsent());
  const ULONGLONG elapsed = GetTickCount64() - start;
  EXPECT_GE(elapsed, 20000u);
  EXPECT_LT(elapsed, 25000u);
  server.releaseReset();
}

ScriptedAnswer trickledBody() { return {"HTTP/1.0 200 OK\r\n\r\n", false, false, true}; }

INSTANTIATE_TEST_SUITE_P(Fetch, TricklingBodyTest,
                         testing::Values(TrickleCase{"Trickled", {trickledBody()}},
                                         // Each wait on this redirection is shorter than its bound,
                                         // but it counts against the whole answer's.
                                         TrickleCase{"TrickledAfterASlowRedirection",
                                                     {{"HTTP/1.0 302 Found\r\nLocation: /y\r\n\r\n",
                                                       false, false, false, 8000},
                                                      trickledBody()}}),
                         RowName());

// --- redirections -------------------------------------------------------------

std::string redirection(const std::string& status, const std::string& location) {
  return "HTTP/1.0 " + status + "\r\nLocation: " + location +
         "\r\nContent-Type: text/html\r\nContent-Length: 5\r\n\r\nmoved";
}

// `count` redirections, each to the next of "/1" to "/<count>".
std::vector<std::string> chainOf(int count) {
  std::vector<std::string> answers;
  for (int i = 1; i <= count; ++i)
    answers.push_back(redirection("302 Found", "/" + std::to_string(i)));
  return answers;
}

struct RedirectCase {
  const char* name;
  // What the server and another one on the loopback host answer, in
  // order, with "{server}" and "{other}" for their authorities.
  std::vector<std::string> answers;
  std::vector<std::string> otherAnswers;
  std::optional<std::string> body;  // empty: the absent set
  // The object of each request the server and the other one receive.
  std::vector<std::string> objects;
  std::vector<std::string> otherObjects;
};

void PrintTo(const RedirectCase& row, std::ostream* out) { *out << row.name; }

class RedirectTest : public testing::TestWithParam<RedirectCase> {};

// Every request, the first and each redirection's, is the same bare GET,
// and no redirection makes the fetch wait.
TEST_P(RedirectTest, FollowsAtMostFiveRedirectionsWithTheSameGet) {
  const RedirectCase& c = GetParam();
  LoopbackServer server;
  LoopbackServer other;
  auto addressed = [&](const std::string& answer) {
    return withValues(answer, {{"{server}", server.address()}, {"{other}", other.address()}});
  };
  for (const std::string& answer : c.answers) server.script({addressed(answer)});
  for (const std::string& answer : c.otherAnswers) other.script({addressed(answer)});

  const ULONGLONG start = GetTickCount64();
  ByteSet result = fetch("http://" + server.address() + "/dir/a");
  EXPECT_LT(GetTickCount64() - start, 2000u);
  if (c.body) {
    EXPECT_EQ(bytesOf(result), *c.body);
  } else {
    EXPECT_TRUE(result.isAbsent()) << bytesOf(result);
  }

  for (auto [received, objects] : {std::pair{server.requestsSoFar(), c.objects},
                                   std::pair{other.requestsSoFar(), c.otherObjects}}) {
    ASSERT_EQ(received.size(), objects.size());
    for (std::size_t i = 0; i < received.size(); ++i) expectBareGet(received[i], objects[i]);
  }
}

RedirectCase followedStatus(const char* name, const std::string& status) {
  return {name, {redirection(status, "/b"), httpAnswer("200 OK", "to")}, {}, "to", {"/dir/a", "/b"},
          {}};
}

const std::vector<std::string> kLoop(10, redirection("302 Found", "/dir/a"));

INSTANTIATE_TEST_SUITE_P(
    Fetch, RedirectTest,
    testing::Values(
        followedStatus("MovedPermanently301", "301 Moved Permanently"),
        followedStatus("Found302", "302 Found"), followedStatus("SeeOther303", "303 See Other"),
        followedStatus("TemporaryRedirect307", "307 Temporary Redirect"),
        followedStatus("PermanentRedirect308", "308 Permanent Redirect"),
        // Any other status is an answer, its Location or not.
        RedirectCase{"MultipleChoices300NotFollowed",
                     {redirection("300 Multiple Choices", "/b")},
                     {},
                     "moved",
                     {"/dir/a"},
                     {}},
        RedirectCase{
            "AbsoluteLocation",
            {redirection("302 Found", "http://{server}/b?x=1"), httpAnswer("200 OK", "to")},
            {},
            "to",
            {"/dir/a", "/b?x=1"},
            {}},
        RedirectCase{"HostRelativeLocation",
                     {redirection("302 Found", "/b?x=1"), httpAnswer("200 OK", "to")},
                     {},
                     "to",
                     {"/dir/a", "/b?x=1"},
                     {}},
        RedirectCase{"RelativeLocation",
                     {redirection("302 Found", "b?x=1#f"), httpAnswer("200 OK", "to")},
                     {},
                     "to",
                     {"/dir/a", "/dir/b?x=1"},
                     {}},
        RedirectCase{"OtherPort",
                     {redirection("302 Found", "http://{other}/b")},
                     {httpAnswer("200 OK", "there")},
                     "there",
                     {"/dir/a"},
                     {"/b"}},
        RedirectCase{"BackFromTheOtherPort",
                     {redirection("302 Found", "http://{other}/b"), httpAnswer("200 OK", "back")},
                     {redirection("302 Found", "http://{server}/c")},
                     "back",
                     {"/dir/a", "/c"},
                     {"/b"}},
        // A relative location is resolved against the place that sent it,
        // not the first one asked.
        RedirectCase{"RelativeLocationAfterAChangeOfHost",
                     {redirection("302 Found", "http://{other}/cdn/a")},
                     {redirection("302 Found", "b"), redirection("302 Found", "../sound/c?d"),
                      httpAnswer("200 OK", "there")},
                     "there",
                     {"/dir/a"},
                     {"/cdn/a", "/cdn/b", "/sound/c?d"}},
        RedirectCase{"ChainOfFive",
                     chainOf(5) + std::vector<std::string>{httpAnswer("200 OK", "end")},
                     {},
                     "end",
                     {"/dir/a", "/1", "/2", "/3", "/4", "/5"},
                     {}},
        RedirectCase{"ChainOfSix",
                     chainOf(6) + std::vector<std::string>{httpAnswer("200 OK", "end")},
                     {},
                     std::nullopt,
                     {"/dir/a", "/1", "/2", "/3", "/4", "/5"},
                     {}},
        RedirectCase{
            "LoopToItself", kLoop, {}, std::nullopt, std::vector<std::string>(6, "/dir/a"), {}},
        RedirectCase{"OtherScheme",
                     {redirection("302 Found", "ftp://{server}/b")},
                     {},
                     std::nullopt,
                     {"/dir/a"},
                     {}},
        RedirectCase{"NoLocation",
                     {"HTTP/1.0 302 Found\r\nContent-Length: 5\r\n\r\nmoved"},
                     {},
                     std::nullopt,
                     {"/dir/a"},
                     {}},
        RedirectCase{
            "EmptyLocation", {redirection("302 Found", "")}, {}, std::nullopt, {"/dir/a"}, {}}),
    RowName());

// The body of a redirection is never read: a service that announces one and
// never sends it holds up neither the next request nor the answer.
TEST(RedirectionBodyTest, IsNotWaitedFor) {
  LoopbackServer server;
  LoopbackServer other;
  server.script({"HTTP/1.0 302 Found\r\nLocation: http://" + other.address() +
                     "/b\r\nContent-Length: 1000\r\n\r\n",
                 /*reset=*/true});
  other.script({httpAnswer("200 OK", "there")});
  struct Delivery {
    LoopbackServer& server;
    std::string body;
    ULONGLONG at = 0;
  } delivery{server, "", 0};

  const std::string url = "http://" + server.address() + "/a";
  const ULONGLONG start = GetTickCount64();
  fetchUrlBytesThen(
      Text::copyOf(url.data(), url.size()),
      [](Fetched fetched, void* context) {
        auto& delivered = *static_cast<Delivery*>(context);
        delivered.at = GetTickCount64();
        delivered.body = bytesOf(fetched.body);
        delivered.server.releaseReset();  // the connection may end now
      },
      &delivery);
  EXPECT_EQ(delivery.body, "there");
  EXPECT_LT(delivery.at - start, 2000u);
}

// --- fetches that send nothing ---------------------------------------------

struct UnsentCase {
  const char* name;
  std::string url;  // with "{server}", "{port}" and "{refused}" as in withAddresses()
};

void PrintTo(const UnsentCase& row, std::ostream* out) { *out << row.name; }

class UnsentTest : public testing::TestWithParam<UnsentCase> {};

TEST_P(UnsentTest, GivesTheAbsentSetAndSendsNothing) {
  LoopbackServer server;
  RefusingPort refusing;
  std::string url = withAddresses(GetParam().url, server, refusing);
  EXPECT_TRUE(fetch(url).isAbsent()) << url;
  EXPECT_TRUE(server.requestsSoFar().empty());
}

// A name under the reserved .invalid domain never resolves; its first label
// is longer than DNS allows (63), so the resolver gives up without sending
// a query anywhere.
const std::string kUnresolvableHost = std::string(64, 'n') + ".invalid";

INSTANTIATE_TEST_SUITE_P(
    Fetch, UnsentTest,
    testing::Values(UnsentCase{"RefusedConnection", "http://{refused}/x"},
                    UnsentCase{"UnresolvableHost", "http://" + kUnresolvableHost + ":{port}/x"},
                    // One character more than the longest that fits.
                    UnsentCase{"ObjectTooLongForItsBuffer",
                               "http://{server}/s?" + std::string(2045, 'q')},
                    UnsentCase{"NotAUrl", "{server}/x"}, UnsentCase{"NotHttp", "ftp://{server}/x"}),
    RowName());

}  // namespace
