// The song lookup while its answer is awaited, through the real program: a
// service that stalls or never ends its answer gives the failure message in
// bounded time, the window answers the system meanwhile and takes no second
// lookup, the end waits for a box opened meanwhile, closing it ends the
// program at once, and neither a huge typed text nor an answer at the
// body's cap ends the program.
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/http/http_fetch_body.h"
#include "tests/shared/measures.h"
#include "tests/windows/song_lookup_fixture.h"

namespace {

// Whether the window answers a message within a second, as the system asks
// before it shows a window as not responding.
bool answersTheSystem(HWND window) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) != 0;
}

class LookupWaitTest : public SongLookupTest {
 protected:
  // Starts the program and a lookup that `service` holds up, without a word,
  // until the test releases it.
  void startStalledLookup(LoopbackServer& service) {
    service.script({"", true});
    ASSERT_NO_FATAL_FAILURE(startProgram());
    SendMessageA(GetDlgItem(window_, kIdEditBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1"));
    pressDownloadOnly();
    ASSERT_TRUE(service.waitForRequestsStarted(1));
  }

  // Presses "下载" and, until the lookup's box comes (at most
  // `longestMilliseconds`), checks that the window keeps answering; gives
  // the box's text.
  std::string lookUpWatching(const std::string& typed, DWORD longestMilliseconds) {
    SendMessageA(GetDlgItem(window_, kIdEditBox), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(typed.c_str()));
    const ULONGLONG start = GetTickCount64();
    pressDownloadOnly();
    HWND box = nullptr;
    while (box == nullptr && GetTickCount64() - start < longestMilliseconds) {
      EXPECT_TRUE(answersTheSystem(window_)) << "after " << GetTickCount64() - start << " ms";
      box = program_.waitForWindow(kMessageCaption, 200);
    }
    return closeMessageBox(box);
  }
};

// --- a service that keeps the lookup waiting ------------------------------------

// A lookup ends within 30 s whatever the service does, as the README says; a
// second more for the key to arrive and the box to come.
constexpr DWORD kLongestLookup = 31000;

struct WaitCase {
  const char* name;
  ScriptedAnswer answer;
  DWORD longestMilliseconds;  // from the press to the box
};

void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }

class WaitingServiceTest : public LookupWaitTest, public testing::WithParamInterface<WaitCase> {};

TEST_P(WaitingServiceTest, EndsInTheFailureMessageAndTheNextLookupWorks) {
  // Side by side, as a real service takes its connections: the next lookup
  // is not queued behind the filler still going out to the first (Wine
  // reads out the rest of an announced body after the program lets go).
  LoopbackServer service(programPaths().servicePort, Serving::SideBySide);
  service.script(GetParam().answer);
  service.script({okAnswer(R"({"id":2,"source":"http:\/\/x\/next.mp3","a":"b"})")});
  ASSERT_NO_FATAL_FAILURE(startProgram());

  EXPECT_EQ(lookUpWatching("1", GetParam().longestMilliseconds), kNoAddressMessage);
  EXPECT_EQ(clipboardText(), kClipboardBefore);
  service.releaseReset();
  EXPECT_EQ(lookUp("2"), std::string("下载地址：http://x/next.mp3") + kCopiedSentence);
}

INSTANTIATE_TEST_SUITE_P(
    Lookup, WaitingServiceTest,
    testing::Values(
        // Takes the request and says nothing until the test lets it go.
        WaitCase{"Stalling", {"", true}, kLongestLookup},
        WaitCase{"Endless", {"HTTP/1.0 200 OK\r\n\r\n", false, true}, 10000},
        // One header line that never ends, sent at once or a byte at a
        // time.
        WaitCase{
            "EndlessHeaderLine", {"HTTP/1.0 200 OK\r\nX-Filler: ", false, true}, kLongestLookup},
        WaitCase{"TricklingHeaderLine",
                 {"HTTP/1.0 200 OK\r\nX-Filler: ", false, false, true},
                 kLongestLookup},
        WaitCase{"EndlessWithALength",
                 {"HTTP/1.0 200 OK\r\nContent-Length: 2000000000\r\n\r\n", false, true},
                 10000}),
    RowName());

TEST_F(LookupWaitTest, TakesNoSecondLookupWhileOneRuns) {
  LoopbackServer service(programPaths().servicePort);
  ASSERT_NO_FATAL_FAILURE(startStalledLookup(service));

  program_.pressKey(window_, VK_SPACE);
  // A second lookup would hold the click up in its box, or in a second one.
  DWORD_PTR clicked = 0;
  EXPECT_NE(SendMessageTimeoutA(GetDlgItem(window_, kDownloadButton), BM_CLICK, 0, 0, SMTO_NORMAL,
                                2000, &clicked),
            0)
      << "the click did not return";
  EXPECT_TRUE(answersTheSystem(window_));
  EXPECT_EQ(program_.waitForWindow(kMessageCaption, 300), nullptr)
      << "a box came while the first waits";
  service.releaseReset();
  EXPECT_EQ(closeMessageBox(), kNoAddressMessage);
  EXPECT_EQ(program_.waitForWindow(kMessageCaption, 1000), nullptr) << "a second lookup ran";
  EXPECT_EQ(service.requestsSoFar().size(), 1u);
}

// --- a box open when the answer comes ------------------------------------------------

BOOL CALLBACK countMessageBox(HWND window, LPARAM counted) {
  if (IsWindowVisible(window) && className(window) == "#32770" &&
      windowText(window) == kMessageCaption) {
    ++*reinterpret_cast<int*>(counted);
  }
  return TRUE;
}

// The visible message boxes of the program's user-interface thread.
int messageBoxesOf(const DrivenProgram& program) {
  int count = 0;
  EnumThreadWindows(program.threadId(), countMessageBox, reinterpret_cast<LPARAM>(&count));
  return count;
}

// The last item's answer comes whole, then holds its connection until the
// test lets it break: the lookup ends only then.
std::string heldAnswer(const std::string& number) {
  return "HTTP/1.0 200 OK\r\n\r\n{\"id\":" + number + ",\"source\":\"http:\\/\\/x\\/" + number +
         ".mp3\",\"a\":\"b\"}";
}

struct OpenBoxCase {
  const char* name;
  const char* typed;
  int items;
  std::string message;
  std::string clipboard;
};

void PrintTo(const OpenBoxCase& c, std::ostream* out) { *out << c.name; }

class EndUnderAnOpenBoxTest : public LookupWaitTest,
                              public testing::WithParamInterface<OpenBoxCase> {};

// "说明" opened while the answer is awaited: the lookup's end waits for the
// hint to close. Nothing changes under it, and no box stacks on it.
TEST_P(EndUnderAnOpenBoxTest, WaitsForTheBoxToClose) {
  const OpenBoxCase& c = GetParam();
  LoopbackServer service(programPaths().servicePort, Serving::SideBySide);
  for (int item = 1; item < c.items; ++item) {
    service.script(
        forSound(std::to_string(item), {okAnswer(R"({"id":1,"source":"http:\/\/x\/)" +
                                                 std::to_string(item) + R"(.mp3","a":"b"})")}));
  }
  service.script(forSound(std::to_string(c.items), {heldAnswer(std::to_string(c.items)), true}));
  ASSERT_NO_FATAL_FAILURE(startProgram());
  SendMessageA(GetDlgItem(window_, kIdEditBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.typed));
  pressDownloadOnly();
  ASSERT_TRUE(service.waitForRequestsStarted(c.items));

  PostMessageA(window_, WM_COMMAND, MAKEWPARAM(kHintButton, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(window_, kHintButton)));
  HWND hint = program_.waitForWindow(kMessageCaption);
  ASSERT_NE(hint, nullptr);
  ASSERT_EQ(messageBoxText(hint).rfind("例如：", 0), 0u) << messageBoxText(hint);
  const std::string title = windowText(window_);

  service.releaseReset();
  EXPECT_EQ(service.requestsSoFar().size(), static_cast<std::size_t>(c.items));
  for (int wait = 0; wait < 10; ++wait) {
    Sleep(100);
    ASSERT_EQ(messageBoxesOf(program_), 1) << "a box stacked on the hint";
  }
  EXPECT_EQ(clipboardText(), kClipboardBefore);
  // A list's title counts its last answer in; nothing else changes.
  EXPECT_EQ(windowText(window_), c.items == 1 ? title : std::string(kMainWindowTitle) + "（2/2）");

  closeMessageBox(hint);
  EXPECT_EQ(closeMessageBox(), c.message);
  EXPECT_EQ(clipboardText(), c.clipboard);
  EXPECT_EQ(windowText(window_), kMainWindowTitle);
}

INSTANTIATE_TEST_SUITE_P(
    Lookup, EndUnderAnOpenBoxTest,
    testing::Values(
        OpenBoxCase{"OneSound", "1", 1, std::string("下载地址：http://x/1.mp3") + kCopiedSentence,
                    "http://x/1.mp3"},
        OpenBoxCase{
            "AList", "1 2", 2,
            std::string("下载地址（2/2）：\r\nhttp://x/1.mp3\r\nhttp://x/2.mp3") + kCopiedSentence,
            "http://x/1.mp3\r\nhttp://x/2.mp3"}),
    RowName());

// --- closing the window while the answer is awaited -------------------------------

struct CloseCase {
  const char* name;
  void (*close)(const DrivenProgram& program, HWND window);
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class CloseWhileWaitingTest : public LookupWaitTest,
                              public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseWhileWaitingTest, EndsTheProgramAtOnceWithoutABox) {
  LoopbackServer service(programPaths().servicePort);
  ASSERT_NO_FATAL_FAILURE(startStalledLookup(service));

  GetParam().close(program_, window_);
  EXPECT_EQ(program_.waitForExit(3000), 0u);  // a box would hold it up
  service.releaseReset();
}

INSTANTIATE_TEST_SUITE_P(
    Lookup, CloseWhileWaitingTest,
    testing::Values(
        CloseCase{"Esc", [](const DrivenProgram& program,
                            HWND window) { program.pressKey(window, VK_ESCAPE); }},
        CloseCase{"AltF4", [](const DrivenProgram& program,
                              HWND window) { program.pressKey(window, VK_F4, false, true); }},
        CloseCase{"CloseBox",
                  [](const DrivenProgram&, HWND window) {
                    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
                  }},
        CloseCase{"CloseMessage",
                  [](const DrivenProgram&, HWND window) { PostMessageA(window, WM_CLOSE, 0, 0); }}),
    RowName());

// --- what cannot be a lookup ---------------------------------------------------------

TEST_F(LookupWaitTest, TypedTextLongerThanTheRequestIsNotSent) {
  LoopbackServer service(programPaths().servicePort);
  ASSERT_NO_FATAL_FAILURE(startProgram());
  // Wine's edit box slows down sharply on a line of hundreds of KB, so the
  // longest row stays well under that: such a text is read only to see
  // whether it is a list of items, and the length decides, whatever it is.
  for (std::size_t length : {std::size_t{2049}, std::size_t{20000}}) {
    SCOPED_TRACE(length);
    EXPECT_EQ(lookUp(std::string(length, '7')), kNoAddressMessage);
  }
  EXPECT_TRUE(service.requestsSoFar().empty());
  EXPECT_EQ(clipboardText(), kClipboardBefore);
}

// An answer just under the body's cap is an answer like any: it ends
// normally, whatever the build's address space.
TEST_F(LookupWaitTest, AnswerJustUnderTheCapEndsNormally) {
  const std::string head = R"({"id":1,"source":"http:\/\/x\/big.mp3","a":")";
  const std::string tail = "\"}";
  std::string body =
      head + std::string(FetchBody::kLargestBody - 1 - head.size() - tail.size(), 'p') + tail;
  LoopbackServer service(programPaths().servicePort);
  service.script({okAnswer(body)});
  service.script({okAnswer(body + "p")});
  ASSERT_NO_FATAL_FAILURE(startProgram());

  EXPECT_EQ(lookUpWatching("1", 10000),
            std::string("下载地址：http://x/big.mp3") + kCopiedSentence);
  EXPECT_EQ(clipboardText(), "http://x/big.mp3");
  std::printf(
      "peak working set after a %u-byte answer: %u KB\n", static_cast<unsigned>(body.size()),
      static_cast<unsigned>(memoryCountersOf(program_.process()).PeakWorkingSetSize / 1024));
  EXPECT_EQ(lookUpWatching("1", 10000), kNoAddressMessage) << "an answer at the cap";
  EXPECT_EQ(clipboardText(), "http://x/big.mp3");
}

}  // namespace
