// The run of many lookups side by side over a pool whose fetches end in a
// scripted order, on a clock of its own: the bodies told in the URLs'
// order, a dead service ending the asking, and the patience asked for by a
// 429 or 503 answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "lookup/lookup_run.h"

namespace {

// One answer of the fake service: how long it takes, and what it is.
struct Answer {
  // The answer's time in milliseconds; the fetch ends at its start plus this, or at the bound the
  // run gave, whichever comes first.
  std::uint64_t milliseconds;
  // An empty body, or a time past the bound, leaves the fetch's result default-constructed, which
  // the run tells as absent.
  std::string body;  // "" for no answer at all
  std::uint32_t status = 200;
  std::int32_t retryAfter = kNoRetryAfter;
};

// A fetch under way in one slot: its URL, the fake clock time it ends, and the result next hands
// back.
struct Flight {
  std::string url;
  std::uint64_t endsAt;
  Fetched fetched;
};

// The pool: each URL's answers in turn, each fetch ending after its wait
// and its answer's time, or at its bound.
struct FakePool {
  // Each URL's answers in the order they are given; asked counts how many of a URL's answers have
  // been used.
  std::map<std::string, std::vector<Answer>> script;
  std::map<std::string, std::size_t> asked;
  std::vector<Flight> slots = std::vector<Flight>(kMostFetchSlots);
  std::vector<bool> busy = std::vector<bool>(kMostFetchSlots, false);
  // Fake time only moves forward, to the end of each fetch that next returns.
  std::uint64_t clock = 0;
  std::int32_t inFlight = 0;
  std::int32_t mostInFlight = 0;
  std::vector<std::string> events;

  // The context pointer is this fake, so the static callbacks below reach its state; the fake must
  // outlive every use of the pool.
  FetchPool pool() { return {start, next, now, 20000, this}; }

  // Records the ask at the clock plus the wait the run gave, and takes the URL's next scripted
  // answer; asking a URL more times than it has answers throws std::out_of_range.
  static bool start(void* self, std::int32_t slot, const Text& url, std::uint32_t wait,
                    std::uint32_t bound) {
    FakePool& fake = *static_cast<FakePool*>(self);
    EXPECT_FALSE(fake.busy.at(slot));
    const std::string name(url.view());
    fake.events.push_back("ask " + name + " at " + std::to_string(fake.clock + wait));
    const Answer& answer = fake.script.at(name).at(fake.asked[name]++);
    Flight flight = {
        name, fake.clock + wait + std::min<std::uint64_t>(answer.milliseconds, bound), {}};
    // A result is filled in only for a non-empty body that arrives within the bound; otherwise the
    // flight ends at the bound with a default result.
    if (!answer.body.empty() && answer.milliseconds <= bound) {
      flight.fetched = {FetchEnd::Answered, ByteSet::copyOf(answer.body.data(), answer.body.size()),
                        answer.status, answer.retryAfter};
    }
    fake.slots[slot] = std::move(flight);
    fake.busy[slot] = true;
    // mostInFlight is the highest count of fetches under way at once, checked against the jobs the
    // run was given.
    fake.mostInFlight = std::max(fake.mostInFlight, ++fake.inFlight);
    return true;
  }

  // Returns the slot whose fetch ends soonest and jumps the clock to that time; on a tie the
  // lowest slot wins, since only a strictly earlier end replaces the choice.
  static std::int32_t next(void* self, Fetched& fetched) {
    FakePool& fake = *static_cast<FakePool*>(self);
    std::int32_t first = -1;
    for (std::int32_t i = 0; i < kMostFetchSlots; ++i) {
      if (fake.busy[i] && (first < 0 || fake.slots[i].endsAt < fake.slots[first].endsAt)) first = i;
    }
    // The run must only wait while at least one fetch is under way.
    EXPECT_GE(first, 0) << "waited with nothing under way";
    fake.clock = fake.slots[first].endsAt;
    fetched = std::move(fake.slots[first].fetched);
    fake.busy[first] = false;
    --fake.inFlight;
    return first;
  }

  static std::uint64_t now(void* self) { return static_cast<FakePool*>(self)->clock; }
};

// The told step gets no usable context, so it reaches the fake through this global, which runWith
// sets; runs must not overlap.
FakePool* current = nullptr;

std::string bodyText(const ByteSet& body) {
  if (body.isAbsent()) return "absent";
  return std::string(reinterpret_cast<const char*>(body.data()), body.size());
}

// Only the told step is given: it logs each index, body and the current clock, and always returns
// true.
const LookupRunSteps kSteps = {nullptr, nullptr,
                               [](void*, std::int32_t index, ByteSet body) {
                                 current->events.push_back("told " + std::to_string(index) + " " +
                                                           bodyText(body) + " at " +
                                                           std::to_string(current->clock));
                                 return true;
                               },
                               nullptr};

struct RunSeen {
  std::int32_t told;
  std::vector<std::string> events;
  std::int32_t mostInFlight;
};

// The URLs are the script's keys in map order, so u0, u1 and so on have indexes 0, 1 and up, and
// ua to ul sort alphabetically.
RunSeen runWith(std::map<std::string, std::vector<Answer>> script, std::int32_t jobs) {
  FakePool fake;
  fake.script = std::move(script);
  current = &fake;
  std::vector<Text> urls;
  for (const auto& entry : fake.script)
    urls.push_back(Text::copyOf(entry.first.data(), entry.first.size()));
  const FetchPool pool = fake.pool();
  const std::int32_t told =
      runLookups(urls.data(), static_cast<std::int32_t>(urls.size()), pool, jobs, kSteps);
  return {told, fake.events, fake.mostInFlight};
}

// With 4 jobs, u1 ends at 100 and frees a slot for u4; u3 and u4 both end at 200 and one slot goes
// to u5; u0 ends last at 400, and since telling keeps the URLs' order, all six are told then.
TEST(LookupPoolTest, AnswersOutOfOrderAreToldInOrder) {
  const RunSeen run = runWith({{"u0", {{400, "a"}}},
                               {"u1", {{100, "b"}}},
                               {"u2", {{300, "c"}}},
                               {"u3", {{200, "d"}}},
                               {"u4", {{100, "e"}}},
                               {"u5", {{50, "f"}}}},
                              4);
  EXPECT_EQ(run.told, 6);
  EXPECT_EQ(run.mostInFlight, 4);
  EXPECT_EQ(run.events,
            (std::vector<std::string>{"ask u0 at 0", "ask u1 at 0", "ask u2 at 0", "ask u3 at 0",
                                      "ask u4 at 100", "ask u5 at 200", "told 0 a at 400",
                                      "told 1 b at 400", "told 2 c at 400", "told 3 d at 400",
                                      "told 4 e at 400", "told 5 f at 400"}));
}

TEST(LookupPoolTest, JobsBoundTheFetchesUnderWay) {
  for (const std::int32_t jobs : {1, 2, 4, 8}) {
    std::map<std::string, std::vector<Answer>> script;
    for (char c = 'a'; c <= 'l'; ++c) script[std::string("u") + c] = {{100, "x"}};
    const RunSeen run = runWith(script, jobs);
    EXPECT_EQ(run.told, 12);
    EXPECT_EQ(run.mostInFlight, jobs);
  }
}

// Nothing is asked after the failure; what was under way is told.
TEST(LookupPoolTest, ADeadServiceEndsTheAskingAndWaitsForThoseUnderWay) {
  // u2 ends at 150 with no answer: u4, asked at 100, still runs, but u5 and u6 are never asked,
  // and the five others are told in order once u0 and u3 end.
  const RunSeen run = runWith({{"u0", {{300, "a"}}},
                               {"u1", {{100, "b"}}},
                               {"u2", {{150, ""}}},
                               {"u3", {{400, "d"}}},
                               {"u4", {{100, "e"}}},
                               {"u5", {{100, "f"}}},
                               {"u6", {{100, "g"}}}},
                              4);
  EXPECT_EQ(run.told, 5);
  EXPECT_EQ(run.events, (std::vector<std::string>{"ask u0 at 0", "ask u1 at 0", "ask u2 at 0",
                                                  "ask u3 at 0", "ask u4 at 100", "told 0 a at 300",
                                                  "told 1 b at 300", "told 2 absent at 300",
                                                  "told 3 d at 400", "told 4 e at 400"}));
}

// u0 would take 31000 ms, so its fetch ends at the 30000 ms bound with no answer; that comes to
// 30000 only if the run starts it without a wait, as the ask at 0 shows.
TEST(LookupPoolTest, ABoundPassedIsAFailedFetch) {
  const RunSeen run =
      runWith({{"u0", {{31000, "a"}}}, {"u1", {{100, "b"}}}, {"u2", {{100, "c"}}}}, 2);
  EXPECT_EQ(run.told, 3);
  EXPECT_EQ(run.events, (std::vector<std::string>{"ask u0 at 0", "ask u1 at 0", "ask u2 at 100",
                                                  "told 0 absent at 30000", "told 1 b at 30000",
                                                  "told 2 c at 30000"}));
}

// u1 first answers busy at 50. With a 2 s Retry-After it is asked again at 2050, the default rest
// being 1000 ms; u3 is not asked until that second ask ends, so only one fetch runs during the
// rest. With a rest of 0, the second ask waits for u2 to end at 1000. A status of 500 is final, so
// u3 is asked at once.
TEST(LookupPoolTest, PatienceAskedForIsGivenOneFetchAtATime) {
  const struct {
    const char* name;
    Answer first;
    std::vector<std::string> events;
  } cases[] = {
      {"TooManyWithRetryAfter",
       {50, "busy", 429, 2},
       {"ask u0 at 0", "ask u1 at 0", "ask u2 at 0", "told 0 a at 100", "ask u1 at 2050",
        "told 1 b at 2150", "told 2 c at 2150", "ask u3 at 2150", "told 3 d at 2250"}},
      {"TooManyWithout",
       {50, "busy", 429},
       {"ask u0 at 0", "ask u1 at 0", "ask u2 at 0", "told 0 a at 100", "ask u1 at 1050",
        "told 1 b at 1150", "told 2 c at 1150", "ask u3 at 1150", "told 3 d at 1250"}},
      {"UnavailableWithRetryAfter",
       {50, "busy", 503, 0},
       {"ask u0 at 0", "ask u1 at 0", "ask u2 at 0", "told 0 a at 100", "ask u1 at 1000",
        "told 1 b at 1100", "told 2 c at 1100", "ask u3 at 1100", "told 3 d at 1200"}},
      // The longest rest the run gives is given.
      {"ExactlyTwentySeconds",
       {50, "busy", 429, 20},
       {"ask u0 at 0", "ask u1 at 0", "ask u2 at 0", "told 0 a at 100", "ask u1 at 20050",
        "told 1 b at 20150", "told 2 c at 20150", "ask u3 at 20150", "told 3 d at 20250"}},
      // The rest asked for is longer than the run gives: the answer stands,
      // but the run still keeps to one fetch at a time.
      {"LongerThanTwentySeconds",
       {50, "busy", 503, 21},
       {"ask u0 at 0", "ask u1 at 0", "ask u2 at 0", "told 0 a at 100", "told 1 busy at 100",
        "told 2 c at 1000", "ask u3 at 1000", "told 3 d at 1100"}},
      {"PastTheItemsBound",
       {15000, "busy", 429, 15},
       {"ask u0 at 0", "ask u1 at 0", "ask u2 at 0", "told 0 a at 100", "ask u3 at 100",
        "told 1 busy at 15000", "told 2 c at 15000", "told 3 d at 15000"}},
      // Any other status is an answer like any.
      {"ServerError",
       {50, "oops", 500, 1},
       {"ask u0 at 0", "ask u1 at 0", "ask u2 at 0", "ask u3 at 50", "told 0 a at 100",
        "told 1 oops at 100", "told 2 c at 1000", "told 3 d at 1000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunSeen run = runWith({{"u0", {{100, "a"}}},
                                 {"u1", {c.first, {100, "b"}}},
                                 {"u2", {{1000, "c"}}},
                                 {"u3", {{100, "d"}}}},
                                3);
    EXPECT_EQ(run.told, 4);
    EXPECT_EQ(run.events, c.events);
  }
}

// Each busy answer takes 10 ms with no rest, so six asks back to back end at 60 and the sixth busy
// answer is told; the seventh scripted answer is never used.
TEST(LookupPoolTest, AnItemIsAskedSixTimesAtMost) {
  const Answer busy = {10, "busy", 429, 0};
  const RunSeen run = runWith({{"u0", {busy, busy, busy, busy, busy, busy, {10, "never"}}}}, 4);
  EXPECT_EQ(run.told, 1);
  EXPECT_EQ(std::count_if(run.events.begin(), run.events.end(),
                          [](const std::string& e) { return e.rfind("ask", 0) == 0; }),
            6);
  EXPECT_EQ(run.events.back(), "told 0 busy at 60");
}

// u0 is told to rest 5 s at 100, but u1's dead end at 200 cuts that rest short: u0's busy answer
// is told at 200 and u0 is not asked again.
TEST(LookupPoolTest, ADeadServiceEndsTheRests) {
  const RunSeen run = runWith(
      {{"u0", {{100, "busy", 429, 5}, {100, "a"}}}, {"u1", {{200, ""}}}, {"u2", {{100, "c"}}}}, 3);
  EXPECT_EQ(run.told, 3);
  EXPECT_EQ(run.events, (std::vector<std::string>{"ask u0 at 0", "ask u1 at 0", "ask u2 at 0",
                                                  "told 0 busy at 200", "told 1 absent at 200",
                                                  "told 2 c at 200"}));
}

}  // namespace
