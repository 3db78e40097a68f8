// The fetch with its deadline, in this process against a loopback service:
// each fetch lets go of all it took, so that a program that looks up
// thousands of sounds holds no more at the end than after the first.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "runtime/http/fetch_in_time.h"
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

}  // namespace
