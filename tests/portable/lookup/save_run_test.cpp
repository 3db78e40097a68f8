// The save of a list: each item looked up and its file opened under a name
// of its own (numbered while taken), downloaded and told; a service gone or
// a full disk ends the asking, and whoever was told may end the run.
#include "lookup/item_list.h"
#include "lookup/save_run.h"

#include <gtest/gtest.h>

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

NameOpening fakeOpen(void*, const FileName& name, SaveFault&) {
  const std::u16string wide(name.view());
  if (!names.insert(wide).second) return NameOpening::NameTaken;
  events.push_back("open " + narrow(wide));
  return NameOpening::Opened;
}

SaveFault fakeDownload(void*, std::int32_t index, const Text& address) {
  events.push_back("download " + std::to_string(index) + " " + std::string(address.view()));
  return downloads.at(downloaded++);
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

// A name taken by every number up to the last one tried: the last is still
// tried, and past it the item cannot be written.
TEST_F(SaveRunTest, TriesNumberedNamesUpToTheLast) {
  const struct {
    const char* name;
    bool lastFree;
    std::vector<std::string> events;
  } cases[] = {
      {"LastNumberFree",
       true,
       {"ask 1", "open a (10000).mp3", "download 0 http://x/a.mp3",
        "told 0 " + kAddressOutcome + " "}},
      {"EveryNumberTaken", false, {"ask 1", "told 0 " + kAddressOutcome + " 无法写入"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    answers = {"a.mp3"};
    downloads = {SaveFault::None};
    names.insert(u"a.mp3");
    const int last = c.lastFree ? 9999 : 10000;
    for (int n = 2; n <= last; ++n) {
      const std::string numbered = "a (" + std::to_string(n) + ").mp3";
      names.insert(std::u16string(numbered.begin(), numbered.end()));
    }
    EXPECT_EQ(run("1"), 1);
    EXPECT_EQ(events, c.events);
  }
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

}  // namespace
