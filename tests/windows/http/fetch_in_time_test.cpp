// The fetch with its deadline, in this process against a loopback service:
// each fetch lets go of all it took, so that a program that looks up
// thousands of sounds holds no more at the end than after the first, and
// the program's end waits for the close of a fetch answered, not for a
// fetch given up.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "runtime/http/fetch_in_time.h"
#include "runtime/http/http_fetch_body.h"
#include "tests/stand_ins/counting_heap.h"
#include "tests/windows/http/fetch_test_helpers.h"
#include "tests/windows/support/loopback_server.h"

namespace {

// The handles of this process; 0 where the system does not count them
// (Wine).
DWORD handleCount() {
  DWORD count = 0;
  GetProcessHandleCount(GetCurrentProcess(), &count);
  return count;
}

// Fetches `url` with its deadline and waits until its thread has closed
// the connection and parked again.
ByteSet fetchAndSettle(const std::string& url) {
  ByteSet body = fetchUrlBytesInTime(Text::copyOf(url.data(), url.size())).body;
  for (int i = 0; i < 500 && fetchThreadsAlive(); ++i) Sleep(10);
  EXPECT_FALSE(fetchThreadsAlive());
  return body;
}

TEST(FetchInTimeTest, ManyFetchesLeaveNothingBehind) {
  constexpr int kFetches = 100;
  LoopbackServer service;
  for (int i = 0; i <= kFetches; ++i) service.script({httpAnswer("200 OK", "body")});
  const std::string url = "http://" + service.address() + "/sound/info?sound_id=1";
  // The first fetch starts the thread, which stays for the next.
  EXPECT_EQ(bytesOf(fetchAndSettle(url)), "body");
  const long blocksBefore = countingHeapBlocksInUse();
  const DWORD handlesBefore = handleCount();
  for (int i = 0; i < kFetches; ++i) {
    ASSERT_EQ(bytesOf(fetchAndSettle(url)), "body") << i;
  }
  EXPECT_EQ(countingHeapBlocksInUse(), blocksBefore);
  // A few handles may come and go with the service's own sockets.
  EXPECT_LE(handleCount(), handlesBefore + kFetches / 10);
}

// The answer of a body too large is handed over as soon as the reading
// stops, and its connection closes after: Wine reads out the rest of what
// was announced first. The program's end waits for that close.
TEST(FetchInTimeTest, AnEndWaitsForAnAnsweredFetchToClose) {
  LoopbackServer service;
  const std::size_t announced = FetchBody::kLargestBody + 2 * 1024 * 1024;
  ScriptedAnswer tooLarge = {"HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(announced) +
                             "\r\n\r\n"};
  tooLarge.endless = true;
  service.script(tooLarge);
  const std::string url = "http://" + service.address() + "/sound/info?sound_id=1";
  const Fetched fetched = fetchUrlBytesInTime(Text::copyOf(url.data(), url.size()));
  EXPECT_EQ(fetched.end, FetchEnd::Answered);
  waitForAnsweredFetches();
  EXPECT_FALSE(fetchThreadsAlive());
}

// A fetch given up at its bound has no answer to close after: the end does
// not wait for the service that holds it.
TEST(FetchInTimeTest, AnEndDoesNotWaitForAFetchGivenUp) {
  LoopbackServer service;
  ScriptedAnswer held = {"HTTP/1.0 200 OK\r\n\r\n"};
  held.trickle = true;
  service.script(held);
  const std::string url = "http://" + service.address() + "/sound/info?sound_id=1";
  {
    FetchThreads threads;
    const FetchPool pool = threads.pool();
    ASSERT_TRUE(pool.start(pool.self, 0, Text::copyOf(url.data(), url.size()), 0, 200));
    Fetched fetched;
    EXPECT_EQ(pool.next(pool.self, fetched), 0);
    EXPECT_EQ(fetched.end, FetchEnd::NoAnswer);
  }
  const ULONGLONG before = GetTickCount64();
  waitForAnsweredFetches();
  EXPECT_LT(GetTickCount64() - before, kClosingMilliseconds / 2);
  EXPECT_TRUE(fetchThreadsAlive());
  service.releaseReset();
  for (int i = 0; i < 500 && fetchThreadsAlive(); ++i) Sleep(10);
  EXPECT_FALSE(fetchThreadsAlive());
}

}  // namespace
