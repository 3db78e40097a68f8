// The run of many lookups: the URLs fetched in their order, each body
// handed over as it comes, and the run ended by the first failed fetch.
// The request of each sound, the same bytes for either program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lookup/lookup_run.h"
#include "lookup/request_address.h"

namespace {

// What the fake service answers each URL: its body, or nothing for a
// fetch that found no service ("-" for an answer without a body). The
// run's steps and fetches, in order.
std::vector<std::string> answers;
std::size_t fetches = 0;
std::vector<std::string> events;
// The index whose answered step ends the run, or -1.
std::int32_t refusedIndex = -1;

Fetched fakeFetch(const Text& url) {
  events.push_back("fetch " + std::string(url.view()));
  const std::string& answer = answers.at(fetches++);
  if (answer.empty()) return {FetchEnd::NoAnswer, ByteSet()};
  if (answer == "-") return {FetchEnd::Answered, ByteSet()};
  if (answer == "!") return {FetchEnd::NotSent, ByteSet()};
  return {FetchEnd::Answered, ByteSet::copyOf(answer.data(), answer.size())};
}

std::string bodyText(const ByteSet& body) {
  if (body.isAbsent()) return "absent";
  return std::string(reinterpret_cast<const char*>(body.data()), body.size());
}

const LookupRunSteps kRecordingSteps = {
    fakeFetch,
    [](void*, std::int32_t index) { events.push_back("start " + std::to_string(index)); },
    [](void*, std::int32_t index, ByteSet body) {
      events.push_back("body " + std::to_string(index) + " " + bodyText(body));
      return index != refusedIndex;
    },
    nullptr};

TEST(LookupRunTest, FetchesInTurnAndEndsAtTheFirstFailedFetchOrRefusedBody) {
  const struct {
    const char* name;
    std::vector<std::string> bodies;  // one per URL; empty for a failed fetch
    std::vector<std::string> events;
    std::int32_t answered;
    std::int32_t refused = -1;  // the body whose step ends the run
  } cases[] = {
      {"AllAnswered",
       {"a", "b", "c"},
       {"start 0", "fetch u0", "body 0 a", "start 1", "fetch u1", "body 1 b", "start 2", "fetch u2",
        "body 2 c"},
       3},
      {"SecondFailed",
       {"a", "", "c"},
       {"start 0", "fetch u0", "body 0 a", "start 1", "fetch u1", "body 1 absent"},
       2},
      {"FirstFailed", {"", "b", "c"}, {"start 0", "fetch u0", "body 0 absent"}, 1},
      {"LastFailed",
       {"a", "b", ""},
       {"start 0", "fetch u0", "body 0 a", "start 1", "fetch u1", "body 1 b", "start 2", "fetch u2",
        "body 2 absent"},
       3},
      // An empty answer (a 204, a 500 without a body) or a URL that cannot be
      // sent fails its item alone: the service is still there.
      {"EmptyAnswerGoesOn",
       {"a", "-", "c"},
       {"start 0", "fetch u0", "body 0 a", "start 1", "fetch u1", "body 1 absent", "start 2",
        "fetch u2", "body 2 c"},
       3},
      {"UnsentUrlGoesOn",
       {"!", "b", "c"},
       {"start 0", "fetch u0", "body 0 absent", "start 1", "fetch u1", "body 1 b", "start 2",
        "fetch u2", "body 2 c"},
       3},
      {"SecondRefused",
       {"a", "b", "c"},
       {"start 0", "fetch u0", "body 0 a", "start 1", "fetch u1", "body 1 b"},
       2,
       1},
      {"FirstRefused", {"a", "b", "c"}, {"start 0", "fetch u0", "body 0 a"}, 1, 0},
  };
  const Text urls[] = {Text("u0"), Text("u1"), Text("u2")};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    answers = c.bodies;
    fetches = 0;
    refusedIndex = c.refused;
    EXPECT_EQ(runLookups(urls, 3, kRecordingSteps), c.answered);
    EXPECT_EQ(events, c.events);
  }
}

TEST(LookupRunTest, StartedStepMayBeLeftOut) {
  answers = {"x"};
  refusedIndex = -1;
  fetches = 0;
  events.clear();
  const Text urls[] = {Text("u0")};
  LookupRunSteps steps = kRecordingSteps;
  steps.started = nullptr;
  EXPECT_EQ(runLookups(urls, 1, steps), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"fetch u0", "body 0 x"}));
}

TEST(RequestAddressTest, AsksTheInformationEndpointForTheSoundAsGiven) {
  const struct {
    const char* host;
    std::string soundId;
    const char* address;
  } cases[] = {
      {"api.example.com", "123456", "http://api.example.com/sound/info?sound_id=123456"},
      {"127.0.0.1:18081", "7", "http://127.0.0.1:18081/sound/info?sound_id=7"},
      // Whatever was typed in a number's place goes as it is: the fetch
      // escapes what a request line cannot hold.
      {"api.example.com", "a b&c=\xD6\xD0",
       "http://api.example.com/sound/info?sound_id=a b&c=\xD6\xD0"},
      {"api.example.com", "", "http://api.example.com/sound/info?sound_id="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(requestAddressOf(c.host, c.soundId).view(), c.address) << c.soundId;
  }
}

}  // namespace
