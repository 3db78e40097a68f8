// Texts that reach the real program without typing. A drop: a real OLE
// drag from this process onto the program's window, with a data object of
// each format, looked up at once against a loopback service. The pick-up:
// the share-page addresses another program copied, put into the empty box
// at the start and when the window is activated, the clipboard untouched.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/windows/song_lookup_fixture.h"
#include "tests/windows/support/text_drag.h"

namespace {

// The share-page address of a sound on the bare web host.
std::string shareAddress(const std::string& number) {
  return "https://www." + bareWebHost() + "/sound/" + number;
}

std::string foundAnswer(const std::string& number) {
  return okAnswer(R"({"id":)" + number + R"(,"source":"http:\/\/x\/)" + number +
                  R"(.mp3","a":"b"})");
}

// The text of the message box for a found sound: label, the single address, then the copied
// sentence.
std::string foundMessage(const std::string& number) {
  return std::string(kAddressLabel) + "http://x/" + number + ".mp3" + kCopiedSentence;
}

class TextAtHandTest : public SongLookupTest {
 protected:
  void SetUp() override {
    SongLookupTest::SetUp();
    // OLE on this thread is needed by dragTextOnto for every drag these tests make.
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  }

  void TearDown() override {
    // other_ is set only when activateAnotherWindow ran.
    if (other_ != nullptr) DestroyWindow(other_);
    OleUninitialize();
    putClipboardText(kClipboardBefore);  // no address left for the next program to take
  }

  HWND editBox() const { return GetDlgItem(window_, kIdEditBox); }
  std::string boxText() const { return windowText(editBox()); }

  // Sets the box's text directly, with no keystrokes and so no typing by the user.
  void typeIntoBox(const char* text) {
    SendMessageA(editBox(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  }

  // The box's selection, as [start, end).
  std::pair<int, int> selection() const {
    // EM_GETSEL packs the start into the low word and the end into the high word: all six
    // characters selected gives 0x00060000, that is (0, 6).
    const DWORD range = static_cast<DWORD>(SendMessageA(editBox(), EM_GETSEL, 0, 0));
    return {LOWORD(range), HIWORD(range)};
  }

  // A window of another program comes to the front.
  void activateAnotherWindow() {
    // A visible popup of this test process, so that it can take the foreground from the program.
    other_ = CreateWindowExA(0, "STATIC", "another program", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                             nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(other_);
    // Waits for the switch to take effect, then lets the program handle its deactivation before
    // the test goes on.
    EXPECT_TRUE(waitUntil([&] { return GetForegroundWindow() == other_; }));
    program_.settle();
  }

  // The program's window comes back to the front.
  void activateProgram() {
    SetForegroundWindow(window_);
    EXPECT_TRUE(waitUntil([&] { return GetForegroundWindow() == window_; }));
    program_.settle();
  }

  // No lookup started by itself: no box, nothing sent.
  void expectNoLookup(LoopbackServer& service) {
    // Gives a box 300 ms to appear; null means none did.
    EXPECT_EQ(program_.waitForWindow(kMessageCaption, 300), nullptr);
    EXPECT_TRUE(service.requestsSoFar().empty());
  }

  HWND other_ = nullptr;
};

// --- a drop --------------------------------------------------------------------

struct FormatRow {
  const char* name;
  DragFormat format;
};

class DropFormatTest : public TextAtHandTest, public testing::WithParamInterface<FormatRow> {};

// The drop replaces the text typed before it and is looked up without a press of Download.
TEST_P(DropFormatTest, LooksUpTheDroppedAddressAtOnce) {
  LoopbackServer service(programPaths().servicePort);
  // A single answer: the test expects exactly one request.
  service.script({foundAnswer("731685")});
  ASSERT_NO_FATAL_FAILURE(startProgram());
  typeIntoBox("what was typed");
  const std::string dropped = shareAddress("731685");

  const DragOutcome drag = dragTextOnto(window_, GetParam().format, dropped);
  // shown is the last feedback, which the target gave while the cursor was over the window.
  EXPECT_EQ(drag.shown, static_cast<DWORD>(DROPEFFECT_COPY)) << "the copy cursor";
  EXPECT_EQ(drag.effect, static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(closeMessageBox(), foundMessage("731685"));
  EXPECT_EQ(clipboardText(), "http://x/731685.mp3");
  // The box shows the dropped text as it came, not just the number taken from it.
  EXPECT_EQ(boxText(), dropped);
  std::vector<std::string> requests = service.requestsSoFar();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requestLine(requests[0]), "GET /sound/info?sound_id=731685 HTTP/1.0");
}

// One row per format a browser or editor drags in.
INSTANTIATE_TEST_SUITE_P(Drop, DropFormatTest,
                         testing::Values(FormatRow{"WideLink", DragFormat::WideLink},
                                         FormatRow{"Link", DragFormat::Link},
                                         FormatRow{"UnicodeText", DragFormat::UnicodeText},
                                         FormatRow{"AnsiText", DragFormat::AnsiText}),
                         RowName());

// --- one item among separators, however it came ------------------------------------

enum class Way { Typed, Pasted, Dropped };

struct OneItemRow {
  const char* name;
  Way way;
  std::string text;
};

class OneItemTest : public TextAtHandTest, public testing::WithParamInterface<OneItemRow> {};

// A number selected with the blank after it, or copied with its separator
// or line break, is asked by its number.
TEST_P(OneItemTest, IsAskedByItsNumber) {
  LoopbackServer service(programPaths().servicePort);
  service.script({foundAnswer("731685")});
  ASSERT_NO_FATAL_FAILURE(startProgram());
  const OneItemRow& row = GetParam();
  std::string message;
  // Every way has to end with the message of one found sound; only how the text reaches the box
  // differs.
  switch (row.way) {
    case Way::Typed:
      message = lookUp(row.text);
      break;
    case Way::Pasted:
      // The text goes onto the clipboard, is pasted by key, and is then looked up with Download.
      putClipboardText(row.text);
      pasteByKey();
      message = pressDownload();
      break;
    case Way::Dropped:
      // A drop starts its own lookup, so the message box only has to be closed.
      EXPECT_EQ(dragTextOnto(window_, DragFormat::UnicodeText, row.text).effect,
                static_cast<DWORD>(DROPEFFECT_COPY));
      message = closeMessageBox();
      break;
  }
  EXPECT_EQ(message, foundMessage("731685"));
  std::vector<std::string> requests = service.requestsSoFar();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requestLine(requests[0]), "GET /sound/info?sound_id=731685 HTTP/1.0");
}

// Each of three texts (a trailing blank, a full-width comma, a line break) reaches the box in each
// of the three ways.
INSTANTIATE_TEST_SUITE_P(
    Ways, OneItemTest,
    testing::Values(OneItemRow{"TypedWithABlank", Way::Typed, "731685 "},
                    OneItemRow{"TypedBetweenSeparators", Way::Typed, " 731685，"},
                    OneItemRow{"TypedWithALineBreak", Way::Typed, "731685\r\n"},
                    OneItemRow{"PastedWithABlank", Way::Pasted, "731685 "},
                    OneItemRow{"PastedBetweenSeparators", Way::Pasted, " 731685，"},
                    OneItemRow{"PastedWithALineBreak", Way::Pasted, "731685\r\n"},
                    OneItemRow{"DroppedWithABlank", Way::Dropped, "731685 "},
                    OneItemRow{"DroppedBetweenSeparators", Way::Dropped, " 731685，"},
                    OneItemRow{"DroppedWithALineBreak", Way::Dropped, "731685\r\n"}),
    RowName());

TEST_F(TextAtHandTest, LooksUpADroppedListOfThreeInOneGo) {
  LoopbackServer service(programPaths().servicePort);
  for (const char* number : {"1", "2", "3"})
    service.script(forSound(number, {foundAnswer(number)}));
  ASSERT_NO_FATAL_FAILURE(startProgram());
  const std::string lines =
      shareAddress("1") + "\r\n" + shareAddress("2") + "\r\n" + shareAddress("3") + "\r\n";

  const DragOutcome drag = dragTextOnto(window_, DragFormat::UnicodeText, lines);
  EXPECT_EQ(drag.effect, static_cast<DWORD>(DROPEFFECT_COPY));
  // The count "3/3" is followed by the addresses, one per line, in the order they were dropped.
  EXPECT_EQ(closeMessageBox(),
            "下载地址（3/3）：\r\nhttp://x/1.mp3\r\nhttp://x/2.mp3\r\nhttp://x/3.mp3" +
                std::string(kCopiedSentence));
  EXPECT_EQ(clipboardText(), "http://x/1.mp3\r\nhttp://x/2.mp3\r\nhttp://x/3.mp3");
  // The box shows the dropped addresses joined by single blanks, with the line breaks gone.
  EXPECT_EQ(boxText(), shareAddress("1") + " " + shareAddress("2") + " " + shareAddress("3"));
  // Side by side, in no set order.
  std::vector<std::string> requests;
  for (const std::string& request : service.requestsSoFar())
    requests.push_back(requestLine(request));
  // Sorted so that the order of arrival does not matter; "1" to "3" sort the same as i + 1.
  std::sort(requests.begin(), requests.end());
  ASSERT_EQ(requests.size(), 3u);
  for (std::size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i], "GET /sound/info?sound_id=" + std::to_string(i + 1) + " HTTP/1.0");
  }
}

TEST_F(TextAtHandTest, RefusesADropWithNoItem) {
  LoopbackServer service(programPaths().servicePort);
  ASSERT_NO_FATAL_FAILURE(startProgram());
  typeIntoBox("what was typed");
  // Text with no number, an address among words, and blanks alone: each is refused while it is
  // still being dragged.
  for (const std::string& dropped : {std::string("no number here"),
                                     "listen to " + shareAddress("731685"), std::string(" \r\n")}) {
    SCOPED_TRACE("dropped \"" + dropped + "\"");
    const DragOutcome drag = dragTextOnto(window_, DragFormat::UnicodeText, dropped);
    EXPECT_EQ(drag.shown, static_cast<DWORD>(DROPEFFECT_NONE)) << "the no-drop cursor";
    EXPECT_EQ(drag.effect, static_cast<DWORD>(DROPEFFECT_NONE));
  }
  // No box within 500 ms, the typed text untouched and no request prove that nothing was looked
  // up.
  EXPECT_EQ(program_.waitForWindow(kMessageCaption, 500), nullptr);
  EXPECT_EQ(boxText(), "what was typed");
  EXPECT_TRUE(service.requestsSoFar().empty());
}

TEST_F(TextAtHandTest, RefusesADropWhileALookupRuns) {
  LoopbackServer service(programPaths().servicePort);
  // Empty bytes with a reset: the connection stays open, sending nothing, until releaseReset().
  service.script({"", true});  // holds the first lookup up until released
  ASSERT_NO_FATAL_FAILURE(startProgram());
  typeIntoBox("1");
  pressDownloadOnly();
  // Waits until the request's headers have arrived, so the lookup is surely running when the drag
  // begins.
  ASSERT_TRUE(service.waitForRequestsStarted(1));

  const DragOutcome drag = dragTextOnto(window_, DragFormat::WideLink, shareAddress("731685"));
  EXPECT_EQ(drag.shown, static_cast<DWORD>(DROPEFFECT_NONE)) << "the no-drop cursor";
  EXPECT_EQ(drag.effect, static_cast<DWORD>(DROPEFFECT_NONE));
  // Breaking the held connection ends the first lookup with the no-address message.
  service.releaseReset();
  EXPECT_EQ(closeMessageBox(), kNoAddressMessage);
  // A second box within a second would mean that the refused drop was kept and looked up later.
  EXPECT_EQ(program_.waitForWindow(kMessageCaption, 1000), nullptr)
      << "the drop was looked up after all";
  EXPECT_EQ(boxText(), "1");
  EXPECT_EQ(service.requestsSoFar().size(), 1u);
}

// The dragging program calls the gone window's target once more: the
// program's end must not wait for that call.
TEST_F(TextAtHandTest, EndsNormallyWhenClosedDuringADrag) {
  ASSERT_NO_FATAL_FAILURE(startProgram());
  // WM_CLOSE is posted at turn 3; by the drop at turn 10 the window is going or gone, so nothing
  // is accepted.
  const DragOutcome drag =
      dragTextOnto(window_, DragFormat::WideLink, shareAddress("731685"), [&](int turn) {
        if (turn == 3) PostMessageA(window_, WM_CLOSE, 0, 0);
      });
  EXPECT_EQ(drag.effect, static_cast<DWORD>(DROPEFFECT_NONE));
  // A zero exit code and the traced end line show that the program ended normally, with no result
  // text.
  EXPECT_EQ(program_.waitForExit(), 0u);
  EXPECT_NE(trace().find("end resultText=<absent>\n"), std::string::npos) << trace();
}

// --- the copied address at hand ------------------------------------------------------

TEST_F(TextAtHandTest, PutsTheCopiedAddressesNumbersInTheBoxSelected) {
  // One address gives its number; two addresses on lines give both numbers, joined by a blank.
  const struct {
    std::string copied;
    std::string numbers;
  } cases[] = {
      {shareAddress("731685"), "731685"},
      {shareAddress("731685") + "\r\n" + shareAddress("100001") + "\r\n", "731685 100001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("copied \"" + c.copied + "\"");
    // Each case has its own service and its own program run, which Escape ends below.
    LoopbackServer service(programPaths().servicePort);
    service.script({foundAnswer("731685")});
    putClipboardText(c.copied);
    // Read before the program starts: an unchanged number shows that the program never wrote the
    // clipboard.
    const DWORD sequence = GetClipboardSequenceNumber();
    ASSERT_NO_FATAL_FAILURE(startProgram());

    EXPECT_TRUE(waitUntil([&] { return boxText() == c.numbers; })) << boxText();
    const int length = static_cast<int>(c.numbers.size());
    EXPECT_EQ(selection(), std::make_pair(0, length)) << "selected whole, the caret at the end";
    EXPECT_EQ(clipboardText(), c.copied);
    EXPECT_EQ(GetClipboardSequenceNumber(), sequence) << "the clipboard was written";
    expectNoLookup(service);
    // Escape closes the program so that the next case starts a fresh one.
    program_.pressKey(window_, VK_ESCAPE);
    EXPECT_EQ(program_.waitForExit(), 0u);
  }
}

// Copied while an English keyboard layout was active: the plain text has
// "?" for "，", the Unicode text holds both addresses.
TEST_F(TextAtHandTest, PicksUpTheUnicodeTextOfTheClipboard) {
  const std::string first = shareAddress("731685");
  const std::string second = shareAddress("100001");
  // The Unicode text separates the two addresses with U+FF0C; the ANSI text, with "?" between
  // them, is not what the box gets.
  putClipboardTexts(std::wstring(first.begin(), first.end()) + L"\xFF0C" +
                        std::wstring(second.begin(), second.end()),
                    first + "?" + second);
  ASSERT_NO_FATAL_FAILURE(startProgram());
  // Both numbers in the box show that the Unicode text was read, not the ANSI one.
  EXPECT_TRUE(waitUntil([&] { return boxText() == "731685 100001"; })) << boxText();
}

TEST_F(TextAtHandTest, AClickLooksThePickedNumberUpAndTypingReplacesIt) {
  LoopbackServer service(programPaths().servicePort);
  service.script({foundAnswer("731685")});
  putClipboardText(shareAddress("731685"));
  ASSERT_NO_FATAL_FAILURE(startProgram());
  ASSERT_TRUE(waitUntil([&] { return boxText() == "731685"; })) << boxText();
  // The picked number is selected whole, so one key replaces all of it.
  program_.pressKey(window_, '5');
  EXPECT_EQ(boxText(), "5");
  typeIntoBox("");
  putClipboardText(shareAddress("731685") + " ");  // a change, taken on activation
  // Leaving and coming back is what makes the program take the changed clipboard into the emptied
  // box.
  activateAnotherWindow();
  activateProgram();
  ASSERT_EQ(boxText(), "731685");

  // Only the Download press sends a request; the pick-ups sent none.
  EXPECT_EQ(pressDownload(), foundMessage("731685"));
  std::vector<std::string> requests = service.requestsSoFar();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requestLine(requests[0]), "GET /sound/info?sound_id=731685 HTTP/1.0");
}

TEST_F(TextAtHandTest, TakesNoBareNumberAndNoAddressAmongWords) {
  // A bare number and an address among words are both left on the clipboard, not taken into the
  // box.
  for (const std::string& copied : {std::string("731685"), "listen to " + shareAddress("731685")}) {
    SCOPED_TRACE("copied \"" + copied + "\"");
    LoopbackServer service(programPaths().servicePort);
    putClipboardText(copied);
    ASSERT_NO_FATAL_FAILURE(startProgram());
    activateAnotherWindow();
    activateProgram();
    EXPECT_EQ(boxText(), "");
    expectNoLookup(service);
    program_.pressKey(window_, VK_ESCAPE);
    EXPECT_EQ(program_.waitForExit(), 0u);
  }
}

// A copy made while another window is in front reaches the box only when the program is activated
// again.
TEST_F(TextAtHandTest, TakesAnAddressCopiedWhileTheWindowWasInTheBackground) {
  ASSERT_NO_FATAL_FAILURE(startProgram());
  activateAnotherWindow();
  putClipboardText(shareAddress("731685"));
  EXPECT_EQ(boxText(), "") << "taken before the window was activated";
  activateProgram();
  EXPECT_TRUE(waitUntil([&] { return boxText() == "731685"; })) << boxText();
}

// The pick-up never overrides what the user did with the box.
TEST_F(TextAtHandTest, LeavesTheBoxAsTheUserLeftIt) {
  putClipboardText(shareAddress("731685"));
  ASSERT_NO_FATAL_FAILURE(startProgram());
  ASSERT_TRUE(waitUntil([&] { return boxText() == "731685"; })) << boxText();

  // Emptied by the user: the same copy is not taken again.
  typeIntoBox("");
  activateAnotherWindow();
  activateProgram();
  EXPECT_EQ(boxText(), "");

  // Holding text: a new copy does not replace it.
  typeIntoBox("12");
  activateAnotherWindow();
  // The new copy is made while another window is in front, so it is offered on the next
  // activation.
  putClipboardText(shareAddress("100001"));
  activateProgram();
  EXPECT_EQ(boxText(), "12");
}

}  // namespace
