// The song lookup as a user meets it: the real program, built to ask a
// loopback test service, is given a sound number and "下载" is pressed; the
// test reads the message box, the clipboard and what the service received.
#include <string>
#include <vector>

#include "tests/windows/song_lookup_fixture.h"

namespace {

// --- the outcome of each kind of answer -------------------------------------

struct AnswerCase {
  // Printed by PrintTo in place of the whole struct, so a failing row is named by this label
  // rather than by its long response text.
  const char* name;
  std::string response;   // as the service sends it, status line and all
  std::string message;    // the box's text
  std::string clipboard;  // afterwards
};

// gtest finds this overload by argument-dependent lookup in the same namespace and uses it
// whenever it prints a parameter, so failure output shows only the row's name.
void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class AnswerTest : public SongLookupTest, public testing::WithParamInterface<AnswerCase> {};

// The service is scripted before the program starts, so its one answer is waiting for the first
// request. Exactly one request is expected for every row, so no answer shape, the 404 page and the
// empty body included, leads to a second request.
TEST_P(AnswerTest, ShowsTheOutcomeAndCopiesOnlyAnAddress) {
  LoopbackServer service(programPaths().servicePort);
  service.script({GetParam().response});
  ASSERT_NO_FATAL_FAILURE(startProgram());
  EXPECT_EQ(lookUp("731685"), GetParam().message);
  EXPECT_EQ(clipboardText(), GetParam().clipboard);
  std::vector<std::string> requests = service.requestsSoFar();
  ASSERT_EQ(requests.size(), 1u);
  // Whatever the answer, the request itself is the same: the typed 731685 sent as the sound_id
  // over HTTP/1.0.
  EXPECT_EQ(requestLine(requests[0]), "GET /sound/info?sound_id=731685 HTTP/1.0");
}

// The unescaped form of the Normal row's source: the JSON's \/ escapes must come back as plain
// slashes, both in the box and on the clipboard.
const std::string kAddress = "http://cdn.example.com/sounds/731685/a.mp3";

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerTest,
    testing::Values(
        AnswerCase{
            "Normal",
            okAnswer(
                R"({"id":731685,"source":"http:\/\/cdn.example.com\/sounds\/731685\/a.mp3","duration":215})"),
            "下载地址：" + kAddress + kCopiedSentence, kAddress},
        AnswerCase{"SoundNotExistInMixedCase", okAnswer(R"({"code":404,"msg":"sOUND NOT eXIST"})"),
                   kSoundMissingText, kClipboardBefore},
        AnswerCase{
            "SoundNotExistInsideAnotherValue",
            okAnswer(R"({"title":"a sound not existing","source":"http:\/\/x\/y.mp3","a":"b"})"),
            kSoundMissingText, kClipboardBefore},
        AnswerCase{"LeftMarkerInAnotherCase",
                   okAnswer(R"({"id":1,"Source":"http:\/\/x\/y.mp3","a":"b"})"),
                   std::string("下载地址：http://x/y.mp3") + kCopiedSentence, "http://x/y.mp3"},
        AnswerCase{"MissingLeftMarker", okAnswer(R"({"id":1,"url":"http:\/\/x\/y.mp3","a":"b"})"),
                   kNoAddressMessage, kClipboardBefore},
        // Where a JSON writer may put the member: last, first, indented.
        AnswerCase{"SourceEndsTheObjects",
                   okAnswer(R"({"code":0,"data":{"id":5,"source":"http:\/\/x\/5.mp3"}})"),
                   std::string("下载地址：http://x/5.mp3") + kCopiedSentence, "http://x/5.mp3"},
        AnswerCase{"SourceAsFirstMember", okAnswer(R"({"source":"http:\/\/x\/y.mp3","id":1})"),
                   std::string("下载地址：http://x/y.mp3") + kCopiedSentence, "http://x/y.mp3"},
        AnswerCase{"IndentedSource",
                   okAnswer("{\r\n  \"id\": 1,\r\n  \"source\" : \"http:\\/\\/x\\/y.mp3\"\r\n}"),
                   std::string("下载地址：http://x/y.mp3") + kCopiedSentence, "http://x/y.mp3"},
        AnswerCase{"NullSource", okAnswer(R"({"id":1,"source":null,"a":"b"})"), kNoAddressMessage,
                   kClipboardBefore},
        AnswerCase{"EmptySource", okAnswer(R"({"id":1,"source":"","a":"b"})"), kNoAddressMessage,
                   kClipboardBefore},
        AnswerCase{
            "SourceAsLastMember",
            okAnswer(R"({"sound":{"id":1,"source":"http:\/\/x\/y.mp3"},"user":{"n":"m","a":"b"}})"),
            std::string("下载地址：http://x/y.mp3") + kCopiedSentence, "http://x/y.mp3"},
        AnswerCase{
            "EscapesDecoded",
            okAnswer(R"({"id":1,"source":"http:\/\/x\/a\u0026b\u4e2d\\c\"d\u00e9.mp3","a":"b"})"),
            std::string(R"(下载地址：http://x/a&b%E4%B8%AD\c"d%C3%A9.mp3)") + kCopiedSentence,
            R"(http://x/a&b%E4%B8%AD\c"d%C3%A9.mp3)"},
        AnswerCase{
            "NulByteBeforeTheMarkers",
            okAnswer(std::string("{\"id\":1,\0,\"source\":\"http:\\/\\/x\",\"a\":\"b\"}", 35)),
            kNoAddressMessage, kClipboardBefore},
        AnswerCase{"EmptyBody", okAnswer(""), kNoAddressMessage, kClipboardBefore},
        AnswerCase{"NotFoundPage",
                   "HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\n"
                   "<html><body><h1>Not Found</h1></body></html>",
                   kNoAddressMessage, kClipboardBefore}),
    RowName());

// No LoopbackServer is made here, so the connection fails. That must give the same message as an
// unusable answer, and must not touch the clipboard.
TEST_F(SongLookupTest, ServiceDownHasNoAddressAndLeavesTheClipboard) {
  ASSERT_NO_FATAL_FAILURE(startProgram());  // nothing listens on the service's port
  EXPECT_EQ(lookUp("731685"), kNoAddressMessage);
  EXPECT_EQ(clipboardText(), kClipboardBefore);
}

// The address is still shown, but with the copy-failure sentence in place of kCopiedSentence, and
// the clipboard keeps its earlier text.
TEST_F(SongLookupTest, ClipboardHeldByAnotherProgramIsReportedNotClaimed) {
  LoopbackServer service(programPaths().servicePort);
  service.script({okAnswer(R"({"id":1,"source":"http:\/\/x\/y.mp3","a":"b"})")});
  ASSERT_NO_FATAL_FAILURE(startProgram());
  // Held open by this test, as another program might. Wine lets other
  // processes in while the clipboard is open without a window, so one is
  // named here.
  HWND holder = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  // Held by this test before the lookup and released only after lookUp returns, so the program's
  // copy attempt falls wholly within the hold.
  ASSERT_TRUE(OpenClipboard(holder));
  std::string message = lookUp("1");
  CloseClipboard();
  DestroyWindow(holder);
  EXPECT_EQ(message, "下载地址：http://x/y.mp3\r\n复制到剪贴板失败！请手动复制下载地址。");
  EXPECT_EQ(clipboardText(), kClipboardBefore);
}

// --- what is sent ----------------------------------------------------------------

TEST_F(SongLookupTest, SendsTheTypedTextAsItIs) {
  // Every row gets a missing-sound answer, so only the request line is checked. Blanks are sent as
  // %20, text from # on is not sent (123#x reaches the service as 123), and addresses that are not
  // share pages of the web host go out verbatim.
  const struct {
    std::string typed;
    std::string requestLine;
  } cases[] = {
      {"", "GET /sound/info?sound_id= HTTP/1.0"},
      {"abc-12", "GET /sound/info?sound_id=abc-12 HTTP/1.0"},
      {"123#x", "GET /sound/info?sound_id=123 HTTP/1.0"},
      // Two numbers are a list (batch_lookup_e2e_test): a blank between a
      // number and a word is sent as it stands.
      {" 1 x ", "GET /sound/info?sound_id=%201%20x%20 HTTP/1.0"},
      // Bytes above 0x7F go out escaped, each as it is: the GBK bytes of 歌曲.
      {"歌曲", "GET /sound/info?sound_id=%B8%E8%C7%FA HTTP/1.0"},
      // Not a share-page address of the web host: as typed too.
      {"http://" + bareWebHost() + ".evil.example/sound/731685",
       "GET /sound/info?sound_id=http://" + bareWebHost() + ".evil.example/sound/731685 HTTP/1.0"},
      {"http://" + bareWebHost() + "/sound/",
       "GET /sound/info?sound_id=http://" + bareWebHost() + "/sound/ HTTP/1.0"},
      {"http://" + bareWebHost() + "/user/731685",
       "GET /sound/info?sound_id=http://" + bareWebHost() + "/user/731685 HTTP/1.0"},
  };
  LoopbackServer service(programPaths().servicePort);
  ASSERT_NO_FATAL_FAILURE(startProgram());
  for (const auto& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    // One answer is scripted per row, matching the one request each lookup makes here.
    service.script({okAnswer(R"({"msg":"Sound not exist"})")});
    EXPECT_EQ(lookUp(c.typed), kSoundMissingText);
    std::vector<std::string> requests = service.requestsSoFar();
    ASSERT_FALSE(requests.empty());
    // requestsSoFar accumulates over all rows, so only its last entry belongs to this row.
    EXPECT_EQ(requestLine(requests.back()), c.requestLine);
  }
}

TEST_F(SongLookupTest, SendsTheNumberOfAPastedShareAddress) {
  const std::string cases[] = {
      "http://" + bareWebHost() + "/sound/731685",
      "  https://www." + bareWebHost() + "/sound/731685/?from=share  ",
      bareWebHost() + "/sound/731685#top",
  };
  LoopbackServer service(programPaths().servicePort);
  ASSERT_NO_FATAL_FAILURE(startProgram());
  int row = 0;
  for (const std::string& typed : cases) {
    SCOPED_TRACE("typed \"" + typed + "\"");
    // An address of each row's own, so that each lookup's copy is seen.
    const std::string address = "http://x/" + std::to_string(++row) + ".mp3";
    service.script({okAnswer(R"({"id":731685,"source":"http:\/\/x\/)" + std::to_string(row) +
                             R"(.mp3","a":"b"})")});
    EXPECT_EQ(lookUp(typed), "下载地址：" + address + kCopiedSentence);
    EXPECT_EQ(clipboardText(), address);
    std::vector<std::string> requests = service.requestsSoFar();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requestLine(requests.back()), "GET /sound/info?sound_id=731685 HTTP/1.0");
  }
  // cases[2] was typed last. The edit box still shows it as typed, not the number taken from it.
  EXPECT_EQ(windowText(GetDlgItem(window_, kIdEditBox)), cases[2]) << "the box keeps its text";
}

TEST_F(SongLookupTest, TypedDigitsReachTheService) {
  LoopbackServer service(programPaths().servicePort);
  service.script({okAnswer(R"({"msg":"Sound not exist"})")});
  ASSERT_NO_FATAL_FAILURE(startProgram());
  // Keys are pressed rather than set by WM_SETTEXT, so this checks that keyboard input reaches the
  // edit box: the three presses make 731.
  for (WORD digit : {'7', '3', '1'}) program_.pressKey(window_, digit);
  EXPECT_EQ(pressDownload(), kSoundMissingText);
  ASSERT_EQ(service.requestsSoFar().size(), 1u);
  EXPECT_EQ(requestLine(service.requestsSoFar()[0]), "GET /sound/info?sound_id=731 HTTP/1.0");
}

// --- redirections ------------------------------------------------------------------

std::string redirectionTo(const std::string& location) {
  // A 302 with a relative Location and an empty body, which the program is expected to follow on
  // the same service.
  return "HTTP/1.0 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n";
}

TEST_F(SongLookupTest, RedirectionToAnotherSoundGivesThatSoundsAddress) {
  LoopbackServer service(programPaths().servicePort);
  service.script({redirectionTo("/sound/info?sound_id=100001")});
  service.script({okAnswer(R"({"id":100001,"source":"http:\/\/x\/100001.mp3","a":"b"})")});
  ASSERT_NO_FATAL_FAILURE(startProgram());
  EXPECT_EQ(lookUp("731685"), std::string("下载地址：http://x/100001.mp3") + kCopiedSentence);
  EXPECT_EQ(clipboardText(), "http://x/100001.mp3");
  std::vector<std::string> requests = service.requestsSoFar();
  // Two requests, the original and the redirected one, and the address shown comes from the second
  // answer.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requestLine(requests[0]), "GET /sound/info?sound_id=731685 HTTP/1.0");
  EXPECT_EQ(requestLine(requests[1]), "GET /sound/info?sound_id=100001 HTTP/1.0");
}

// A service that redirects the lookup to itself gets six requests, and the
// user the failure at once; the next lookup is the service's again.
TEST_F(SongLookupTest, RedirectionLoopEndsInTheFailureAfterSixRequests) {
  LoopbackServer service(programPaths().servicePort);
  // The seventh scripted answer is a normal one. If it is still unused after the looping lookup,
  // only six requests were made, and it then serves the lookup of 2 below.
  for (int i = 0; i < 6; ++i) service.script({redirectionTo("/sound/info?sound_id=731685")});
  service.script({okAnswer(R"({"id":2,"source":"http:\/\/x\/next.mp3","a":"b"})")});
  ASSERT_NO_FATAL_FAILURE(startProgram());

  SendMessageA(GetDlgItem(window_, kIdEditBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("731685"));
  // The steps of lookUp are done by hand here, so that closeMessageBox can be given the bound 2000
  // and the failure must arrive within it.
  pressDownloadOnly();
  EXPECT_EQ(closeMessageBox(2000), kNoAddressMessage);
  EXPECT_EQ(clipboardText(), kClipboardBefore);
  std::vector<std::string> requests = service.requestsSoFar();
  ASSERT_EQ(requests.size(), 6u);
  for (const std::string& request : requests) {
    EXPECT_EQ(requestLine(request), "GET /sound/info?sound_id=731685 HTTP/1.0");
  }

  EXPECT_EQ(lookUp("2"), std::string("下载地址：http://x/next.mp3") + kCopiedSentence);
}

// --- one lookup after another, and the end ----------------------------------------

TEST_F(SongLookupTest, SecondLookupStandsOnItsOwnAndTheLastResultIsReleasedOnce) {
  LoopbackServer service(programPaths().servicePort);
  // Both answers are scripted up front and are used in order, one per lookup.
  service.script({okAnswer(R"({"id":1,"source":"http:\/\/x\/first.mp3","a":"b"})")});
  service.script({okAnswer(R"({"id":2,"source":"http:\/\/x\/second.mp3","a":"b"})")});
  ASSERT_NO_FATAL_FAILURE(startProgram());
  EXPECT_EQ(lookUp("1"), std::string("下载地址：http://x/first.mp3") + kCopiedSentence);
  EXPECT_EQ(clipboardText(), "http://x/first.mp3");
  EXPECT_EQ(lookUp("2"), std::string("下载地址：http://x/second.mp3") + kCopiedSentence);
  EXPECT_EQ(clipboardText(), "http://x/second.mp3");
  EXPECT_EQ(windowText(GetDlgItem(window_, kIdEditBox)), "2") << "the box keeps its text";

  // Escape ends the program, and it must exit with code 0.
  program_.pressKey(window_, VK_ESCAPE);
  EXPECT_EQ(program_.waitForExit(), 0u);
  std::string lines = trace();
  EXPECT_NE(lines.find("releaseGlobals resultText=http://x/second.mp3\n"), std::string::npos)
      << lines;
  // find equals rfind only when the text occurs at most once. Together with the check above,
  // releaseGlobals runs exactly once, and with the second result.
  EXPECT_EQ(lines.find("releaseGlobals"), lines.rfind("releaseGlobals")) << lines;
  // After release, the end line must show no result text still held.
  EXPECT_NE(lines.find("end resultText=<absent>\n"), std::string::npos) << lines;
}

}  // namespace
