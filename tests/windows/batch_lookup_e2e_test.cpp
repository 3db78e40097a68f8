// Many sounds in one go, as a user meets it: the real program, built to ask
// a loopback test service, is given a list of numbers and share-page
// addresses; the test reads the window's title while the list is looked
// up, the one message box, the clipboard and what the service received.
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "lookup/batch_texts.h"
#include "tests/windows/song_lookup_fixture.h"

namespace {

std::string addressOf(int soundId) { return "http://x/" + std::to_string(soundId) + ".mp3"; }

std::string answerFor(int soundId) {
  // The "source" field holds addressOf(soundId) with each slash escaped as "\/", so a match with
  // addressOf shows that the program unescaped it. The "id" is 1 for every sound, so each test
  // ties an answer to its sound through forSound and not through this field.
  return okAnswer(R"({"id":1,"source":"http:\/\/x\/)" + std::to_string(soundId) +
                  R"(.mp3","a":"b"})");
}

// A reply with no "source" field. In a list the tests expect it as "N：歌曲不存在"; for a single item
// they expect kSoundMissingText.
const std::string kMissingAnswer = okAnswer(R"({"msg":"Sound not exist"})");

// "1 2 … count", the numbers that answerFor answers.
std::string numbersUpTo(int count) {
  std::string typed;
  // For 3 this gives "1 2 3 ", trailing space included. The tests expect counts such as （50/50）,
  // so a separator at the end must add no empty item.
  for (int n = 1; n <= count; ++n) typed += std::to_string(n) + " ";
  return typed;
}

// Side-by-side lookups reach the service in no fixed order, so both helpers return sorted request
// lines. Comparing them checks which sounds were asked and how often, but not in what order.
class BatchLookupTest : public SongLookupTest {
 protected:
  // The request lines the service received from the `from`th request on,
  // sorted: they go out side by side.
  static std::vector<std::string> requestLines(LoopbackServer& service, std::size_t from = 0) {
    std::vector<std::string> lines;
    // The requests are read once into a local vector, so the loop's bound stays fixed while the
    // service keeps running. `from` skips the requests of earlier rounds: with from = 2, only the
    // third request on is counted.
    const std::vector<std::string> requests = service.requestsSoFar();
    for (std::size_t i = from; i < requests.size(); ++i) lines.push_back(requestLine(requests[i]));
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  // The request lines of `soundIds`, sorted.
  static std::vector<std::string> requestsOf(std::vector<int> soundIds) {
    std::vector<std::string> lines;
    for (int soundId : soundIds) {
      // A repeated id gives two equal lines here. The 429 test relies on this to expect sound 2
      // twice with {1, 2, 2, 3}.
      lines.push_back("GET /sound/info?sound_id=" + std::to_string(soundId) + " HTTP/1.0");
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }
};

// --- what a list is ---------------------------------------------------------------

TEST_F(BatchLookupTest, TwoItemsWithEachSeparator) {
  // The ASCII separators plus the full-width comma and semicolon, the ideographic enumeration
  // comma and the ideographic space. Each one must split "1<sep>2" into exactly two items.
  const char* separators[] = {" ", "\t", "\r\n", "\n", ",", ";", "，", "；", "、", "　"};
  LoopbackServer service(programPaths().servicePort);
  // The program starts once and serves every separator. Each round scripts its own answers and
  // counts requests only from `before` on.
  ASSERT_NO_FATAL_FAILURE(startProgram());
  for (const char* separator : separators) {
    SCOPED_TRACE(std::string("separator \"") + separator + "\"");
    service.script(forSound(std::to_string(1), {answerFor(1)}));
    service.script(forSound(std::to_string(2), {answerFor(2)}));
    const std::size_t before = service.requestsSoFar().size();
    EXPECT_EQ(lookUp(std::string("1") + separator + "2"),
              "下载地址（2/2）：\r\n" + addressOf(1) + "\r\n" + addressOf(2) + kCopiedSentence);
    EXPECT_EQ(clipboardText(), addressOf(1) + "\r\n" + addressOf(2));
    EXPECT_EQ(requestLines(service, before), requestsOf({1, 2}));
  }
}

TEST_F(BatchLookupTest, ShareAddressesAndARepeatedNumber) {
  LoopbackServer service(programPaths().servicePort);
  service.script(forSound(std::to_string(1), {answerFor(1)}));
  service.script(forSound(std::to_string(2), {answerFor(2)}));
  ASSERT_NO_FATAL_FAILURE(startProgram());
  // A full share address with a query, a full-width comma, a bare 2, a repeated 1 and a
  // scheme-less share address all come down to the items 1 and 2. The duplicate is dropped, which
  // the header （2/2） and the single request for each sound confirm.
  EXPECT_EQ(lookUp("http://" + bareWebHost() + "/sound/1?from=share，2 1\r\n" + bareWebHost() +
                   "/sound/2"),
            "下载地址（2/2）：\r\n" + addressOf(1) + "\r\n" + addressOf(2) + kCopiedSentence);
  EXPECT_EQ(requestLines(service), requestsOf({1, 2}));
}

// A text that is neither a list nor one item goes out as typed, as always;
// one item among separators goes out as its number.
TEST_F(BatchLookupTest, AnythingButAnItemOrAListIsSentAsTyped) {
  // Each case pairs typed text with the one request it must cause. "12 34abc" is not a list
  // because one part is no item, so it goes whole with its space sent as %20. " 12，" and "12\r\n"
  // are one item among separators, so they go as the bare 12.
  const struct {
    std::string typed;
    std::string requestLine;
  } cases[] = {
      {"12 34abc", "GET /sound/info?sound_id=12%2034abc HTTP/1.0"},
      {"731685abc", "GET /sound/info?sound_id=731685abc HTTP/1.0"},
      {" 12，", "GET /sound/info?sound_id=12 HTTP/1.0"},
      {"12\r\n", "GET /sound/info?sound_id=12 HTTP/1.0"},
  };
  LoopbackServer service(programPaths().servicePort);
  ASSERT_NO_FATAL_FAILURE(startProgram());
  for (const auto& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    // The reply is scripted without a sound id because the id sent is the very thing under test.
    // Only the last request, the one this case caused, is checked.
    service.script({kMissingAnswer});
    EXPECT_EQ(lookUp(c.typed), kSoundMissingText);
    std::vector<std::string> requests = service.requestsSoFar();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requestLine(requests.back()), c.requestLine);
  }
}

// --- what each item comes to ------------------------------------------------------------

struct OutcomeCase {
  const char* name;
  // answers[i] is scripted for sound i + 1.
  std::vector<std::string> answers;  // of the items 1, 2 and 3
  std::string message;
  // What the clipboard should hold afterwards. It is kClipboardBefore when nothing was found and
  // nothing was copied.
  std::string clipboard;
};

// Lets gtest print a row by its name instead of dumping its bytes.
void PrintTo(const OutcomeCase& c, std::ostream* out) { *out << c.name; }

class BatchOutcomeTest : public BatchLookupTest, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(BatchOutcomeTest, ShowsEachItemAndCopiesEveryAddress) {
  LoopbackServer service(programPaths().servicePort);
  for (std::size_t i = 0; i < GetParam().answers.size(); ++i) {
    // Binding each answer to its sound keeps the pairing right however the program orders its
    // requests.
    service.script(forSound(std::to_string(i + 1), {GetParam().answers[i]}));
  }
  ASSERT_NO_FATAL_FAILURE(startProgram());
  EXPECT_EQ(lookUp("1 2 3"), GetParam().message);
  EXPECT_EQ(clipboardText(), GetParam().clipboard);
  EXPECT_EQ(requestLines(service), requestsOf({1, 2, 3}));
}

// Each item ends one of three ways. Found gives its address line. A missing-sound reply gives
// "N：歌曲不存在". A reply with no "source" (a "url" instead, or an HTML page) gives "N：获取失败". The
// header counts found items only, and with none found there is no kCopiedSentence and the
// clipboard is untouched.
INSTANTIATE_TEST_SUITE_P(
    Batch, BatchOutcomeTest,
    testing::Values(
        OutcomeCase{"MissingAmongFound",
                    {answerFor(1), kMissingAnswer, answerFor(3)},
                    "下载地址（2/3）：\r\n" + addressOf(1) + "\r\n2：歌曲不存在\r\n" +
                        addressOf(3) + kCopiedSentence,
                    addressOf(1) + "\r\n" + addressOf(3)},
        OutcomeCase{
            "AnswerWithoutAnAddress",
            {answerFor(1), okAnswer(R"({"id":2,"url":"http:\/\/x\/2.mp3","a":"b"})"), answerFor(3)},
            "下载地址（2/3）：\r\n" + addressOf(1) + "\r\n2：获取失败\r\n" + addressOf(3) +
                kCopiedSentence,
            addressOf(1) + "\r\n" + addressOf(3)},
        OutcomeCase{"NothingFound",
                    {kMissingAnswer, kMissingAnswer, okAnswer("<html>busy</html>")},
                    "下载地址（0/3）：\r\n1：歌曲不存在\r\n2：歌曲不存在\r\n3：获取失败",
                    kClipboardBefore}),
    RowName());

// --- how many ---------------------------------------------------------------------

TEST_F(BatchLookupTest, FiftyItemsAreLookedUpAndTwentyShown) {
  LoopbackServer service(programPaths().servicePort);
  std::vector<int> all;
  std::string shown;
  std::string copied;
  for (int n = 1; n <= 50; ++n) {
    service.script(forSound(std::to_string(n), {answerFor(n)}));
    all.push_back(n);
    // Only the first 20 addresses go into the box, followed by "……另有 30 首" for the other 30. The
    // clipboard still gets all 50.
    if (n <= 20) shown += "\r\n" + addressOf(n);
    // CRLF goes only between addresses, never before the first, matching the clipboard format.
    copied += (n > 1 ? "\r\n" : "") + addressOf(n);
  }
  ASSERT_NO_FATAL_FAILURE(startProgram());
  EXPECT_EQ(lookUp(numbersUpTo(50)),
            "下载地址（50/50）：" + shown + "\r\n……另有 30 首" + kCopiedSentence);
  EXPECT_EQ(clipboardText(), copied);
  EXPECT_EQ(requestLines(service), requestsOf(all));
}

TEST_F(BatchLookupTest, TwentyOneItemsShowTwentyLinesAndOneMore) {
  LoopbackServer service(programPaths().servicePort);
  std::string shown;
  for (int n = 1; n <= 21; ++n) {
    // The missing replies carry no sound id, so only the request count is checked. One item over
    // 20 gives "……另有 1 首" after the 20 shown lines.
    service.script({kMissingAnswer});
    if (n <= 20) shown += "\r\n" + std::to_string(n) + "：歌曲不存在";
  }
  ASSERT_NO_FATAL_FAILURE(startProgram());
  EXPECT_EQ(lookUp(numbersUpTo(21)), "下载地址（0/21）：" + shown + "\r\n……另有 1 首");
  EXPECT_EQ(clipboardText(), kClipboardBefore);
  EXPECT_EQ(service.requestsSoFar().size(), 21u);
}

// 50 items are taken and 51 are refused. The refusal comes before any request, so the service sees
// nothing and the clipboard keeps its text.
TEST_F(BatchLookupTest, FiftyOneItemsAreRefusedUnfetched) {
  LoopbackServer service(programPaths().servicePort);
  ASSERT_NO_FATAL_FAILURE(startProgram());
  EXPECT_EQ(lookUp(numbersUpTo(51)), kTooManyItemsText);
  EXPECT_EQ(clipboardText(), kClipboardBefore);
  EXPECT_TRUE(service.requestsSoFar().empty());
}

// --- the clipboard held by another program ------------------------------------------

// This process holds the clipboard open for `milliseconds` from a window of
// its own, as a clipboard manager or a remote desktop does.
class ClipboardHeld {
 public:
  explicit ClipboardHeld(DWORD milliseconds)
      : opened_(CreateEventA(nullptr, TRUE, FALSE, nullptr)), holder_([this, milliseconds] {
          HWND window =
              CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
          held_ = OpenClipboard(window) != FALSE;
          SetEvent(opened_);
          Sleep(milliseconds);
          if (held_) CloseClipboard();
          DestroyWindow(window);
        }) {
    WaitForSingleObject(opened_, INFINITE);
  }
  ~ClipboardHeld() {
    // Joining first means the clipboard is closed before the event handle goes. With a 5000 ms
    // hold, the test's scope waits here for the rest of the hold.
    holder_.join();
    CloseHandle(opened_);
  }
  ClipboardHeld(const ClipboardHeld&) = delete;
  ClipboardHeld& operator=(const ClipboardHeld&) = delete;

  bool held() const { return held_; }

 private:
  HANDLE opened_;
  bool held_ = false;
  // Declared last, so the thread starts only after opened_ exists and held_ has been set to false.
  // Otherwise the initializer could overwrite the thread's result.
  std::thread holder_;
};

struct HeldCase {
  const char* name;
  int items;
  DWORD heldMilliseconds;
  std::string message;
  std::string clipboard;
};

void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.name; }

// The lines "\r\n<address>" of the items from 1 to `last`.
std::string addressLines(int last) {
  std::string lines;
  for (int n = 1; n <= last; ++n) lines += "\r\n" + addressOf(n);
  return lines;
}

std::string addressesCopied(int last) { return addressLines(last).substr(2); }

class ClipboardHeldTest : public BatchLookupTest, public testing::WithParamInterface<HeldCase> {};

// The clipboard is taken while the last answer is on its way.
TEST_P(ClipboardHeldTest, TheCopyWaitsUpToASecondAndThenShowsEveryAddress) {
  const HeldCase& c = GetParam();
  LoopbackServer service(programPaths().servicePort);
  for (int n = 1; n < c.items; ++n) service.script(forSound(std::to_string(n), {answerFor(n)}));
  ScriptedAnswer last = {answerFor(c.items)};
  // Delaying the last answer by 100 ms leaves time to take the clipboard after every request has
  // gone out but before the copy.
  last.pauseMilliseconds = 100;
  service.script(forSound(std::to_string(c.items), last));
  ASSERT_NO_FATAL_FAILURE(startProgram());
  const std::string typed = c.items == 1 ? "1" : numbersUpTo(c.items);
  SendMessageA(GetDlgItem(window_, kIdEditBox), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(typed.c_str()));
  pressDownloadOnly();
  // Once every request has started, the program can only be waiting on answers, so the clipboard
  // is taken before the copy.
  ASSERT_TRUE(service.waitForRequestsStarted(c.items));
  HWND box = nullptr;
  {
    ClipboardHeld held(c.heldMilliseconds);
    ASSERT_TRUE(held.held());
    const ULONGLONG start = GetTickCount64();
    box = program_.waitForWindow(kMessageCaption, 3000);
    // The box must come within 1800 ms of taking the clipboard. A 300 ms hold lets the copy
    // succeed. A 5000 ms hold makes the copy give up: the box then lists all 50 addresses with
    // kCopyFailedSentence, and the clipboard keeps its earlier text.
    EXPECT_LE(GetTickCount64() - start, 1800u) << "the window waited on";
  }
  EXPECT_EQ(closeMessageBox(box), c.message);
  EXPECT_EQ(clipboardText(), c.clipboard);
}

INSTANTIATE_TEST_SUITE_P(
    Held, ClipboardHeldTest,
    testing::Values(
        HeldCase{"OneNumberForAMoment", 1, 300,
                 std::string(kAddressLabel) + addressOf(1) + kCopiedSentence, addressOf(1)},
        HeldCase{"FiftyForAMoment", 50, 300,
                 "下载地址（50/50）：" + addressLines(20) + "\r\n……另有 30 首" + kCopiedSentence,
                 addressesCopied(50)},
        HeldCase{"FiftyForFiveSeconds", 50, 5000,
                 "下载地址（50/50）：" + addressLines(50) + kCopyFailedSentence, kClipboardBefore}),
    RowName());

// --- while a list is looked up ----------------------------------------------------------

// A sound whose answer never comes fails within one lookup's time; the
// others, answered meanwhile, are kept.
TEST_F(BatchLookupTest, AStalledItemEndsWithinOneLookupsTime) {
  // SideBySide answers several connections at once. Sound 3's {"", true} takes the request and
  // says nothing until releaseReset.
  LoopbackServer service(programPaths().servicePort, Serving::SideBySide);
  for (int n : {1, 2, 4, 5}) service.script(forSound(std::to_string(n), {answerFor(n)}));
  service.script(forSound("3", {"", true}));  // takes the request and says nothing
  ASSERT_NO_FATAL_FAILURE(startProgram());
  SendMessageA(GetDlgItem(window_, kIdEditBox), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>("1 2 3 4 5"));
  const ULONGLONG start = GetTickCount64();
  pressDownloadOnly();
  HWND box = program_.waitForWindow(kMessageCaption, 31000);
  ASSERT_NE(box, nullptr) << "no box within 31 s";
  // The box must come within 31 s of the press, so the stalled item fails on the program's own
  // bound. The service lets go only afterwards.
  EXPECT_LE(GetTickCount64() - start, 31000u);
  EXPECT_EQ(closeMessageBox(box), "下载地址（4/5）：\r\n" + addressOf(1) + "\r\n" + addressOf(2) +
                                      "\r\n3：获取失败\r\n" + addressOf(4) + "\r\n" + addressOf(5) +
                                      kCopiedSentence);
  EXPECT_EQ(clipboardText(),
            addressOf(1) + "\r\n" + addressOf(2) + "\r\n" + addressOf(4) + "\r\n" + addressOf(5));
  service.releaseReset();
  EXPECT_EQ(requestLines(service), requestsOf({1, 2, 3, 4, 5}));
}

// A connection broken before any answer finds the service dead: nothing is
// asked after it, and the answers under way are kept.
TEST_F(BatchLookupTest, ADeadServiceMidListAsksNothingMore) {
  LoopbackServer service(programPaths().servicePort, Serving::SideBySide);
  // Called before any request, so sound 3's held connection breaks with no answer instead of
  // waiting for the test.
  service.releaseReset();
  for (int n = 1; n <= 8; ++n) {
    ScriptedAnswer answer = {answerFor(n)};
    // The 2 s pause keeps 1, 2 and 4 under way when 3 breaks (four connections), so they are kept.
    // Items 5 to 8 are never asked and read 获取失败, giving （3/8）.
    answer.pauseMilliseconds = 2000;
    if (n == 3) answer = {"", true};
    service.script(forSound(std::to_string(n), answer));
  }
  ASSERT_NO_FATAL_FAILURE(startProgram());
  EXPECT_EQ(lookUp(numbersUpTo(8)),
            "下载地址（3/8）：\r\n" + addressOf(1) + "\r\n" + addressOf(2) + "\r\n3：获取失败\r\n" +
                addressOf(4) + "\r\n5：获取失败\r\n6：获取失败\r\n7：获取失败\r\n8：获取失败" +
                kCopiedSentence);
  EXPECT_EQ(clipboardText(), addressOf(1) + "\r\n" + addressOf(2) + "\r\n" + addressOf(4));
  EXPECT_EQ(requestLines(service), requestsOf({1, 2, 3, 4}));
}

// Four at a time, each on a connection of its own, however long the list.
TEST_F(BatchLookupTest, AtMostFourConnectionsAreOpenAtOnce) {
  LoopbackServer service(programPaths().servicePort, Serving::SideBySide);
  for (int n = 1; n <= 12; ++n) {
    ScriptedAnswer answer = {answerFor(n)};
    answer.pauseMilliseconds = 300;
    service.script(forSound(std::to_string(n), answer));
  }
  ASSERT_NO_FATAL_FAILURE(startProgram());
  EXPECT_EQ(lookUp(numbersUpTo(12)), "下载地址（12/12）：" + addressLines(12) + kCopiedSentence);
  // Twelve items held 300 ms each overlap, so the peak of 4 shows the cap, not a one-at-a-time
  // run.
  EXPECT_EQ(service.mostOpenAtOnce(), 4);
  EXPECT_EQ(requestLines(service).size(), 12u);
}

// The later an item, the sooner its answer: the message keeps the items'
// order, and so does the clipboard.
TEST_F(BatchLookupTest, AnswersOutOfOrderAreShownInOrder) {
  LoopbackServer service(programPaths().servicePort, Serving::SideBySide);
  for (int n = 1; n <= 6; ++n) {
    ScriptedAnswer answer = {answerFor(n)};
    // Pauses of 600, 500, … 100 ms for items 1 to 6 make item 6 answer first. The box and
    // clipboard must still run 1 to 6.
    answer.pauseMilliseconds = 700 - 100 * n;
    service.script(forSound(std::to_string(n), answer));
  }
  ASSERT_NO_FATAL_FAILURE(startProgram());
  EXPECT_EQ(lookUp(numbersUpTo(6)), "下载地址（6/6）：" + addressLines(6) + kCopiedSentence);
  EXPECT_EQ(clipboardText(), addressesCopied(6));
}

// "Too many requests" with a wait of a second: the item is asked once more
// after it, and found.
TEST_F(BatchLookupTest, ATooManyRequestsAnswerIsAskedAgainAfterItsWait) {
  LoopbackServer service(programPaths().servicePort, Serving::SideBySide);
  service.script(forSound("1", {answerFor(1)}));
  // Scripts for one sound are used in order: first the 429 with Retry-After: 1, then the real
  // answer. The elapsed time of at least 1000 ms shows the wait was kept.
  service.script(forSound("2", {"HTTP/1.0 429 Too Many Requests\r\nRetry-After: 1\r\n\r\n"}));
  service.script(forSound("2", {answerFor(2)}));
  service.script(forSound("3", {answerFor(3)}));
  ASSERT_NO_FATAL_FAILURE(startProgram());
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(lookUp("1 2 3"), "下载地址（3/3）：" + addressLines(3) + kCopiedSentence);
  EXPECT_GE(GetTickCount64() - start, 1000u);
  EXPECT_EQ(requestLines(service), requestsOf({1, 2, 2, 3}));
}

// An answer that came whole but empty fails its item alone: the service is
// still there, and the items after it are asked.
TEST_F(BatchLookupTest, AnEmptyAnswerFailsItsItemAlone) {
  LoopbackServer service(programPaths().servicePort);
  ASSERT_NO_FATAL_FAILURE(startProgram());
  for (const char* empty :
       {"HTTP/1.0 500 Internal Server Error\r\n\r\n", "HTTP/1.0 204 No Content\r\n\r\n"}) {
    SCOPED_TRACE(empty);
    const std::size_t before = service.requestsSoFar().size();
    service.script(forSound(std::to_string(1), {answerFor(1)}));
    service.script(forSound("2", {empty}));
    service.script(forSound(std::to_string(3), {answerFor(3)}));
    EXPECT_EQ(lookUp("1 2 3"), "下载地址（2/3）：\r\n" + addressOf(1) + "\r\n2：获取失败\r\n" +
                                   addressOf(3) + kCopiedSentence);
    EXPECT_EQ(clipboardText(), addressOf(1) + "\r\n" + addressOf(3));
    EXPECT_EQ(requestLines(service, before), requestsOf({1, 2, 3}));
  }
}

TEST_F(BatchLookupTest, TheTitleCountsTheItemsAnsweredUntilTheMessage) {
  LoopbackServer service(programPaths().servicePort, Serving::SideBySide);
  service.script(forSound("1", {answerFor(1)}));
  service.script(forSound("2", {"", true}));  // held until the test lets it go
  service.script(forSound("3", {answerFor(3)}));
  ASSERT_NO_FATAL_FAILURE(startProgram());
  SendMessageA(GetDlgItem(window_, kIdEditBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1 2 3"));
  pressDownloadOnly();
  ASSERT_TRUE(service.waitForRequestsStarted(3));
  EXPECT_TRUE(waitUntil([&] {
    // With 2 held and 1 and 3 answered, the title counts answered items: kMainWindowTitle followed
    // by "（2/3）".
    return windowText(window_) == std::string(kMainWindowTitle) + "（2/3）";
  })) << windowText(window_);

  // "下载" takes no second lookup meanwhile.
  SendMessageA(GetDlgItem(window_, kDownloadButton), BM_CLICK, 0, 0);
  // The second press must open no box within 300 ms. The final request count of 3 shows it asked
  // nothing either.
  EXPECT_EQ(program_.waitForWindow(kMessageCaption, 300), nullptr);
  service.releaseReset();
  HWND box = program_.waitForWindow(kMessageCaption, 31000);
  EXPECT_EQ(windowText(window_), kMainWindowTitle) << "restored when the message comes";
  EXPECT_EQ(closeMessageBox(box), "下载地址（2/3）：\r\n" + addressOf(1) + "\r\n2：获取失败\r\n" +
                                      addressOf(3) + kCopiedSentence);
  EXPECT_EQ(service.requestsSoFar().size(), 3u);
}

TEST_F(BatchLookupTest, ClosingDuringAListEndsTheProgramAtOnce) {
  LoopbackServer service(programPaths().servicePort, Serving::SideBySide);
  service.script(forSound("1", {answerFor(1)}));
  service.script(forSound("2", {"", true}));
  ASSERT_NO_FATAL_FAILURE(startProgram());
  SendMessageA(GetDlgItem(window_, kIdEditBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1 2 3"));
  pressDownloadOnly();
  ASSERT_TRUE(service.waitForRequestsStarted(2));
  program_.pressKey(window_, VK_ESCAPE);
  // Escape must end the program with status 0 within 3 s, while sound 2 still has no answer.
  EXPECT_EQ(program_.waitForExit(3000), 0u);
  service.releaseReset();
}

// --- pasting a list --------------------------------------------------------------------

TEST_F(BatchLookupTest, APasteOfManyLinesKeepsEveryLine) {
  LoopbackServer service(programPaths().servicePort);
  service.script(forSound(std::to_string(1), {answerFor(1)}));
  service.script(forSound(std::to_string(2), {answerFor(2)}));
  service.script(forSound(std::to_string(3), {answerFor(3)}));
  ASSERT_NO_FATAL_FAILURE(startProgram());
  HWND edit = GetDlgItem(window_, kIdEditBox);
  ASSERT_EQ(program_.focus(), edit);
  putClipboardText("1\r\n2\n" + bareWebHost() + "/sound/3\r\n");
  pasteByKey();
  // Each line break of the paste becomes one space and the trailing CRLF is dropped.
  // "1\r\n2\nhost/sound/3\r\n" becomes "1 2 host/sound/3".
  EXPECT_TRUE(waitUntil([&] { return windowText(edit) == "1 2 " + bareWebHost() + "/sound/3"; }))
      << windowText(edit);
  EXPECT_EQ(pressDownload(), "下载地址（3/3）：\r\n" + addressOf(1) + "\r\n" + addressOf(2) +
                                 "\r\n" + addressOf(3) + kCopiedSentence);
  EXPECT_EQ(requestLines(service), requestsOf({1, 2, 3}));
}

// Copied while an English keyboard layout was active: the plain text has
// "?" for "，", the Unicode text holds the list.
TEST_F(BatchLookupTest, APasteReadsTheUnicodeTextOfTheClipboard) {
  LoopbackServer service(programPaths().servicePort);
  service.script(forSound(std::to_string(1), {answerFor(1)}));
  service.script(forSound(std::to_string(2), {answerFor(2)}));
  ASSERT_NO_FATAL_FAILURE(startProgram());
  HWND edit = GetDlgItem(window_, kIdEditBox);
  // The clipboard carries two forms, the Unicode "1，2" and the plain "1?2". The edit box must show
  // "1，2", proving the Unicode form was read, and the lookup splits it into two items.
  putClipboardTexts(
      L"1\xFF0C"
      L"2",
      "1?2");
  pasteByKey();
  EXPECT_TRUE(waitUntil([&] { return windowText(edit) == "1，2"; })) << windowText(edit);
  EXPECT_EQ(pressDownload(),
            "下载地址（2/2）：\r\n" + addressOf(1) + "\r\n" + addressOf(2) + kCopiedSentence);
  EXPECT_EQ(requestLines(service), requestsOf({1, 2}));
}

TEST_F(BatchLookupTest, APastedLineGoesWhereTheCaretIs) {
  ASSERT_NO_FATAL_FAILURE(startProgram());
  HWND edit = GetDlgItem(window_, kIdEditBox);
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1 9"));
  // Selecting the 9 makes the paste replace it, and the trailing CRLF is dropped, giving "1
  // 731685".
  SendMessageA(edit, EM_SETSEL, 2, 3);  // the 9 selected
  putClipboardText("731685\r\n");
  pasteByKey();
  EXPECT_TRUE(waitUntil([&] { return windowText(edit) == "1 731685"; })) << windowText(edit);
}

}  // namespace
