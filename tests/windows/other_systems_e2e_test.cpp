// The program and brennic-url on a system whose ANSI code page is not 936
// (the test runs under the locale its CTest entry names): what the window
// shows, read through the wide calls, the clipboard's Unicode text, the
// requests, and brennic-url's bytes to a pipe are those of a Simplified
// Chinese system; a saved file's name, which GBK may lack, reaches the disk
// and the boxes whole.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "app/command/command_texts.h"
#include "app/main_window_entries.h"
#include "tests/shared/driven_program.h"
#include "tests/shared/program_texts.h"
#include "tests/windows/support/loopback_server.h"
#include "tests/windows/support/program_paths.h"
#include "tests/windows/support/saved_files.h"

namespace {

// The program's GBK texts as a Simplified Chinese system shows them.
std::wstring fromGbk(const std::string& bytes) {
  std::wstring wide(bytes.size() + 1, L'\0');
  wide.resize(MultiByteToWideChar(936, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0],
                                  static_cast<int>(wide.size())));
  return wide;
}

std::string toUtf8(const std::wstring& wide) {
  std::string bytes(4 * wide.size() + 1, '\0');
  bytes.resize(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                   &bytes[0], static_cast<int>(bytes.size()), nullptr, nullptr));
  return bytes;
}

std::wstring wideText(HWND window) {
  wchar_t text[4096] = {};
  GetWindowTextW(window, text, 4096);
  return text;
}

struct WideSearch {
  DWORD process;
  const std::wstring* title;
  HWND found;
};

BOOL CALLBACK matchWide(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<WideSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->process || !IsWindowVisible(window) || wideText(window) != *search->title) {
    return TRUE;
  }
  search->found = window;
  return FALSE;
}

// A visible top-level window of `process` titled `title`, within five seconds.
HWND waitForWide(DWORD process, const std::wstring& title) {
  WideSearch search = {process, &title, nullptr};
  waitUntil([&] {
    EnumWindows(matchWide, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
  });
  return search.found;
}

std::wstring clipboardUnicode() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return text;
  HANDLE block = GetClipboardData(CF_UNICODETEXT);
  const wchar_t* units =
      block != nullptr ? static_cast<const wchar_t*>(GlobalLock(block)) : nullptr;
  if (units != nullptr) text = units;
  if (units != nullptr) GlobalUnlock(block);
  CloseClipboard();
  return text;
}

std::string okAnswer(const std::string& body) {
  return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string addressOf(int n) { return "http://x/" + std::to_string(n) + ".mp3"; }

ScriptedAnswer answerFor(int n, const std::string& address) {
  ScriptedAnswer answer = {okAnswer(R"({"source":")" + address + R"(","a":"b"})")};
  answer.forRequest = "sound_id=" + std::to_string(n) + " ";
  return answer;
}

ScriptedAnswer answerFor(int n) { return answerFor(n, addressOf(n)); }

class OtherSystemsWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program_.start(programPaths().traced));
    window_ = waitForWide(GetProcessId(program_.process()), fromGbk(kMainWindowTitle));
    ASSERT_NE(window_, nullptr) << "no window titled as on a Simplified Chinese system";
  }

  // Clicks a button and returns the text of the box it brings, closed then.
  std::wstring boxAfterClicking(int entry) {
    PostMessageW(GetDlgItem(window_, entry), BM_CLICK, 0, 0);
    return closeBox();
  }

  // The text of the program's next box, closed then.
  std::wstring closeBox() {
    HWND box = waitForWide(GetProcessId(program_.process()), fromGbk(kMessageCaption));
    if (box == nullptr) return L"<no message box>";
    const std::wstring text = wideText(GetDlgItem(box, 0xFFFF));
    PostMessageW(box, WM_CLOSE, 0, 0);
    waitUntil([&] { return !IsWindow(box); });
    return text;
  }

  DrivenProgram program_;
  HWND window_ = nullptr;
};

TEST_F(OtherSystemsWindowTest, ShowsItsTextsAsOnASimplifiedChineseSystem) {
  EXPECT_EQ(wideText(GetDlgItem(window_, kIdLabel)), fromGbk("歌曲ID："));
  EXPECT_EQ(wideText(GetDlgItem(window_, kHintButton)), fromGbk("说明"));
  EXPECT_EQ(wideText(GetDlgItem(window_, kDownloadButton)), fromGbk("下载"));
  const std::wstring hint = boxAfterClicking(kHintButton);
  EXPECT_EQ(hint.rfind(fromGbk("例如：http://"), 0), 0u) << toUtf8(hint);
  EXPECT_NE(hint.find(fromGbk("/sound/731685\r\n把后面的数字 填到编辑框 按下载即可！")),
            std::wstring::npos)
      << toUtf8(hint);
}

// A typed text of each kind, the full-width separator among them, asks what
// a Simplified Chinese system asks, and its box and clipboard read alike.
TEST_F(OtherSystemsWindowTest, LooksUpTypedTextAsOnASimplifiedChineseSystem) {
  const struct {
    const wchar_t* typed;
    std::string request;  // the first line of the last request
    std::string message;
    std::string clipboard;
  } cases[] = {
      {L"1001", "GET /sound/info?sound_id=1001 HTTP/1.0",
       kAddressLabel + addressOf(1001) + kCopiedSentence, addressOf(1001)},
      {L"1001\uFF0C1002", "",
       "下载地址（2/2）：\r\n" + addressOf(1001) + "\r\n" + addressOf(1002) + kCopiedSentence,
       addressOf(1001) + "\r\n" + addressOf(1002)},
  };
  LoopbackServer service(programPaths().servicePort);
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.typed));
    service.script(answerFor(1001));
    if (c.request.empty()) service.script(answerFor(1002));
    const std::size_t before = service.requestsSoFar().size();
    SendMessageW(GetDlgItem(window_, kIdEditBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.typed));
    EXPECT_EQ(boxAfterClicking(kDownloadButton), fromGbk(c.message));
    EXPECT_EQ(clipboardUnicode(), fromGbk(c.clipboard));
    const auto requests = service.requestsSoFar();
    ASSERT_EQ(requests.size(), before + (c.request.empty() ? 2 : 1));
    if (!c.request.empty()) {
      EXPECT_EQ(requests.back().substr(0, c.request.size()), c.request);
    }
  }
}

constexpr wchar_t kShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr wchar_t kDownloadsValue[] = L"{374DE290-123F-4565-9164-39C4925E467B}";

// The user's Downloads folder pointed at `folder` while it lives.
class DownloadsPointedAt {
 public:
  explicit DownloadsPointedAt(const std::wstring& folder) {
    RegCreateKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                    nullptr);
    DWORD size = sizeof before_;
    had_ = RegQueryValueExW(key_, kDownloadsValue, nullptr, nullptr,
                            reinterpret_cast<BYTE*>(before_), &size) == ERROR_SUCCESS;
    setTo(folder.c_str());
  }
  ~DownloadsPointedAt() {
    if (had_) {
      setTo(before_);
    } else {
      RegDeleteValueW(key_, kDownloadsValue);
    }
    RegCloseKey(key_);
  }

 private:
  void setTo(const wchar_t* folder) {
    RegSetValueExW(key_, kDownloadsValue, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(folder),
                   static_cast<DWORD>((wcslen(folder) + 1) * sizeof(wchar_t)));
  }

  HKEY key_ = nullptr;
  wchar_t before_[MAX_PATH] = {};
  bool had_ = false;
};

// A name GBK holds and one it lacks, saved from the window into a Chinese
// Downloads folder: each file has its name, and the box says it whole.
TEST_F(OtherSystemsWindowTest, SavesAndNamesEachFileWhole) {
  const std::wstring nightSong = L"\u591C\u66F2.mp3";
  const std::wstring hangul = L"\uD55C\uAE00.mp3";
  const std::wstring oneHangul = L"\uD55C.mp3";
  const std::wstring folder = fromGbk(newFolder("window-names") + "\\下载");
  const DownloadsPointedAt downloads(folder);
  ServedFile served;
  served.size = 1000;
  FileServer files(served);
  LoopbackServer service(programPaths().servicePort);
  const struct {
    const char* name;
    const wchar_t* typed;
    std::vector<std::pair<int, std::string>> answers;  // the sound and its file's name
    std::wstring message;
    std::vector<std::wstring> saved;
  } cases[] = {
      {"List",
       L"1001 1002",
       {{1001, "%E5%A4%9C%E6%9B%B2.mp3"}, {1002, "%ED%95%9C%EA%B8%80.mp3"}},
       fromGbk("已保存到：") + folder + fromGbk("（2/2）\r\n") + nightSong + L"\r\n" + hangul,
       {nightSong, hangul}},
      {"OneSound",
       L"1003",
       {{1003, "%ED%95%9C.mp3"}},
       fromGbk("已保存到：") + folder + L"\\" + oneHangul,
       {oneHangul}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [sound, name] : c.answers) {
      service.script(answerFor(sound, fileAddress(files, name)));
    }
    SendMessageW(GetDlgItem(window_, kIdEditBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.typed));
    program_.pressKey(window_, 'S', false, false, true);
    const std::wstring message = closeBox();
    EXPECT_EQ(message, c.message) << toUtf8(message);
    for (const std::wstring& name : c.saved) {
      EXPECT_NE(GetFileAttributesW((folder + L"\\" + name).c_str()), INVALID_FILE_ATTRIBUTES)
          << toUtf8(name);
    }
  }
}

struct PipedRun {
  std::string output;
  std::string error;
};

// brennic-url with `arguments`, its two streams pipes read once it ends.
PipedRun runCommand(const std::wstring& arguments) {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE outputRead, outputWrite, errorRead, errorWrite;
  CreatePipe(&outputRead, &outputWrite, &inherited, 1 << 16);
  CreatePipe(&errorRead, &errorWrite, &inherited, 1 << 16);
  SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errorRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = outputWrite;
  startup.hStdError = errorWrite;
  std::wstring commandLine = fromGbk("\"" + programPaths().command + "\" ") + arguments;
  PROCESS_INFORMATION process = {};
  EXPECT_TRUE(CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                             &startup, &process));
  CloseHandle(outputWrite);
  CloseHandle(errorWrite);
  WaitForSingleObject(process.hProcess, 60000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  PipedRun run;
  for (auto [from, into] : {std::pair{outputRead, &run.output}, std::pair{errorRead, &run.error}}) {
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(from, buffer, sizeof buffer, &read, nullptr) && read > 0)
      into->append(buffer, read);
    CloseHandle(from);
  }
  return run;
}

// What a pipe gets of a GBK text: GBK where the system's code page is 936,
// else, or with --utf8, UTF-8.
std::string piped(const std::string& gbk, bool utf8Asked) {
  return GetACP() == 936 && !utf8Asked ? gbk : toUtf8(fromGbk(gbk));
}

TEST(OtherSystemsCommandTest, WritesToAPipeInTheSystemsEncodingOrUtf8) {
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "--utf8" : "as the system");
    const std::wstring option = utf8 ? L"--utf8 " : L"";
    EXPECT_EQ(runCommand(option + L"--help").output, piped(kUsageText, utf8));
    EXPECT_EQ(runCommand(option + L"-x").error,
              piped(std::string(kUnknownOptionStart) + "-x" + kUnknownOptionEnd, utf8));
    // A word that is no item comes back whole, whatever the system lacks.
    EXPECT_EQ(runCommand(option + L"\u591C\u66F2").error,
              piped(std::string(kNotAnItemStart) + "夜曲" + kNotAnItemEnd, utf8));
  }
}

// A name GBK holds and one it lacks, saved by brennic-url into a Chinese
// folder that it makes: each file has its name, and its line on a pipe
// names it: in GBK on a system of code page 936, by its short path or else
// in UTF-8 (said once on standard error) where GBK lacks a character; in
// UTF-8 elsewhere.
TEST(OtherSystemsCommandTest, NamesEachSavedFileWhole) {
  ServedFile served;
  served.size = 1000;
  FileServer files(served);
  LoopbackServer service(programPaths().servicePort);
  service.script(answerFor(1001, fileAddress(files, "%E5%A4%9C%E6%9B%B2.mp3")));  // 夜曲
  service.script(answerFor(1002, fileAddress(files, "%ED%95%9C%EA%B8%80.mp3")));  // 한글
  const std::wstring folder = fromGbk(newFolder("names") + "\\歌曲");
  const PipedRun run = runCommand(L"-j 1 --save " + folder + L" 1001 1002");
  const std::wstring nightSong = folder + L"\\\u591C\u66F2.mp3";
  const std::wstring hangul = folder + L"\\\uD55C\uAE00.mp3";
  EXPECT_NE(GetFileAttributesW(nightSong.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesW(hangul.c_str()), INVALID_FILE_ATTRIBUTES);

  const std::size_t firstEnd = run.output.find("\r\n");
  ASSERT_NE(firstEnd, std::string::npos) << run.output;
  const std::string nightSongLine = run.output.substr(0, firstEnd);
  const std::string hangulLine = run.output.substr(firstEnd + 2);
  if (GetACP() == 936) {
    EXPECT_EQ(fromGbk(nightSongLine), nightSong);
  } else {
    EXPECT_EQ(nightSongLine, toUtf8(nightSong));
  }
  if (GetACP() != 936 || run.error == piped(kPathsInUtf8Text, false)) {
    EXPECT_EQ(hangulLine, toUtf8(hangul) + "\r\n");
  } else {
    EXPECT_EQ(run.error, "");
    const std::wstring shortPath = fromGbk(hangulLine.substr(0, hangulLine.size() - 2));
    wchar_t longPath[MAX_PATH] = {};
    GetLongPathNameW(shortPath.c_str(), longPath, MAX_PATH);
    EXPECT_EQ(longPath, hangul) << hangulLine;
  }
  if (GetACP() != 936) {
    EXPECT_EQ(run.error, "");
  }
}

}  // namespace
