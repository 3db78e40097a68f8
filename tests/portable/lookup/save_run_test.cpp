// The save of a list: each item looked up and its file opened under a name
// of its own (numbered while taken), downloaded and told; a service gone or
// a full disk ends the asking, and whoever was told may end the run.
#include "lookup/item_list.h"
#include "lookup/save_run.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr char kWebHost[] = "www.example.com";

// The fake service's answer to each URL: an address's file name, "-" for a
// missing sound, "" for no answer at all.
std::vector<std::string> answers;
std::size_t lookups = 0;
// The names on the fake disk, and what each download does.
std::set<std::u16string> names;
std::vector<SaveFault> downloads;
std::size_t downloaded = 0;
std::vector<std::string> events;
std::int32_t lastToldIndex = 1000;

Fetched fakeLookUp(const Text& url) {
  events.push_back("ask " + std::string(url.view()));
  const std::string& answer = answers.at(lookups++);
  if (answer.empty()) return {FetchEnd::NoAnswer, ByteSet()};
  const std::string body = answer == "-" ? R"({"msg":"Sound not exist"})"
                                         : R"({"source":"http:\/\/x\/)" + answer + R"("})";
  return {FetchEnd::Answered, ByteSet::copyOf(body.data(), body.size())};
}

std::int32_t noAnsi(std::string_view, char16_t*, std::int32_t) { return 0; }

std::string narrow(std::u16string_view wide) { return std::string(wide.begin(), wide.end()); }

NameOpening fakeOpen(void*, std::int32_t, const FileName& name, SaveFault&) {
  const std::u16string wide(name.view());
  if (!names.insert(wide).second) return NameOpening::NameTaken;
  events.push_back("open " + narrow(wide));
  return NameOpening::Opened;
}

// The fake clock of the pool below, which each download in turn moves on
// by downloadMilliseconds.
std::uint64_t clockNow = 0;
std::uint64_t downloadMilliseconds = 0;
// Where given, what the download of an item comes to, in place of the next
// of `downloads`.
std::map<std::int32_t, SaveFault> downloadOf;

SaveFault fakeDownload(void*, std::int32_t, std::int32_t index, const Text& address,
                       const FileName&) {
  events.push_back("download " + std::to_string(index) + " " + std::string(address.view()));
  clockNow += downloadMilliseconds;
  const auto scripted = downloadOf.find(index);
  return scripted != downloadOf.end() ? scripted->second : downloads.at(downloaded++);
}

bool fakeTold(void*, std::int32_t index, const SavedItem& item) {
  events.push_back("told " + std::to_string(index) + " " +
                   std::to_string(static_cast<int>(item.outcome)) + " " +
                   std::string(saveFaultText(item.fault)));
  return index < lastToldIndex;
}

const SaveSteps kSteps = {fakeLookUp, noAnsi,   fakeOpen, fakeDownload,
                          nullptr,    fakeTold, nullptr,  nullptr};

struct SaveRunTest : testing::Test {
  void SetUp() override {
    lookups = 0;
    downloaded = 0;
    names.clear();
    events.clear();
    lastToldIndex = 1000;
    clockNow = 0;
    downloadMilliseconds = 0;
    downloadOf.clear();
  }

  std::int32_t run(const char* typed) {
    const ItemList items(typed, kWebHost, ItemKinds::NumbersAndAddresses, kAnyNumberOfItems);
    std::vector<Text> urls;
    for (std::int32_t i = 0; i < items.count(); ++i) {
      urls.push_back(Text::copyOf(items.number(i).data(), items.number(i).size()));
    }
    return runSaves(items.numbers(), items.count(), urls.data(), kSteps);
  }
};

const std::string kAddressOutcome = std::to_string(static_cast<int>(AnswerOutcome::Address));
const std::string kMissingOutcome = std::to_string(static_cast<int>(AnswerOutcome::SoundMissing));
const std::string kNoAddressOutcome = std::to_string(static_cast<int>(AnswerOutcome::NoAddress));

TEST_F(SaveRunTest, SavesEachFoundSoundUnderANameOfItsOwn) {
  answers = {"a.mp3", "-", "a.mp3"};
  names.insert(u"a.mp3");  // there before the run
  downloads = {SaveFault::None, SaveFault::None};
  EXPECT_EQ(run("1 2 3"), 3);
  EXPECT_EQ(events, (std::vector<std::string>{
                        "ask 1", "open a (2).mp3", "download 0 http://x/a.mp3",
                        "told 0 " + kAddressOutcome + " ", "ask 2",
                        "told 1 " + kMissingOutcome + " ", "ask 3", "open a (3).mp3",
                        "download 2 http://x/a.mp3", "told 2 " + kAddressOutcome + " "}));
}

TEST_F(SaveRunTest, AFullDiskEndsTheSavingAndAGoneServiceTheAsking) {
  answers = {"a.mp3", "b.mp3"};
  downloads = {SaveFault::DiskFull};
  EXPECT_EQ(run("1 2 3"), 3);
  EXPECT_EQ(events, (std::vector<std::string>{"ask 1", "open a.mp3", "download 0 http://x/a.mp3",
                                              "told 0 " + kAddressOutcome + " 磁盘空间不足",
                                              "told 1 " + kAddressOutcome + " 磁盘空间不足",
                                              "told 2 " + kAddressOutcome + " 磁盘空间不足"}));

  SetUp();
  answers = {"", "b.mp3"};
  EXPECT_EQ(run("1 2"), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"ask 1", "told 0 " + kNoAddressOutcome + " ",
                                              "told 1 " + kNoAddressOutcome + " "}));
}

TEST_F(SaveRunTest, OtherFaultsFailTheirItemAlone) {
  answers = {"a.mp3", "b.mp3"};
  downloads = {SaveFault::NotAudio, SaveFault::None};
  EXPECT_EQ(run("1 2"), 2);
  EXPECT_EQ(events.at(3), "told 0 " + kAddressOutcome + " 不是音频文件");
  EXPECT_EQ(events.back(), "told 1 " + kAddressOutcome + " ");
}

TEST_F(SaveRunTest, EndsWhenTheOneToldHasGone) {
  answers = {"a.mp3", "b.mp3", "c.mp3"};
  downloads = {SaveFault::None, SaveFault::None, SaveFault::None};
  lastToldIndex = 0;
  EXPECT_EQ(run("1 2 3"), 1);
  EXPECT_EQ(lookups, 1u);
}

// A pool whose fetches end last begun first: each slot's URL is looked up
// by fakeLookUp as it ends.
struct ReversePool {
  const Text* urls[kMostFetchSlots] = {};
  static bool start(void* self, std::int32_t slot, const Text& url, std::uint32_t, std::uint32_t) {
    events.push_back("begin " + std::string(url.view()));
    static_cast<ReversePool*>(self)->urls[slot] = &url;
    return true;
  }
  static std::int32_t next(void* self, Fetched& fetched) {
    ReversePool& pool = *static_cast<ReversePool*>(self);
    std::int32_t slot = kMostFetchSlots - 1;
    while (pool.urls[slot] == nullptr) --slot;
    fetched = fakeLookUp(*pool.urls[slot]);
    pool.urls[slot] = nullptr;
    return slot;
  }
  static std::uint64_t now(void*) { return 0; }
};

// The lookups run ahead, their answers in any order; the files come one at
// a time, in the items' order.
TEST_F(SaveRunTest, LooksUpAheadAndSavesInOrder) {
  answers = {"c.mp3", "b.mp3", "a.mp3"};  // in the order the lookups end
  downloads = {SaveFault::None, SaveFault::None, SaveFault::None};
  ReversePool reverse;
  const FetchPool pool = {ReversePool::start, ReversePool::next, ReversePool::now, 0, &reverse};
  SaveSteps steps = kSteps;
  steps.lookUps = &pool;
  steps.jobs = 4;
  const ItemList items("1 2 3", kWebHost, ItemKinds::NumbersAndAddresses, kAnyNumberOfItems);
  const Text urls[] = {Text("1"), Text("2"), Text("3")};
  EXPECT_EQ(runSaves(items.numbers(), items.count(), urls, steps), 3);
  EXPECT_EQ(events,
            (std::vector<std::string>{
                "begin 1", "begin 2", "begin 3", "ask 3", "ask 2", "ask 1", "open a.mp3",
                "download 0 http://x/a.mp3", "told 0 " + kAddressOutcome + " ", "open b.mp3",
                "download 1 http://x/b.mp3", "told 1 " + kAddressOutcome + " ", "open c.mp3",
                "download 2 http://x/c.mp3", "told 2 " + kAddressOutcome + " "}));
}

// A pool on the fake clock: each fetch ends `latency` after its wait, with
// the next of the answers scripted for its URL; the one that ends first is
// taken first, the clock moved on to its end.
struct ClockPool {
  struct Answer {
    std::uint64_t latency;
    Fetched fetched;
  };
  std::map<std::string, std::vector<Answer>> script;
  std::map<std::string, std::size_t> asked;
  struct Slot {
    bool busy = false;
    std::string url;
    std::uint64_t endsAt = 0;
  };
  Slot slots[kMostFetchSlots];

  static Fetched address(const std::string& file) {
    const std::string body = R"({"source":"http:\/\/x\/)" + file + R"("})";
    return {FetchEnd::Answered, ByteSet::copyOf(body.data(), body.size()), 200};
  }
  static Fetched busy(std::int32_t retryAfter) {
    return {FetchEnd::Answered, ByteSet::copyOf("busy", 4), 429, retryAfter};
  }

  static bool start(void* self, std::int32_t slot, const Text& url, std::uint32_t wait,
                    std::uint32_t) {
    ClockPool& pool = *static_cast<ClockPool*>(self);
    const std::string key(url.view());
    events.push_back("ask " + key + " at " + std::to_string(clockNow + wait));
    const Answer& answer = pool.script.at(key).at(pool.asked[key]);
    pool.slots[slot] = {true, key, clockNow + wait + answer.latency};
    return true;
  }
  static std::int32_t next(void* self, Fetched& fetched) {
    ClockPool& pool = *static_cast<ClockPool*>(self);
    std::int32_t first = -1;
    for (std::int32_t slot = 0; slot < kMostFetchSlots; ++slot) {
      if (pool.slots[slot].busy &&
          (first < 0 || pool.slots[slot].endsAt < pool.slots[first].endsAt)) {
        first = slot;
      }
    }
    Slot& slot = pool.slots[first];
    slot.busy = false;
    if (slot.endsAt > clockNow) clockNow = slot.endsAt;
    Answer& answer = pool.script.at(slot.url).at(pool.asked[slot.url]++);
    fetched = std::move(answer.fetched);
    return first;
  }
  static std::uint64_t now(void*) { return clockNow; }
};

// A service that asks item 2 to wait 5 s while item 1's file takes a
// minute: the minute is the file's, not item 2's, which is asked again
// once the file is in, and saved.
TEST_F(SaveRunTest, ADownloadTakesNothingOfThePatienceOfTheItemsAhead) {
  ClockPool clock;
  clock.script["1"].push_back({100, ClockPool::address("a.mp3")});
  clock.script["2"].push_back({50, ClockPool::busy(5)});
  clock.script["2"].push_back({50, ClockPool::address("b.mp3")});
  const FetchPool pool = {ClockPool::start, ClockPool::next, ClockPool::now, 20000, &clock};
  downloads = {SaveFault::None, SaveFault::None};
  downloadMilliseconds = 60000;
  SaveSteps steps = kSteps;
  steps.lookUps = &pool;
  steps.jobs = 4;
  const ItemList items("1 2", kWebHost, ItemKinds::NumbersAndAddresses, kAnyNumberOfItems);
  const Text urls[] = {Text("1"), Text("2")};
  EXPECT_EQ(runSaves(items.numbers(), items.count(), urls, steps), 2);
  EXPECT_EQ(events, (std::vector<std::string>{
                        "ask 1 at 0", "ask 2 at 0", "open a.mp3", "download 0 http://x/a.mp3",
                        "told 0 " + kAddressOutcome + " ", "ask 2 at 60100", "open b.mp3",
                        "download 1 http://x/b.mp3", "told 1 " + kAddressOutcome + " "}));
}

// An address looked up ahead that has expired by the time its file is
// asked for: the sound is looked up once more and its new address tried
// once.
TEST_F(SaveRunTest, AnExpiredAddressIsLookedUpOnceMore) {
  struct Case {
    std::vector<SaveFault> downloads;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {{SaveFault::Expired, SaveFault::None},
       {"begin 1", "ask 1", "open a.mp3", "download 0 http://x/a.mp3", "ask 1", "open b.mp3",
        "download 0 http://x/b.mp3", "told 0 " + kAddressOutcome + " "}},
      {{SaveFault::Expired, SaveFault::Expired},
       {"begin 1", "ask 1", "open a.mp3", "download 0 http://x/a.mp3", "ask 1", "open b.mp3",
        "download 0 http://x/b.mp3", "told 0 " + kAddressOutcome + " 下载失败"}},
  };
  for (const Case& c : cases) {
    SetUp();
    answers = {"a.mp3", "b.mp3"};
    downloads = c.downloads;
    ReversePool reverse;
    const FetchPool pool = {ReversePool::start, ReversePool::next, ReversePool::now, 0, &reverse};
    SaveSteps steps = kSteps;
    steps.lookUps = &pool;
    const ItemList items("1", kWebHost, ItemKinds::NumbersAndAddresses, kAnyNumberOfItems);
    const Text urls[] = {Text("1")};
    EXPECT_EQ(runSaves(items.numbers(), items.count(), urls, steps), 1);
    EXPECT_EQ(events, c.events);
  }
}

}  // namespace
