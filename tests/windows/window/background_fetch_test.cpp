// The fetch on a thread of its own, in this process against a loopback
// service that holds its answer back: one fetch at a time, and a stray
// timer gives nothing up; a run's work tells each fetch in turn, and the
// run ends when its work does.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "runtime/http/fetch_in_time.h"
#include "runtime/window/background_fetch.h"
#include "tests/windows/support/loopback_server.h"

namespace {

// Every URL fetched in turn, within its deadline, whatever each gives.
void fetchEach(const Text* urls, std::int32_t count, FetchRun& run, void*) {
  for (std::int32_t i = 0; i < count; ++i) {
    postCount(run, i);
    postBody(run, i, fetchUrlBytesInTime(urls[i]).body);
  }
}

int bodiesHandled = 0;
bool lastBodyAbsent = false;

void onFetched(ByteSet body) {
  ++bodiesHandled;
  lastBodyAbsent = body.isAbsent();
}

// The URLs of a run, moved into it.
OwnedArray<Text> urlList(std::vector<Text> texts) {
  OwnedArray<Text> urls = OwnedArray<Text>::tryWithCount(static_cast<std::int32_t>(texts.size()));
  for (std::int32_t i = 0; i < urls.count(); ++i) urls[i] = std::move(texts[i]);
  return urls;
}

// A run of the one `url`, whose body goes to `handler` at its end.
bool startFetchOf(Text url, void (*handler)(ByteSet body)) {
  struct OneFetch {
    void (*handler)(ByteSet);
    ByteSet body;
  };
  static OneFetch one;
  std::vector<Text> texts;
  texts.push_back(std::move(url));
  const FetchRunHandlers handlers = {nullptr,
                                     [](void* context, std::int32_t, ByteSet body) {
                                       static_cast<OneFetch*>(context)->body = std::move(body);
                                     },
                                     [](void* context, std::int32_t) {
                                       OneFetch* fetch = static_cast<OneFetch*>(context);
                                       fetch->handler(std::move(fetch->body));
                                     },
                                     &one};
  if (backgroundFetchRunning()) return false;
  one.handler = handler;
  return startBackgroundRun(urlList(std::move(texts)), fetchEach, handlers);
}

// Runs this thread's messages, where the fetch's result comes back, for
// `milliseconds`, or until `done`.
template <class Condition>
void runMessagesUntil(DWORD milliseconds, Condition done) {
  const ULONGLONG start = GetTickCount64();
  while (GetTickCount64() - start < milliseconds && !done()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
}

// The same for `milliseconds`, or until a body has been handled when
// `untilHandled`.
void runMessages(DWORD milliseconds, bool untilHandled) {
  const int before = bodiesHandled;
  runMessagesUntil(milliseconds, [&] { return untilHandled && bodiesHandled > before; });
}

Text urlOf(const std::string& address, const char* soundId) {
  const std::string url = "http://" + address + "/sound/info?sound_id=" + soundId;
  return Text::copyOf(url.data(), url.size());
}

Text urlOf(const LoopbackServer& service, const char* soundId) {
  return urlOf(service.address(), soundId);
}

class BackgroundFetchTest : public testing::Test {
 protected:
  // Starts a fetch that the service holds up, without a word, until the
  // test lets it go.
  void SetUp() override {
    service_.script({"", true});
    ASSERT_TRUE(startFetchOf(urlOf(service_, "1"), onFetched));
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
  // The refused fetch's handler is never called, the running one's body
  // included.
  static int refusedHandled = 0;
  EXPECT_FALSE(startFetchOf(urlOf(service_, "2"), [](ByteSet) { ++refusedHandled; }));
  const FetchRunHandlers refusedRun = {nullptr,
                                       [](void*, std::int32_t, ByteSet) { ++refusedHandled; },
                                       [](void*, std::int32_t) { ++refusedHandled; }, nullptr};
  std::vector<Text> urls;
  urls.push_back(urlOf(service_, "3"));
  EXPECT_FALSE(startBackgroundRun(urlList(std::move(urls)), fetchEach, refusedRun));
  EXPECT_TRUE(backgroundFetchRunning());
  service_.releaseReset();
  runMessages(20000, true);
  EXPECT_EQ(bodiesHandled, handledBefore_ + 1);
  EXPECT_EQ(refusedHandled, 0);
  EXPECT_TRUE(lastBodyAbsent);
  EXPECT_EQ(service_.requestsSoFar().size(), 1u);
}

// A timer's message that no run of the window set, as an older one's might be.
TEST_F(BackgroundFetchTest, AnEarlierDeadlineGivesTheRunningFetchNothingUp) {
  HWND notify = FindWindowExA(HWND_MESSAGE, nullptr, "BrennicFetchNotify", nullptr);
  ASSERT_NE(notify, nullptr);
  constexpr WPARAM kDeadlineTimer = 2;
  PostMessageA(notify, WM_TIMER, kDeadlineTimer, 0);
  runMessages(500, false);
  EXPECT_EQ(bodiesHandled, handledBefore_) << "given up before the service answered";
  EXPECT_TRUE(backgroundFetchRunning());
}

// --- a run of fetches -------------------------------------------------------------

// What a run told this thread, in order.
std::vector<std::string> runEvents;

const FetchRunHandlers kRecordingHandlers = {
    [](void*, std::int32_t index) { runEvents.push_back("start " + std::to_string(index)); },
    [](void*, std::int32_t index, ByteSet body) {
      runEvents.push_back(
          "body " + std::to_string(index) + " " +
          (body.isAbsent() ? std::string("absent")
                           : std::string(reinterpret_cast<const char*>(body.data()), body.size())));
    },
    [](void*, std::int32_t fetched) { runEvents.push_back("end " + std::to_string(fetched)); },
    nullptr};

std::string answer(const std::string& body) { return "HTTP/1.0 200 OK\r\n\r\n" + body; }

TEST(BackgroundRunTest, TellsEachFetchInTurn) {
  const struct {
    const char* name;
    bool secondRefused;
    std::vector<std::string> events;
    std::size_t requests;
  } cases[] = {
      {"AllAnswered",
       false,
       {"start 0", "body 0 a", "start 1", "body 1 b", "start 2", "body 2 c", "end 3"},
       3},
      {"SecondRefused",
       true,
       {"start 0", "body 0 a", "start 1", "body 1 absent", "start 2", "body 2 b", "end 3"},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer service;
    RefusingPort refusing;
    for (const char* body : {"a", "b", "c"}) service.script({answer(body)});
    std::vector<Text> texts;
    texts.push_back(urlOf(service, "1"));
    texts.push_back(c.secondRefused ? urlOf(refusing.address(), "2") : urlOf(service, "2"));
    texts.push_back(urlOf(service, "3"));
    OwnedArray<Text> urls = urlList(std::move(texts));
    runEvents.clear();
    ASSERT_TRUE(startBackgroundRun(std::move(urls), fetchEach, kRecordingHandlers));
    EXPECT_TRUE(urls.isEmpty()) << "the URLs are taken over";
    runMessagesUntil(20000, [] { return !backgroundFetchRunning(); });
    EXPECT_EQ(runEvents, c.events);
    EXPECT_EQ(service.requestsSoFar().size(), c.requests);
  }
}

}  // namespace
