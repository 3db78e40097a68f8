// The save of a list: each item looked up and its file opened under a name
// of its own (numbered while taken), downloaded and told; a service gone or
// a full disk ends the asking, and whoever was told may end the run.
#include "lookup/item_list.h"
#include "lookup/save_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char kWebHost[] = "www.example.com";

// The fake service's answer to each URL: an address's file name, "-" for a
// missing sound, "" for no answer at all, or a whole answer ("{...}").
std::vector<std::string> answers;
std::size_t lookups = 0;
// The names on the fake disk, the part file each item has open, and what
// each download does.
std::set<std::u16string> names;
std::map<std::int32_t, std::u16string> parts;
std::vector<SaveFault> downloads;
std::size_t downloaded = 0;
std::vector<std::string> events;
std::int32_t lastToldIndex = 1000;

Fetched fakeLookUp(const Text& url) {
  events.push_back("ask " + std::string(url.view()));
  const std::string& answer = answers.at(lookups++);
  if (answer.empty()) return {FetchEnd::NoAnswer, ByteSet()};
  const std::string body = answer == "-" ? R"({"msg":"Sound not exist"})"
                           : answer.front() == '{'
                               ? answer
                               : R"({"source":"http:\/\/x\/)" + answer + R"("})";
  return {FetchEnd::Answered, ByteSet::copyOf(body.data(), body.size())};
}

std::int32_t noAnsi(std::string_view, char16_t*, std::int32_t) { return 0; }

std::string narrow(std::u16string_view wide) { return std::string(wide.begin(), wide.end()); }

bool hasPart(const std::u16string& name) {
  for (const auto& part : parts) {
    if (part.second == name) return true;
  }
  return false;
}

NameOpening fakeOpen(void*, std::int32_t, std::int32_t index, const FileName& name, SaveFault&) {
  const std::u16string wide(name.view());
  if (names.count(wide) > 0 || hasPart(wide)) return NameOpening::NameTaken;
  parts[index] = wide;
  events.push_back("open " + narrow(wide));
  return NameOpening::Opened;
}

// A whole file named as its part file was opened goes unsaid; any other
// name is an event.
NameOpening fakeFinish(void*, std::int32_t index, const Text&, const FileName& name, SaveFault&) {
  const std::u16string wide(name.view());
  if (names.count(wide) > 0) return NameOpening::NameTaken;
  names.insert(wide);
  if (parts.at(index) != wide)
    events.push_back("name " + std::to_string(index) + " " + narrow(wide));
  parts.erase(index);
  return NameOpening::Opened;
}

// The fake clock of the pool below, which each download in turn moves on
// by downloadMilliseconds.
std::uint64_t clockNow = 0;
std::uint64_t downloadMilliseconds = 0;
// Where given, what the download of an item comes to, in place of the next
// of `downloads`, and the Content-Disposition of its answer.
std::map<std::int32_t, SaveFault> downloadOf;
std::map<std::int32_t, std::string> dispositionOf;

SaveFault fakeDownload(void*, std::int32_t, std::int32_t index, const Text& address,
                       FileAnswer& answer) {
  events.push_back("download " + std::to_string(index) + " " + std::string(address.view()));
  clockNow += downloadMilliseconds;
  answer = FileAnswer();
  const auto disposition = dispositionOf.find(index);
  if (disposition != dispositionOf.end()) {
    disposition->second.copy(answer.disposition, sizeof answer.disposition - 1);
  }
  const auto scripted = downloadOf.find(index);
  const SaveFault fault =
      scripted != downloadOf.end() ? scripted->second : downloads.at(downloaded++);
  if (fault != SaveFault::None) parts.erase(index);
  return fault;
}

bool fakeTold(void*, std::int32_t index, const SavedItem& item) {
  events.push_back("told " + std::to_string(index) + " " +
                   std::to_string(static_cast<int>(item.outcome)) + " " +
                   std::string(saveFaultText(item.fault)));
  return index < lastToldIndex;
}

const SaveSteps kSteps = {fakeLookUp, noAnsi,   fakeOpen, fakeDownload, fakeFinish,
                          nullptr,    fakeTold, nullptr,  nullptr};

struct SaveRunTest : testing::Test {
  void SetUp() override {
    lookups = 0;
    downloaded = 0;
    names.clear();
    parts.clear();
    dispositionOf.clear();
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
    void (*work)(void*) = nullptr;  // a file's download, run as it ends
    void* workContext = nullptr;
  };
  Slot slots[kMostFetchSlots];
  // How long each file takes, in the order they begin.
  std::vector<std::uint64_t> fileMilliseconds;
  std::size_t filesBegun = 0;
  std::int32_t busyNow = 0;
  std::int32_t filesNow = 0;
  std::int32_t mostBusy = 0;
  std::int32_t mostFiles = 0;

  void occupy(std::int32_t slot, Slot taken) {
    slots[slot] = std::move(taken);
    mostBusy = std::max(mostBusy, ++busyNow);
    if (slots[slot].work != nullptr) mostFiles = std::max(mostFiles, ++filesNow);
  }

  // The answer giving the address of `file`, or `file` itself when it is a
  // whole answer.
  static Fetched address(const std::string& file) {
    return answer(file.front() == '{' ? file : R"({"source":"http:\/\/x\/)" + file + R"("})");
  }
  static Fetched answer(const std::string& body) {
    return {FetchEnd::Answered, ByteSet::copyOf(body.data(), body.size()), 200};
  }
  static Fetched missing() {
    const std::string body = R"({"msg":"Sound not exist"})";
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
    pool.occupy(slot, {true, key, clockNow + wait + answer.latency});
    return true;
  }
  static bool startWork(void* self, std::int32_t slot, void (*work)(void*), void* context) {
    ClockPool& pool = *static_cast<ClockPool*>(self);
    const std::uint64_t takes = pool.fileMilliseconds.at(pool.filesBegun++);
    pool.occupy(slot, {true, "", clockNow + takes, work, context});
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
    --pool.busyNow;
    if (slot.endsAt > clockNow) clockNow = slot.endsAt;
    if (slot.work != nullptr) {
      --pool.filesNow;
      std::exchange(slot.work, nullptr)(slot.workContext);
      fetched = Fetched();
      return first;
    }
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

// A pool on the fake clock that runs the files too: items "1".."N" each
// looked up in 100 ms to the file given, or to the whole answer given.
struct SideBySide {
  ClockPool clock;
  FetchPool pool = {ClockPool::start, ClockPool::next,     ClockPool::now, 20000,
                    &clock,           ClockPool::startWork};

  std::int32_t run(const std::vector<std::string>& files, std::int32_t jobs,
                   std::vector<std::uint64_t> fileMilliseconds) {
    std::string typed;
    std::vector<Text> urls;
    for (std::size_t i = 0; i < files.size(); ++i) {
      const std::string key = std::to_string(i + 1);
      typed += key + " ";
      clock.script[key].push_back({100, ClockPool::address(files[i])});
      urls.push_back(Text::copyOf(key.data(), key.size()));
    }
    clock.fileMilliseconds = std::move(fileMilliseconds);
    SaveSteps steps = kSteps;
    steps.lookUps = &pool;
    steps.jobs = jobs;
    const ItemList items(typed, kWebHost, ItemKinds::NumbersAndAddresses, kAnyNumberOfItems);
    return runSaves(items.numbers(), items.count(), urls.data(), steps);
  }
};

std::vector<std::string> toldOnly() {
  std::vector<std::string> told;
  for (const std::string& event : events) {
    if (event.rfind("told ", 0) == 0) told.push_back(event);
  }
  return told;
}

std::vector<std::string> savedInOrder(std::int32_t count) {
  std::vector<std::string> told;
  for (std::int32_t i = 0; i < count; ++i) {
    told.push_back("told " + std::to_string(i) + " " + kAddressOutcome + " ");
  }
  return told;
}

// Six files of a second each: up to min(jobs, 3) at once, the lookups
// ahead and the files together within the jobs, told in the items' order
// whichever ends first.
TEST_F(SaveRunTest, FilesComeSideBySideWithinTheJobs) {
  struct Case {
    std::int32_t jobs;
    std::int32_t mostFiles;
    std::int32_t mostBusy;
    std::uint64_t endsBy;  // on the fake clock
  };
  const Case cases[] = {
      {1, 1, 1, 6 * 1100},
      {2, 2, 2, 3 * 1100 + 100},
      {4, 3, 4, 2 * 1000 + 400},
      {8, 3, 6, 2 * 1000 + 200},  // a lookup for each of the six at once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("jobs " + std::to_string(c.jobs));
    SetUp();
    downloads.assign(6, SaveFault::None);
    SideBySide run;
    // Later files end sooner, so that they end out of order.
    EXPECT_EQ(run.run({"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3", "6.mp3"}, c.jobs,
                      {1000, 990, 980, 970, 960, 950}),
              6);
    EXPECT_EQ(toldOnly(), savedInOrder(6));
    EXPECT_EQ(run.clock.mostFiles, c.mostFiles);
    EXPECT_EQ(run.clock.mostBusy, c.mostBusy);
    EXPECT_LE(clockNow, c.endsBy);
    EXPECT_EQ(run.clock.busyNow, 0);
  }
}

// Item 7 waits for its patience while three files and an item ready for a
// fourth hold every connection: that minute is not charged to its 30 s,
// and it is asked again once a file has ended.
TEST_F(SaveRunTest, AnItemWaitingWhileTheFilesHoldEveryConnectionKeepsItsPatience) {
  SideBySide run;
  run.clock.script["1"].push_back({10, ClockPool::missing()});
  run.clock.script["2"].push_back({10, ClockPool::missing()});
  run.clock.script["3"].push_back({100, ClockPool::address("3.mp3")});
  run.clock.script["4"].push_back({100, ClockPool::address("4.mp3")});
  run.clock.script["5"].push_back({10, ClockPool::address("5.mp3")});
  run.clock.script["6"].push_back({10, ClockPool::address("6.mp3")});
  run.clock.script["7"].push_back({10, ClockPool::busy(5)});
  run.clock.script["7"].push_back({10, ClockPool::address("7.mp3")});
  run.clock.script["8"].push_back({100, ClockPool::address("8.mp3")});
  run.clock.fileMilliseconds.assign(6, 60000);
  downloads.assign(6, SaveFault::None);
  SaveSteps steps = kSteps;
  steps.lookUps = &run.pool;
  steps.jobs = 4;
  const ItemList items("1 2 3 4 5 6 7 8", kWebHost, ItemKinds::NumbersAndAddresses,
                       kAnyNumberOfItems);
  const Text urls[] = {Text("1"), Text("2"), Text("3"), Text("4"),
                       Text("5"), Text("6"), Text("7"), Text("8")};
  EXPECT_EQ(runSaves(items.numbers(), items.count(), urls, steps), 8);
  EXPECT_NE(std::find(events.begin(), events.end(), "ask 7 at 60100"), events.end());
  EXPECT_EQ(toldOnly().at(6), "told 6 " + kAddressOutcome + " ");
  EXPECT_EQ(run.clock.mostBusy, 4);
}

// The part files are opened in the items' order: the earlier item has the
// plain name though the later one's file ends first.
TEST_F(SaveRunTest, TheEarlierItemHasThePlainNameWhicheverEndsFirst) {
  downloads.assign(2, SaveFault::None);
  SideBySide run;
  EXPECT_EQ(run.run({"a.mp3", "a.mp3"}, 4, {2000, 500}), 2);
  EXPECT_EQ(events, (std::vector<std::string>{
                        "ask 1 at 0", "ask 2 at 0", "open a.mp3", "open a (2).mp3",
                        "download 1 http://x/a.mp3", "download 0 http://x/a.mp3",
                        "told 0 " + kAddressOutcome + " ", "told 1 " + kAddressOutcome + " "}));
}

// A name known only once the file's answer comes is taken in the items'
// order too: the later items' files end first and are named after the
// earlier ones'. A title names the part file from the start, and the
// whole file in turn.
TEST_F(SaveRunTest, ANameFromTheFilesAnswerIsTakenInTheItemsOrder) {
  downloads.assign(3, SaveFault::None);
  dispositionOf = {{0, "attachment; filename=song.mp3"}, {1, "attachment; filename=song.mp3"}};
  SideBySide run;
  EXPECT_EQ(
      run.run({"a", "b", R"({"source":"http:\/\/x\/c","title":"song"})"}, 4, {2000, 500, 100}), 3);
  EXPECT_EQ(events,
            (std::vector<std::string>{"ask 1 at 0", "ask 2 at 0", "ask 3 at 0", "open 1.mp3",
                                      "open 2.mp3", "open song.mp3", "download 2 http://x/c",
                                      "download 1 http://x/b", "download 0 http://x/a",
                                      "name 0 song.mp3", "told 0 " + kAddressOutcome + " ",
                                      "name 1 song (2).mp3", "told 1 " + kAddressOutcome + " ",
                                      "name 2 song (3).mp3", "told 2 " + kAddressOutcome + " "}));
}

// A full disk: the files under way end (the files' own steps stop them),
// no other is opened, and every item after is told the disk is full.
TEST_F(SaveRunTest, AFullDiskStartsNoOtherFile) {
  downloadOf = {{0, SaveFault::DiskFull}, {1, SaveFault::DiskFull}, {2, SaveFault::DiskFull}};
  SideBySide run;
  EXPECT_EQ(run.run({"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"}, 4, {300, 1000, 1000}), 5);
  for (const std::string& event : events) EXPECT_NE(event, "open d.mp3");
  std::vector<std::string> told;
  for (std::int32_t i = 0; i < 5; ++i) {
    told.push_back("told " + std::to_string(i) + " " + kAddressOutcome + " 磁盘空间不足");
  }
  EXPECT_EQ(toldOnly(), told);
  EXPECT_EQ(run.clock.filesNow, 0);
}

// Whoever was told has gone (the window closed) while files are under way:
// the run ends only once they have.
TEST_F(SaveRunTest, WaitsForTheFilesUnderWayWhenTheOneToldHasGone) {
  downloads.assign(3, SaveFault::None);
  lastToldIndex = 0;
  SideBySide run;
  EXPECT_EQ(run.run({"a.mp3", "b.mp3", "c.mp3", "d.mp3"}, 4, {100, 1000, 1000}), 1);
  EXPECT_EQ(run.clock.filesNow, 0);
  for (const std::string& event : events) EXPECT_NE(event, "open d.mp3");
}

}  // namespace
