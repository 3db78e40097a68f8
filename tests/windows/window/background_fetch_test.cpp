// The fetch on a thread of its own, in this process against a loopback
// service that holds its answer back: one fetch at a time, and only the
// running fetch's own deadline gives it up.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "runtime/window/background_fetch.h"
#include "tests/windows/support/loopback_server.h"

namespace {

int bodiesHandled = 0;
bool lastBodyAbsent = false;

void onFetched(ByteSet body) {
  ++bodiesHandled;
  lastBodyAbsent = body.isAbsent();
}

// Runs this thread's messages, where the fetch's result comes back, for
// `milliseconds`, or until a body has been handled when `untilHandled`.
void runMessages(DWORD milliseconds, bool untilHandled) {
  const int before = bodiesHandled;
  const ULONGLONG start = GetTickCount64();
  while (GetTickCount64() - start < milliseconds && !(untilHandled && bodiesHandled > before)) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
}

Text urlOf(const LoopbackServer& service, const char* soundId) {
  const std::string url = "http://" + service.address() + "/sound/info?sound_id=" + soundId;
  return Text::copyOf(url.data(), url.size());
}

class BackgroundFetchTest : public testing::Test {
 protected:
  // Starts a fetch that the service holds up, without a word, until the
  // test lets it go.
  void SetUp() override {
    service_.script({"", true});
    ASSERT_TRUE(startBackgroundFetch(urlOf(service_, "1"), onFetched));
    ASSERT_TRUE(service_.waitForRequestsStarted(1));
    handledBefore_ = bodiesHandled;
  }

  // Lets the held-up answer break off and waits for its absent body.
  void TearDown() override {
    service_.releaseReset();
    if (backgroundFetchRunning()) runMessages(20000, true);
    EXPECT_FALSE(backgroundFetchRunning());
  }

  LoopbackServer service_;
  int handledBefore_ = 0;
};

TEST_F(BackgroundFetchTest, RefusesASecondFetchWhileOneRuns) {
  EXPECT_FALSE(startBackgroundFetch(urlOf(service_, "2"), onFetched));
  EXPECT_TRUE(backgroundFetchRunning());
  service_.releaseReset();
  runMessages(20000, true);
  EXPECT_EQ(bodiesHandled, handledBefore_ + 1);
  EXPECT_TRUE(lastBodyAbsent);
  EXPECT_EQ(service_.requestsSoFar().size(), 1u);
}

// A deadline timer's message left in the queue from an earlier fetch.
TEST_F(BackgroundFetchTest, AnEarlierDeadlineGivesTheRunningFetchNothingUp) {
  HWND notify = FindWindowExA(HWND_MESSAGE, nullptr, "BrennicFetchNotify", nullptr);
  ASSERT_NE(notify, nullptr);
  constexpr WPARAM kDeadlineTimer = 2;
  PostMessageA(notify, WM_TIMER, kDeadlineTimer, 0);
  runMessages(500, false);
  EXPECT_EQ(bodiesHandled, handledBefore_) << "given up before the service answered";
  EXPECT_TRUE(backgroundFetchRunning());
}

}  // namespace
