// brennic-url end to end, against the loopback test service: items from its
// arguments and from standard input, a line for each item on the stream it
// belongs to, each exit status, the bounds of a stalled service, and the
// bytes written to a pipe, a file and a console. Its requests are the
// window program's, byte for byte.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/windows/song_lookup_fixture.h"
#include "tests/windows/support/file_server.h"
#include "tests/windows/support/saved_files.h"
#include "version.h"

namespace {

std::string addressAnswer(const std::string& address) {
  return okAnswer(R"({"id":1,"source":")" + address + R"(","a":"b"})");
}

const std::string kMissing = okAnswer(R"({"msg":"Sound not exist"})");
const std::string kNoAddress = okAnswer(R"({"id":1,"url":"x","a":"b"})");

std::string infoRequestLine(const std::string& soundId) {
  return "GET /sound/info?sound_id=" + soundId + " HTTP/1.0";
}

// A pipe's reading end, read out to its end on a thread of its own so that
// a full pipe never holds the program up.
class PipeReader {
 public:
  explicit PipeReader(HANDLE readEnd)
      : thread_([this, readEnd] {
          if (readEnd == INVALID_HANDLE_VALUE) return;
          char buffer[4096];
          DWORD read = 0;
          while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0) {
            bytes_.append(buffer, read);
          }
          CloseHandle(readEnd);
        }) {}
  std::string finish() {
    thread_.join();
    return bytes_;
  }

 private:
  std::string bytes_;
  std::thread thread_;
};

// Text saved as "Unicode": UTF-16LE after its byte-order mark.
std::string utf16Input(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

struct CommandResult {
  DWORD exitStatus = STILL_ACTIVE;
  std::string output;
  std::string error;
  ULONGLONG milliseconds = 0;
  ULONGLONG endedAt = 0;  // GetTickCount64() at its end
};

// Where the command's standard output and error go: a pipe the test reads,
// or a handle of the test's own (a file, a console).
struct Streams {
  HANDLE output = nullptr;  // null: a pipe
  HANDLE error = nullptr;
};

// How the command is started, beyond its streams: a standard input of the
// test's own (a console), flags of its process, and what the test does
// while it runs.
struct Launch {
  HANDLE input = nullptr;  // null: a pipe
  DWORD flags = 0;
  std::function<void(DWORD processId)> meanwhile;
};

// Runs brennic-url with `arguments`, `input` on its standard input, and
// waits up to a minute for its end.
CommandResult runCommand(const std::string& arguments, const std::string& input = "",
                         Streams streams = {}, const Launch& launch = {}) {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE inputRead, inputWrite;
  HANDLE outputRead = INVALID_HANDLE_VALUE, outputWrite = streams.output;
  HANDLE errorRead = INVALID_HANDLE_VALUE, errorWrite = streams.error;
  CreatePipe(&inputRead, &inputWrite, &inherited, 0);
  SetHandleInformation(inputWrite, HANDLE_FLAG_INHERIT, 0);
  if (streams.output == nullptr) {
    CreatePipe(&outputRead, &outputWrite, &inherited, 0);
    SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0);
  }
  if (streams.error == nullptr) {
    CreatePipe(&errorRead, &errorWrite, &inherited, 0);
    SetHandleInformation(errorRead, HANDLE_FLAG_INHERIT, 0);
  }

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = launch.input != nullptr ? launch.input : inputRead;
  startup.hStdOutput = outputWrite;
  startup.hStdError = errorWrite;
  std::string commandLine = "\"" + programPaths().command + "\" " + arguments;
  PROCESS_INFORMATION process = {};
  CommandResult result;
  const ULONGLONG start = GetTickCount64();
  const bool started = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE,
                                      launch.flags, nullptr, nullptr, &startup, &process);
  CloseHandle(inputRead);
  if (streams.output == nullptr) CloseHandle(outputWrite);
  if (streams.error == nullptr) CloseHandle(errorWrite);
  EXPECT_TRUE(started) << commandLine;
  PipeReader output(outputRead);
  PipeReader error(errorRead);
  if (started) {
    DWORD written = 0;
    if (!input.empty()) WriteFile(inputWrite, input.data(), input.size(), &written, nullptr);
    CloseHandle(inputWrite);
    if (launch.meanwhile) launch.meanwhile(process.dwProcessId);
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
      TerminateProcess(process.hProcess, 99);
      ADD_FAILURE() << "still running after a minute: " << commandLine;
    }
    result.endedAt = GetTickCount64();
    result.milliseconds = result.endedAt - start;
    GetExitCodeProcess(process.hProcess, &result.exitStatus);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  } else {
    CloseHandle(inputWrite);
  }
  result.output = output.finish();
  result.error = error.finish();
  return result;
}

// --- items and what comes of them ---------------------------------------------------

struct ItemsCase {
  const char* name;
  std::string arguments;
  std::string input;
  std::vector<std::string> answers;  // in the order of the requests
  std::vector<std::string> requested;
  std::string output;
  std::string error;
  DWORD exitStatus;
};

void PrintTo(const ItemsCase& row, std::ostream* out) { *out << row.name; }

class CommandItemsTest : public testing::TestWithParam<ItemsCase> {};

TEST_P(CommandItemsTest, WritesALineForEachItem) {
  const ItemsCase& c = GetParam();
  LoopbackServer service(programPaths().servicePort);
  // Each answer goes to its request, whichever comes first.
  for (std::size_t i = 0; i < c.answers.size(); ++i) {
    const std::string& line = c.requested.at(i);
    const std::size_t id = line.find("sound_id=") + 9;
    service.script(forSound(line.substr(id, line.find(' ', id) - id), {c.answers[i]}));
  }
  const CommandResult result = runCommand(c.arguments, c.input);
  EXPECT_EQ(result.output, c.output);
  EXPECT_EQ(result.error, c.error);
  EXPECT_EQ(result.exitStatus, c.exitStatus);
  std::vector<std::string> requested;
  for (const std::string& request : service.requestsSoFar()) {
    requested.push_back(requestLine(request));
  }
  std::vector<std::string> expected = c.requested;
  std::sort(requested.begin(), requested.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(requested, expected);
}

// A text as Notepad saves it as "Unicode": UTF-16LE after its byte-order mark.
std::string notepadUnicode(const std::wstring& text) {
  return "\xFF\xFE" +
         std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

const std::string kA = "http://cdn.example.com/a.mp3";
const std::string kB = "http://cdn.example.com/b.mp3";

const ItemsCase kItemsCases[] = {
    {"ArgumentsAllFound",
     "1001 1002",
     "",
     {addressAnswer(kA), addressAnswer(kB)},
     {infoRequestLine("1001"), infoRequestLine("1002")},
     kA + "\r\n" + kB + "\r\n",
     "",
     0},
    {"InputInCrLfLines",
     "",
     "1001\r\n1002\r\n",
     {addressAnswer(kA), addressAnswer(kB)},
     {infoRequestLine("1001"), infoRequestLine("1002")},
     kA + "\r\n" + kB + "\r\n",
     "",
     0},
    {"InputInLfLinesWithoutTheLastBreak",
     "",
     "1001\n1002",
     {addressAnswer(kA), addressAnswer(kB)},
     {infoRequestLine("1001"), infoRequestLine("1002")},
     kA + "\r\n" + kB + "\r\n",
     "",
     0},
    {"InputWithTheListsSeparators",
     "",
     "1001，1002 ;\t1001\r\n",
     {addressAnswer(kA), addressAnswer(kB)},
     {infoRequestLine("1001"), infoRequestLine("1002")},
     kA + "\r\n" + kB + "\r\n",
     "",
     0},
    {"InputInUtf16WithItsMark",
     "",
     std::string("\xFF\xFE"
                 "1\0"
                 "0\0"
                 "0\0"
                 "1\0"
                 "\r\0"
                 "\n\0"
                 "2\0",
                 16),
     {addressAnswer(kA), addressAnswer(kB)},
     {infoRequestLine("1001"), infoRequestLine("2")},
     kA + "\r\n" + kB + "\r\n",
     "",
     0},
    // Notepad's "Unicode": a full-width comma is a separator in GBK too.
    {"InputInUtf16WithAWideComma",
     "",
     notepadUnicode(L"1001\uFF0C1002\r\n"),
     {addressAnswer(kA), addressAnswer(kB)},
     {infoRequestLine("1001"), infoRequestLine("1002")},
     kA + "\r\n" + kB + "\r\n",
     "",
     0},
    // A list saved each way that Notepad offers.
    {"InputInUtf8WithItsMark",
     "",
     "\xEF\xBB\xBF"
     "731685\xEF\xBC\x8C"
     "100001\r\n",
     {addressAnswer(kA), addressAnswer(kB)},
     {infoRequestLine("731685"), infoRequestLine("100001")},
     kA + "\r\n" + kB + "\r\n",
     "",
     0},
    {"InputInUtf8WithoutAMark",
     "",
     "731685\xEF\xBC\x8C"
     "100001\xE3\x80\x80"
     "100002",
     {addressAnswer(kA), addressAnswer(kB), addressAnswer(kA)},
     {infoRequestLine("731685"), infoRequestLine("100001"), infoRequestLine("100002")},
     kA + "\r\n" + kB + "\r\n" + kA + "\r\n",
     "",
     0},
    {"InputInUtf16WithACommaOfItsOwn",
     "",
     utf16Input(u"731685，100001\r\n"),
     {addressAnswer(kA), addressAnswer(kB)},
     {infoRequestLine("731685"), infoRequestLine("100001")},
     kA + "\r\n" + kB + "\r\n",
     "",
     0},
    {"InputInAnsi",
     "",
     "731685，100001",
     {addressAnswer(kA), addressAnswer(kB)},
     {infoRequestLine("731685"), infoRequestLine("100001")},
     kA + "\r\n" + kB + "\r\n",
     "",
     0},
    {"MissingSoundAndNoAddress",
     "1001 1002 1003",
     "",
     {kMissing, addressAnswer(kB), kNoAddress},
     {infoRequestLine("1001"), infoRequestLine("1002"), infoRequestLine("1003")},
     kB + "\r\n",
     "1001：歌曲不存在\r\n1003：获取失败\r\n",
     1},
    {"ShareAddressAsItsNumber",
     "http://" SOUND_WEB_HOST "/sound/1004?from=share",
     "",
     {addressAnswer(kA)},
     {infoRequestLine("1004")},
     kA + "\r\n",
     "",
     0},
    {"EscapedAddressDecoded",
     "1005",
     "",
     {addressAnswer(R"(http:\/\/cdn.example.com\/\u4e2d.mp3)")},
     {infoRequestLine("1005")},
     "http://cdn.example.com/%E4%B8%AD.mp3\r\n",
     "",
     0},
    {"Tabbed",
     "--tsv 1001 1002 1003",
     "",
     {addressAnswer(kA), kMissing, kNoAddress},
     {infoRequestLine("1001"), infoRequestLine("1002"), infoRequestLine("1003")},
     "1001\t" + kA + "\r\n1002\t歌曲不存在\r\n1003\t获取失败\r\n",
     "",
     1},
    {"ItemsAfterTheEndOfOptions",
     "-- 1001",
     "",
     {addressAnswer(kA)},
     {infoRequestLine("1001")},
     kA + "\r\n",
     "",
     0},
};

INSTANTIATE_TEST_SUITE_P(Cases, CommandItemsTest, testing::ValuesIn(kItemsCases), RowName());

// --- what is refused before anything is asked ----------------------------------------

TEST(CommandUsageTest, RefusesWithOneLineAndStatusTwo) {
  const struct {
    const char* arguments;
    const char* input;
    std::string error;
  } cases[] = {
      {"", "", "brennic-url：没有要查询的歌曲，用 --help 查看用法\r\n"},
      {"", " \r\n,\r\n", "brennic-url：没有要查询的歌曲，用 --help 查看用法\r\n"},
      {"\"\"", "1001", "brennic-url：没有要查询的歌曲，用 --help 查看用法\r\n"},
      {"-x 1001", "", "brennic-url：未知选项“-x”，用 --help 查看用法\r\n"},
      {"--tsv --all", "", "brennic-url：未知选项“--all”，用 --help 查看用法\r\n"},
      {"1001 abc 1002", "", "brennic-url：“abc”不是歌曲ID或分享地址\r\n"},
      {"", "1001\r\nhttp://example.org/sound/2\r\n",
       "brennic-url：“http://example.org/sound/2”不是歌曲ID或分享地址\r\n"},
      // UTF-8 input whose characters GBK lacks: an Arabic-Indic one, which
      // a near look-alike would make a digit, and a Thai letter.
      {"", "1001 1\xD9\xA1\r\n", "brennic-url：“1?”不是歌曲ID或分享地址\r\n"},
      {"",
       "\xEF\xBB\xBF"
       "1001\xEF\xBC\x8C\xE0\xB8\x81",
       "brennic-url：“?”不是歌曲ID或分享地址\r\n"},
  };
  LoopbackServer service(programPaths().servicePort);
  for (const auto& c : cases) {
    const CommandResult result = runCommand(c.arguments, c.input);
    EXPECT_EQ(result.exitStatus, 2u) << c.arguments;
    EXPECT_EQ(result.error, c.error) << c.arguments;
    EXPECT_EQ(result.output, "") << c.arguments;
  }
  EXPECT_TRUE(service.requestsSoFar().empty());
}

TEST(CommandUsageTest, TellsItsUsageAndVersion) {
  LoopbackServer service(programPaths().servicePort);
  const CommandResult help = runCommand("-h");
  EXPECT_EQ(help.exitStatus, 0u);
  EXPECT_EQ(help.output.rfind("用法：brennic-url [选项] [歌曲ID或分享地址]...\r\n", 0), 0u)
      << help.output;
  EXPECT_NE(help.output.find("--tsv"), std::string::npos);
  EXPECT_EQ(help.error, "");
  EXPECT_EQ(runCommand("1001 --help").output, help.output);

  const CommandResult version = runCommand("--version");
  EXPECT_EQ(version.exitStatus, 0u);
  EXPECT_EQ(version.output, "brennic-url " BRENNIC_VERSION_TEXT "\r\n");
  EXPECT_TRUE(service.requestsSoFar().empty());
}

// A folder that cannot be made, a file standing where a parent should be:
// one line, nothing asked, and the exit status of an item not saved.
TEST(CommandSaveTest, RefusesAFolderThatCannotBeMade) {
  const std::string blocker = newFolder("blocked");
  HANDLE file = CreateFileA(blocker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  LoopbackServer service(programPaths().servicePort);
  const std::string folder = blocker + "\\sounds";
  const CommandResult result = runCommand("--save " + folder + " 1001");
  DeleteFileA(blocker.c_str());
  EXPECT_EQ(result.exitStatus, 1u);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.error, "brennic-url：无法使用文件夹“" + folder + "”\r\n");
  EXPECT_TRUE(service.requestsSoFar().empty());
}

// --- a dead service ------------------------------------------------------------------------

// The run of lookups in turn ends within 30 s of its stalled fetch, a second
// more for the program's start, and the items after it are not asked.
TEST(CommandDeadServiceTest, EndsTheRunWithinItsDeadline) {
  const struct {
    const char* name;
    ScriptedAnswer stalled;
  } cases[] = {
      {"Silent", {"", true}},
      {"Trickling", {"HTTP/1.0 200 OK\r\n\r\n{\"source\":\"http://x/", false, false, true}},
      // No wait on the connection ends it: only the run's deadline does.
      {"TricklingHeaderLine", {"HTTP/1.0 200 OK\r\nX-Filler: ", false, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer service(programPaths().servicePort);
    service.script({addressAnswer(kA)});
    service.script(c.stalled);
    const CommandResult result = runCommand("-j 1 1001 1002 1003 1004");
    EXPECT_LE(result.milliseconds, 31000u);
    EXPECT_EQ(result.output, kA + "\r\n");
    EXPECT_EQ(result.error, "1002：获取失败\r\n1003：获取失败\r\n1004：获取失败\r\n");
    EXPECT_EQ(result.exitStatus, 1u);
    service.releaseReset();
    EXPECT_EQ(service.requestsSoFar().size(), 2u);
  }
}

// --- side by side --------------------------------------------------------------------------

std::string soundOf(int n) { return std::to_string(1000 + n); }

// `count` items from 1001, each answered with its own address after
// `pause(n)` milliseconds.
template <class Pause>
std::string slowItems(LoopbackServer& service, int count, Pause pause) {
  std::string items;
  for (int n = 1; n <= count; ++n) {
    ScriptedAnswer answer = {addressAnswer("http://x/" + soundOf(n) + ".mp3")};
    answer.pauseMilliseconds = pause(n);
    service.script(forSound(soundOf(n), answer));
    items += " " + soundOf(n);
  }
  return items;
}

std::string addressLinesUpTo(int count) {
  std::string lines;
  for (int n = 1; n <= count; ++n) lines += "http://x/" + soundOf(n) + ".mp3\r\n";
  return lines;
}

// The later an item, the sooner its answer: the lines keep the items' order.
TEST(CommandSideBySideTest, WritesTheLinesInTheItemsOrder) {
  LoopbackServer service(programPaths().servicePort, Serving::SideBySide);
  const std::string items = slowItems(service, 6, [](int n) { return 700 - 100 * n; });
  const CommandResult result = runCommand(items);
  EXPECT_EQ(result.output, addressLinesUpTo(6));
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.exitStatus, 0u);
}

TEST(CommandSideBySideTest, KeepsToTheJobsAsked) {
  const struct {
    const char* option;
    int most;
  } cases[] = {{"", 4}, {"-j 1", 1}, {"--jobs 2", 2}, {"--jobs=8", 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    LoopbackServer service(programPaths().servicePort, Serving::SideBySide);
    const std::string items = slowItems(service, 12, [](int) { return 300; });
    const CommandResult result = runCommand(c.option + items);
    EXPECT_EQ(result.output, addressLinesUpTo(12));
    EXPECT_EQ(result.exitStatus, 0u);
    EXPECT_EQ(service.mostOpenAtOnce(), c.most);
  }
}

TEST(CommandSideBySideTest, ABadCountOfJobsIsAUsageError) {
  for (const char* option : {"-j 0", "-j 9", "--jobs=x", "--jobs"}) {
    SCOPED_TRACE(option);
    const CommandResult result = runCommand(std::string(option) + " 1001");
    EXPECT_EQ(result.exitStatus, 2u);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.error.rfind("brennic-url：未知选项“", 0), 0u) << result.error;
  }
}

// A connection broken before any answer: nothing is asked after it, and
// the answers under way are written.
TEST(CommandSideBySideTest, ADeadServiceMidListAsksNothingMore) {
  LoopbackServer service(programPaths().servicePort, Serving::SideBySide);
  service.releaseReset();
  std::string items;
  for (int n = 1; n <= 8; ++n) {
    ScriptedAnswer answer = {addressAnswer("http://x/" + soundOf(n) + ".mp3")};
    answer.pauseMilliseconds = 2000;
    if (n == 3) answer = {"", true};
    service.script(forSound(soundOf(n), answer));
    items += " " + soundOf(n);
  }
  const CommandResult result = runCommand(items);
  EXPECT_EQ(result.output, "http://x/1001.mp3\r\nhttp://x/1002.mp3\r\nhttp://x/1004.mp3\r\n");
  EXPECT_EQ(
      result.error,
      "1003：获取失败\r\n1005：获取失败\r\n1006：获取失败\r\n1007：获取失败\r\n1008：获取失败\r\n");
  EXPECT_EQ(result.exitStatus, 1u);
  EXPECT_EQ(service.requestsSoFar().size(), 4u);
}

// An HTTP date `seconds` from now.
std::string httpDateIn(int seconds) {
  const std::time_t then = std::time(nullptr) + seconds;
  char date[64];
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", std::gmtime(&then));
  return date;
}

// A service that asks for patience is asked again after the wait it names,
// or after a second; a wait longer than 20 s is not waited for.
TEST(CommandSideBySideTest, GivesTheServiceThePatienceItAsksFor) {
  const struct {
    const char* name;
    std::string answer;
    int requests;  // of the item
    int leastMilliseconds;
    bool found;
  } cases[] = {
      {"TooManyAfterSeconds", "HTTP/1.0 429 Too Many Requests\r\nRetry-After: 2\r\n\r\n", 2, 2000,
       true},
      {"TooManyWithoutAWait", "HTTP/1.0 429 Too Many Requests\r\n\r\n", 2, 1000, true},
      {"UnavailableUntilADate", "HTTP/1.0 503 Service Unavailable\r\nRetry-After: <date>\r\n\r\n",
       2, 1000, true},
      {"UnavailableTooLong", "HTTP/1.0 503 Service Unavailable\r\nRetry-After: 21\r\n\r\n", 1, 0,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer service(programPaths().servicePort, Serving::SideBySide);
    service.script(forSound("1001", {addressAnswer(kA)}));
    std::string answer = c.answer;
    const std::size_t date = answer.find("<date>");
    // Three seconds from now: at least two from the answer's time.
    if (date != std::string::npos) answer.replace(date, 6, httpDateIn(3));
    service.script(forSound("1002", {answer}));
    service.script(forSound("1002", {addressAnswer(kB)}));
    service.script(forSound("1003", {addressAnswer(kA)}));
    const CommandResult result = runCommand("1001 1002 1003");
    EXPECT_EQ(result.output,
              c.found ? kA + "\r\n" + kB + "\r\n" + kA + "\r\n" : kA + "\r\n" + kA + "\r\n");
    EXPECT_EQ(result.error, c.found ? "" : "1002：获取失败\r\n");
    EXPECT_GE(result.milliseconds, static_cast<ULONGLONG>(c.leastMilliseconds));
    int asked = 0;
    for (const std::string& request : service.requestsSoFar()) {
      asked += requestLine(request) == infoRequestLine("1002");
    }
    EXPECT_EQ(asked, c.requests);
  }
}

// --- where the lines go --------------------------------------------------------------------

// A file takes the ANSI code page's bytes, as they are.
TEST(CommandStreamsTest, WritesGbkBytesToAFile) {
  char folder[MAX_PATH];
  GetTempPathA(sizeof folder, folder);
  const std::string path = std::string(folder) + "brennic-url-output.txt";
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LoopbackServer service(programPaths().servicePort);
  service.script({kMissing});
  const CommandResult result = runCommand("--tsv 1001", "", {file, nullptr});
  CloseHandle(file);
  EXPECT_EQ(result.exitStatus, 1u);
  std::string bytes;
  HANDLE written = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(written, INVALID_HANDLE_VALUE);
  char buffer[256];
  DWORD read = 0;
  while (ReadFile(written, buffer, sizeof buffer, &read, nullptr) && read > 0) {
    bytes.append(buffer, read);
  }
  CloseHandle(written);
  DeleteFileA(path.c_str());
  EXPECT_EQ(bytes, "1001\t\xB8\xE8\xC7\xFA\xB2\xBB\xB4\xE6\xD4\xDA\r\n");
}

// A console takes the text as characters, whatever its own code page.
TEST(CommandStreamsTest, WritesCharactersToAConsole) {
  // A console of the test's own, which Wine makes ready a moment after.
  FreeConsole();
  if (!AllocConsole()) GTEST_SKIP() << "no console here";
  SetConsoleOutputCP(437);
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE console =
      CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherited, OPEN_EXISTING, 0, nullptr);
  DWORD mode = 0;
  if (console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &mode)) {
    GTEST_SKIP() << "no console screen here";
  }
  CONSOLE_SCREEN_BUFFER_INFO screenInfo = {};
  ASSERT_TRUE(waitUntil([&] {
    return GetConsoleScreenBufferInfo(console, &screenInfo) && screenInfo.dwSize.X >= 40;
  }));
  const COORD top = {0, 0};
  DWORD cleared = 0;
  FillConsoleOutputCharacterW(console, L' ', 80 * 5, top, &cleared);
  SetConsoleCursorPosition(console, top);
  LoopbackServer service(programPaths().servicePort);
  service.script({kMissing});
  const CommandResult result = runCommand("1001", "", {console, console});
  EXPECT_EQ(result.exitStatus, 1u);
  wchar_t screen[80] = {};
  DWORD read = 0;
  ReadConsoleOutputCharacterW(console, screen, 80, top, &read);
  std::wstring shown;
  for (DWORD i = 0; i < read; ++i) {
    if (screen[i] != L' ') shown += screen[i];
  }
  EXPECT_EQ(shown, L"1001：歌曲不存在");
  CloseHandle(console);
  FreeConsole();
}

// --- a reader gone ------------------------------------------------------------------------

constexpr char kOutputFailed[] = "brennic-url：无法写入标准输出，查询已停止\r\n";
constexpr DWORD kWriteFailed = 3;

// Twenty items, each answered after 200 ms, as a slow service would, asked
// in turn.
std::string twentySlowItems(LoopbackServer& service) {
  std::string items = "-j 1";
  for (int i = 1; i <= 20; ++i) {
    service.script({addressAnswer(kA), false, false, false, 200});
    items += " " + std::to_string(1000 + i);
  }
  return items;
}

// `brennic-url ... | head -1`: the reader closes the pipe after the first
// line. The run ends at the next line, about one answer later, and the
// service is asked at most twice more.
TEST(CommandWriteFailureTest, StopsWhenTheOutputPipeIsClosed) {
  LoopbackServer service(programPaths().servicePort);
  const std::string items = twentySlowItems(service);
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE readEnd, writeEnd;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherited, 0));
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  std::string firstLine;
  ULONGLONG closedAt = 0;
  std::thread head([&] {
    char c = 0;
    DWORD read = 0;
    while (firstLine.find('\n') == std::string::npos && ReadFile(readEnd, &c, 1, &read, nullptr) &&
           read == 1) {
      firstLine += c;
    }
    CloseHandle(readEnd);
    closedAt = GetTickCount64();
  });
  const CommandResult result = runCommand(items, "", {writeEnd, nullptr});
  CloseHandle(writeEnd);  // lets the reader go should no line come
  head.join();
  EXPECT_EQ(firstLine, kA + "\r\n");
  EXPECT_EQ(result.exitStatus, kWriteFailed);
  EXPECT_EQ(result.error, kOutputFailed);
  EXPECT_LE(result.endedAt - closedAt, 1200u) << "ended this long after the close";
  // One request was answered before the close.
  EXPECT_LE(service.requestsSoFar().size(), 3u);
}

// `brennic-url ... > out.txt` on a full disk: a tiny file system, filled,
// that the test run mounts where it may (support/full-disk.sh), reached
// through Wine's drive of the Unix root.
TEST(CommandWriteFailureTest, StopsWhenTheOutputFileCannotGrow) {
  const char* folder = std::getenv("BRENNIC_FULL_DISK");
  if (folder == nullptr || *folder != '/') GTEST_SKIP() << "no full disk named for this run";
  const std::string onDrive = std::string("Z:") + folder;
  if (GetFileAttributesA((onDrive + "/filler").c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "no full disk at " << folder
                 << ": mounting a small file system there needs root";
  }
  const std::string path = onDrive + "/out.txt";
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  LoopbackServer service(programPaths().servicePort);
  const CommandResult result = runCommand(twentySlowItems(service), "", {file, nullptr});
  CloseHandle(file);
  DeleteFileA(path.c_str());
  EXPECT_EQ(result.exitStatus, kWriteFailed);
  EXPECT_EQ(result.error, kOutputFailed);
  // The disk was full from the start: the first line failed.
  EXPECT_LE(result.milliseconds, 1500u);
  EXPECT_LE(service.requestsSoFar().size(), 2u);
}

// A console that takes no writes: a handle to its screen opened for
// reading only, as a console gone bad would fail every write.
TEST(CommandWriteFailureTest, StopsWhenTheConsoleTakesNoWrites) {
  FreeConsole();
  if (!AllocConsole()) GTEST_SKIP() << "no console here";
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE console = CreateFileA("CONOUT$", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               &inherited, OPEN_EXISTING, 0, nullptr);
  DWORD mode = 0;
  DWORD written = 0;
  if (console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &mode)) {
    GTEST_SKIP() << "no console screen here";
  }
  if (WriteConsoleW(console, L"x", 1, &written, nullptr)) {
    CloseHandle(console);
    FreeConsole();
    GTEST_SKIP() << "this console takes writes on a handle opened for reading";
  }
  LoopbackServer service(programPaths().servicePort);
  const CommandResult result = runCommand(twentySlowItems(service), "", {console, nullptr});
  EXPECT_EQ(result.exitStatus, kWriteFailed);
  EXPECT_EQ(result.error, kOutputFailed);
  EXPECT_LE(service.requestsSoFar().size(), 2u);
  CloseHandle(console);
  FreeConsole();
}

// `brennic-url --save DIR 1 2 | ...` whose reader has gone before the
// first line: the item not found is told on standard error, the saved
// one's line cannot be written, and the exit status says so rather than
// that an item was missed.
TEST(CommandWriteFailureTest, ASaveSaysItsReaderIsGoneAfterAFailedItem) {
  ServedFile served;
  served.size = 4096;
  FileServer files(served);
  LoopbackServer service(programPaths().servicePort);
  service.script(forSound("1", {kMissing}));
  service.script(forSound("2", {addressAnswer(fileAddress(files, "track.mp3"))}));
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE readEnd, writeEnd;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherited, 0));
  CloseHandle(readEnd);
  const CommandResult result =
      runCommand("--save " + newFolder("unread") + " 1 2", "", {writeEnd, nullptr});
  CloseHandle(writeEnd);
  EXPECT_EQ(result.exitStatus, kWriteFailed);
  EXPECT_EQ(result.error, "1：歌曲不存在\r\n" + std::string(kOutputFailed));
}

// --- saving the sounds -----------------------------------------------------------------

constexpr std::uint64_t kFileSize = 5 * 1024 * 1024 + 17;

ServedFile fileOf(std::uint64_t size) {
  ServedFile file;
  file.size = size;
  return file;
}

TEST(CommandSaveTest, SavesEachSoundFoundIntoTheFolderItMakes) {
  FileServer files(fileOf(kFileSize));
  LoopbackServer service(programPaths().servicePort);
  service.script(forSound("1", {addressAnswer(fileAddress(files, "track.mp3"))}));
  service.script(forSound("2", {kMissing}));
  service.script(forSound("3", {addressAnswer(fileAddress(files, "song"))}));
  const std::string folder = newFolder("each") + "\\deeper";
  const CommandResult result = runCommand("--save " + folder + " 1 2 3");
  EXPECT_EQ(result.exitStatus, 1u);
  EXPECT_EQ(result.output, folder + "\\track.mp3\r\n" + folder + "\\3.mp3\r\n");
  EXPECT_EQ(result.error, "2：歌曲不存在\r\n");
  EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"3.mp3", "track.mp3"}));
  EXPECT_TRUE(holdsThePattern(folder + "\\track.mp3", kFileSize));
  EXPECT_TRUE(holdsThePattern(folder + "\\3.mp3", kFileSize));
}

// Sounds kept under codes are named as their service or their server name
// them, each file whole; two of one title give the plain name to the
// earlier, though its file ends last.
TEST(CommandSaveTest, NamesEachFileAsItsServiceOrServerDoes) {
  ServedFile file = fileOf(kFileSize);
  nameByTheServer(file);
  FileServer files(file);
  ServedFile capped = fileOf(kFileSize);
  capped.bytesPerSecond = 2 * 1024 * 1024;
  FileServer slow(capped);
  LoopbackServer service(programPaths().servicePort, Serving::SideBySide);
  std::string numbers, lines;
  std::vector<std::string> names;
  const std::string folder = newFolder("named");
  for (const CodedSound& sound : codedSounds(files, slow)) {
    service.script(forSound(sound.sound, {okAnswer(sound.answer)}));
    numbers += " " + sound.sound;
    lines += sound.sound + "\t" + folder + "\\" + sound.name + "\r\n";
    names.push_back(sound.name);
  }
  const CommandResult result = runCommand("--tsv --save " + folder + numbers);
  EXPECT_EQ(result.exitStatus, 0u) << result.error;
  EXPECT_EQ(result.output, lines);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(filesIn(folder), names);
  for (const std::string& name : names) {
    EXPECT_TRUE(holdsThePattern(folder + "\\" + name, kFileSize)) << name;
  }
}

// A whole file that another program holds past 5 s, as a virus scanner
// may, is kept as its part file, which its line names; a later item of the
// list and a later run of the same name take the next numbered name and
// leave it whole.
TEST(CommandSaveTest, AKeptPartFileIsNamedAndNeverTakenAgain) {
  ServedFile paced = fileOf(kFileSize);
  paced.bytesPerSecond = 5 * 1024 * 1024;
  FileServer files(paced);
  LoopbackServer service(programPaths().servicePort, Serving::SideBySide);
  for (const char* sound : {"1", "2", "3"}) {
    service.script(forSound(sound, {addressAnswer(fileAddress(files, "track.mp3"))}));
  }
  const std::string folder = newFolder("kept");
  const std::string kept = folder + "\\track.mp3.brennic.part";
  Launch scanned;
  scanned.meanwhile = [&](DWORD) {
    HANDLE scanner = INVALID_HANDLE_VALUE;
    EXPECT_TRUE(waitUntil([&] {
      scanner = CreateFileA(kept.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
      return scanner != INVALID_HANDLE_VALUE;
    }));
    Sleep(7000);
    CloseHandle(scanner);
  };
  const CommandResult result = runCommand("--save " + folder + " 1 2", "", {}, scanned);
  EXPECT_EQ(result.exitStatus, 1u);
  EXPECT_EQ(result.output, folder + "\\track (2).mp3\r\n");
  EXPECT_EQ(result.error, "1：保存失败：文件被其他程序占用，已下载的文件留作 " + kept + "\r\n");
  EXPECT_TRUE(holdsThePattern(kept, kFileSize));

  const CommandResult later = runCommand("--save " + folder + " 3");
  EXPECT_EQ(later.exitStatus, 0u) << later.error;
  EXPECT_EQ(later.output, folder + "\\track (3).mp3\r\n");
  EXPECT_EQ(filesIn(folder),
            (std::vector<std::string>{"track (2).mp3", "track (3).mp3", "track.mp3.brennic.part"}));
  EXPECT_TRUE(holdsThePattern(kept, kFileSize));
}

TEST(CommandSaveTest, NeverOverwritesAFile) {
  FileServer files(fileOf(kFileSize));
  LoopbackServer service(programPaths().servicePort);
  service.script({addressAnswer(fileAddress(files, "track.mp3"))});
  service.script({addressAnswer(fileAddress(files, "track.mp3"))});
  const std::string folder = newFolder("twice");
  CreateDirectoryA(folder.c_str(), nullptr);
  HANDLE old = CreateFileA((folder + "\\track.mp3").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(old, "old", 3, &written, nullptr);
  CloseHandle(old);
  const CommandResult result = runCommand("--save=" + folder + " 1 2");
  EXPECT_EQ(result.exitStatus, 0u) << result.error;
  EXPECT_EQ(result.output, folder + "\\track (2).mp3\r\n" + folder + "\\track (3).mp3\r\n");
  EXPECT_EQ(filesIn(folder),
            (std::vector<std::string>{"track (2).mp3", "track (3).mp3", "track.mp3"}));
  EXPECT_TRUE(holdsThePattern(folder + "\\track.mp3", 3) == false);
  EXPECT_TRUE(holdsThePattern(folder + "\\track (3).mp3", kFileSize));
}

TEST(CommandSaveTest, TellsWhyASoundWasNotSaved) {
  ServedFile page;
  page.size = 100;
  page.contentType = "text/html; charset=utf-8";
  FileServer files(page);
  LoopbackServer service(programPaths().servicePort);
  service.script(forSound("1", {addressAnswer(fileAddress(files, "setup.exe"))}));
  service.script(forSound("2", {kNoAddress}));
  const std::string folder = newFolder("why");
  const CommandResult result = runCommand("--tsv --save " + folder + " 1 2");
  EXPECT_EQ(result.exitStatus, 1u);
  EXPECT_EQ(result.output, "1\t保存失败：不是音频文件\r\n2\t获取失败\r\n");
  EXPECT_TRUE(filesIn(folder).empty()) << "no part file left";
}

TEST(CommandSaveTest, TakesABrokenDownloadUpFromTheByteReached) {
  ServedFile file;
  file.size = kFileSize;
  file.breaks = 1;
  file.breakAfter = kFileSize * 2 / 5;
  FileServer files(file);
  LoopbackServer service(programPaths().servicePort);
  service.script({addressAnswer(fileAddress(files, "track.mp3"))});
  const std::string folder = newFolder("resumed");
  const CommandResult result = runCommand("--save " + folder + " 1");
  EXPECT_EQ(result.exitStatus, 0u) << result.error;
  EXPECT_TRUE(holdsThePattern(folder + "\\track.mp3", kFileSize));
  EXPECT_EQ(files.requests().size(), 2u);
  EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"track.mp3"}));
}

struct SavedFileCase {
  const char* name;
  std::uint64_t size;
  Framing framing;
  int breaks;  // answers cut at 40 %
  Break breakKind;
  bool ranges;           // the server answers a Range with 206
  std::size_t requests;  // of the file, in all
};

void PrintTo(const SavedFileCase& row, std::ostream* out) { *out << row.name; }

class CommandSavedFileTest : public testing::TestWithParam<SavedFileCase> {};

// Whatever the answer's framing and however often it breaks off, the file
// is saved byte for byte under its final name, and nothing else is left.
TEST_P(CommandSavedFileTest, IsSavedWholeAndAlone) {
  const SavedFileCase& c = GetParam();
  ServedFile served = fileOf(c.size);
  served.framing = c.framing;
  served.breaks = c.breaks;
  served.breakAfter = c.size * 2 / 5;
  served.breakKind = c.breakKind;
  served.ranges = c.ranges;
  FileServer files(served);
  LoopbackServer service(programPaths().servicePort);
  service.script({addressAnswer(fileAddress(files, "track.mp3"))});
  const std::string folder = newFolder(c.name);
  const CommandResult result = runCommand("--save " + folder + " 1");
  EXPECT_EQ(result.exitStatus, 0u) << result.error;
  EXPECT_EQ(result.output, folder + "\\track.mp3\r\n");
  EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"track.mp3"}));
  EXPECT_TRUE(holdsThePattern(folder + "\\track.mp3", c.size));
  EXPECT_EQ(files.requests().size(), c.requests);
  DeleteFileA((folder + "\\track.mp3").c_str());  // no 200 MB left behind
  RemoveDirectoryA(folder.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Files, CommandSavedFileTest,
    testing::Values(
        SavedFileCase{"OneByte", 1, Framing::Length, 0, Break::Reset, true, 1},
        // No length: the clean end is confirmed by a request for the bytes after it.
        SavedFileCase{"Unannounced", kFileSize, Framing::Unannounced, 0, Break::Reset, true, 2},
        SavedFileCase{"Chunked", kFileSize, Framing::Chunked, 0, Break::Reset, true, 2},
        SavedFileCase{"TwoHundredMegabytes", 200ull << 20, Framing::Length, 0, Break::Reset, true,
                      1},
        SavedFileCase{"ResetWithoutRanges", kFileSize, Framing::Length, 1, Break::Reset, false, 2},
        // The connection brings no byte for the 30 s bound, then is taken up again.
        SavedFileCase{"Stalled", kFileSize, Framing::Length, 1, Break::Stall, true, 2}),
    RowName());

// --- whole, or not there ---------------------------------------------------------------

constexpr std::uint64_t kSmallFile = 5120;

struct WholeCase {
  const char* name;
  ServedFile file;
  DWORD exitStatus;
  std::vector<std::string> folder;  // afterwards
  std::uint64_t saved;              // the bytes of track.mp3, when it is there
  std::size_t requests;             // of the file
};

void PrintTo(const WholeCase& row, std::ostream* out) { *out << row.name; }

class CommandWholeSaveTest : public testing::TestWithParam<WholeCase> {};

// Whatever the file server does, the folder holds the whole file under its
// name, or nothing of it.
TEST_P(CommandWholeSaveTest, LeavesTheWholeFileOrNothing) {
  const WholeCase& c = GetParam();
  FileServer files(c.file);
  LoopbackServer service(programPaths().servicePort);
  service.script({addressAnswer(fileAddress(files, "track.mp3"))});
  const std::string folder = newFolder(c.name);
  const CommandResult result = runCommand("--save " + folder + " 1");
  EXPECT_EQ(result.exitStatus, c.exitStatus) << result.error;
  if (c.exitStatus == 0) {
    EXPECT_EQ(result.output, folder + "\\track.mp3\r\n");
  } else {
    EXPECT_EQ(result.error, "1：保存失败：下载失败\r\n");
  }
  EXPECT_EQ(filesIn(folder), c.folder);
  if (!c.folder.empty()) {
    EXPECT_TRUE(holdsThePattern(folder + "\\track.mp3", c.saved));
  }
  EXPECT_EQ(files.requests().size(), c.requests);
}

ServedFile smallFileBrokenAt1000(int breaks = 1) {
  ServedFile file = fileOf(kSmallFile);
  file.breaks = breaks;
  file.breakAfter = 1000;
  file.breakKind = Break::Close;
  return file;
}

ServedFile withPartsOf(std::uint64_t most, ServedFile file) {
  file.mostPerPart = most;
  return file;
}

ServedFile withWrongPart(WrongPart wrong, ServedFile file) {
  file.wrongPart = wrong;
  file.wrongParts = 1;
  return file;
}

ServedFile framed(Framing framing, bool ranges, ServedFile file) {
  file.framing = framing;
  file.ranges = ranges;
  if (!ranges) file.etag.clear();
  return file;
}

ServedFile withValidator(const std::string& etag, const std::string& lastModified,
                         const std::string& date, ServedFile file) {
  file.etag = etag;
  file.lastModified = lastModified;
  file.date = date;
  return file;
}

const std::vector<std::string> kTrack = {"track.mp3"};

INSTANTIATE_TEST_SUITE_P(
    Files, CommandWholeSaveTest,
    testing::Values(
        // "bytes 1000-1999/5120": honest, but short of the rest, which is asked for again.
        WholeCase{"ShortPart", withPartsOf(1000, smallFileBrokenAt1000()), 0, kTrack, kSmallFile,
                  6},
        WholeCase{"PartFromTheStart",
                  withWrongPart(WrongPart::FromTheStart, smallFileBrokenAt1000()), 0, kTrack,
                  kSmallFile, 3},
        WholeCase{"PartOfAnotherLength",
                  withWrongPart(WrongPart::OtherLength, smallFileBrokenAt1000()), 0, kTrack,
                  kSmallFile, 3},
        WholeCase{"PartWithoutContentRange",
                  withWrongPart(WrongPart::NoContentRange, smallFileBrokenAt1000()), 0, kTrack,
                  kSmallFile, 3},
        WholeCase{"ChunkedCutWithRanges", framed(Framing::Chunked, true, smallFileBrokenAt1000()),
                  0, kTrack, kSmallFile, 2},
        // Nothing tells the cut from the end: it stands.
        WholeCase{"ChunkedCutWithoutRanges",
                  framed(Framing::Chunked, false, smallFileBrokenAt1000()), 0, kTrack, 1000, 1},
        WholeCase{"ContentLengthZero", fileOf(0), 1, {}, 0, 1},
        WholeCase{"NoLengthAndNoBody", framed(Framing::Unannounced, true, fileOf(0)), 1, {}, 0, 1},
        // Neither vouches for bytes: the whole file is asked for again.
        WholeCase{"WeakEtag", withValidator("W/\"v1\"", "", "", smallFileBrokenAt1000()), 0, kTrack,
                  kSmallFile, 2},
        WholeCase{"WeakLastModified",
                  withValidator("", "Tue, 01 Apr 2025 10:00:00 GMT",
                                "Tue, 01 Apr 2025 10:00:30 GMT", smallFileBrokenAt1000()),
                  0, kTrack, kSmallFile, 2}),
    RowName());

// A file of a second and a half, for what happens during its download.
ServedFile slowFile() {
  ServedFile file = fileOf(300000);
  file.bytesPerSecond = 200000;
  return file;
}

// Waits up to 10 s for `path` to be there.
bool appears(const std::string& path) {
  for (int i = 0; i < 200; ++i) {
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    Sleep(50);
  }
  return false;
}

TEST(CommandSaveTest, ANameTakenDuringTheDownloadGivesTheNextFreeOne) {
  FileServer files(slowFile());
  LoopbackServer service(programPaths().servicePort);
  service.script({addressAnswer(fileAddress(files, "track.mp3"))});
  const std::string folder = newFolder("taken");
  Launch launch;
  launch.meanwhile = [&](DWORD) {
    ASSERT_TRUE(appears(folder + "\\track.mp3.brennic.part"));
    HANDLE other = CreateFileA((folder + "\\track.mp3").c_str(), GENERIC_WRITE, 0, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    CloseHandle(other);
  };
  const CommandResult result = runCommand("--save " + folder + " 1", "", {}, launch);
  EXPECT_EQ(result.exitStatus, 0u) << result.error;
  EXPECT_EQ(result.output, folder + "\\track (2).mp3\r\n");
  EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"track (2).mp3", "track.mp3"}));
  EXPECT_TRUE(holdsThePattern(folder + "\\track (2).mp3", 300000));
}

// A part file left beside the name: this tool's own, of a killed run, is
// taken and pushes nothing; another program's is never touched.
TEST(CommandSaveTest, APartFileLeftBesideIsTakenOnlyWhenItIsOurs) {
  struct Case {
    const char* left;
    std::vector<std::string> folder;
  };
  const Case cases[] = {
      {"track.mp3.brennic.part", {"track.mp3"}},
      {"track.mp3.part", {"track.mp3", "track.mp3.part"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    FileServer files(fileOf(kSmallFile));
    LoopbackServer service(programPaths().servicePort);
    service.script({addressAnswer(fileAddress(files, "track.mp3"))});
    const std::string folder = newFolder("left");
    CreateDirectoryA(folder.c_str(), nullptr);
    HANDLE left = CreateFileA((folder + "\\" + c.left).c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(left, "left behind", 11, &written, nullptr);
    CloseHandle(left);
    const CommandResult result = runCommand("--save " + folder + " 1");
    EXPECT_EQ(result.exitStatus, 0u) << result.error;
    EXPECT_EQ(result.output, folder + "\\track.mp3\r\n");
    EXPECT_EQ(filesIn(folder), c.folder);
    EXPECT_TRUE(holdsThePattern(folder + "\\track.mp3", kSmallFile));
    if (c.folder.size() > 1) {
      EXPECT_EQ(GetFileAttributesA((folder + "\\" + c.left).c_str()) != INVALID_FILE_ATTRIBUTES,
                true);
    }
  }
}

// A save of `items` into `folder`, in a process group of its own, sent
// Ctrl+Break once the part files of `underWay` are there. False when this
// process has no console that can send it.
bool breakSave(const std::string& folder, const std::string& items,
               const std::vector<std::string>& underWay, CommandResult& result) {
  const bool ownConsole = AllocConsole() != FALSE;
  if (!ownConsole && GetConsoleWindow() == nullptr) return false;
  Launch launch;
  launch.flags = CREATE_NEW_PROCESS_GROUP;
  bool sent = false;
  launch.meanwhile = [&](DWORD processId) {
    for (const std::string& name : underWay) {
      ASSERT_TRUE(appears(folder + "\\" + name + ".brennic.part")) << name;
    }
    sent = GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, processId) != FALSE;
  };
  result = runCommand("--save " + folder + " " + items, "", {}, launch);
  if (ownConsole) FreeConsole();
  return sent;
}

// Ctrl+Break ends the save as closing the window does: the part files
// removed, nothing renamed, status 1 and one line.
void expectStoppedWithNothingLeft(const CommandResult& result, const std::string& folder) {
  EXPECT_EQ(result.exitStatus, 1u);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.error, "brennic-url：保存已停止，未完成的文件已删除\r\n");
  EXPECT_EQ(filesIn(folder), std::vector<std::string>{});
}

TEST(CommandSaveTest, CtrlBreakStopsTheSaveAndLeavesNothing) {
  FileServer files(slowFile());
  LoopbackServer service(programPaths().servicePort);
  service.script({addressAnswer(fileAddress(files, "track.mp3"))});
  const std::string folder = newFolder("break");
  CommandResult result;
  if (!breakSave(folder, "1", {"track.mp3"}, result)) {
    GTEST_SKIP() << "this console sends no Ctrl+Break";
  }
  expectStoppedWithNothingLeft(result, folder);
}

// "--save 731685" typed by hand: the folder is missing, said at once; with
// standard input redirected, the number is a folder.
TEST(CommandSaveTest, ANumberAloneAfterSaveIsAFolderOnlyForRedirectedInput) {
  FileServer files(fileOf(kSmallFile));
  LoopbackServer service(programPaths().servicePort);
  service.script({addressAnswer(fileAddress(files, "track.mp3"))});
  const std::string folder = newFolder("2024");
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string number = folder.substr(folder.rfind('-') + 1);
  char current[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, current);
  SetCurrentDirectoryA(folder.c_str());
  const CommandResult redirected = runCommand("--save " + number, "1\r\n");
  SetCurrentDirectoryA(current);
  EXPECT_EQ(redirected.exitStatus, 0u) << redirected.error;
  EXPECT_EQ(filesIn(folder + "\\" + number), kTrack);

  const bool ownConsole = AllocConsole() != FALSE;
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE console =
      CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherited, OPEN_EXISTING, 0, nullptr);
  DWORD mode = 0;
  if (console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &mode)) {
    if (ownConsole) FreeConsole();
    GTEST_SKIP() << "no console input here";
  }
  Launch launch;
  launch.input = console;
  const CommandResult typed = runCommand("--save 731685", "", {}, launch);
  CloseHandle(console);
  if (ownConsole) FreeConsole();
  EXPECT_EQ(typed.exitStatus, 2u);
  EXPECT_EQ(typed.error,
            "brennic-url：--save 后缺少文件夹（“731685”是歌曲ID），用 --help 查看用法\r\n");
  EXPECT_LT(typed.milliseconds, 10000u);
}

// A full disk: the first file fails, the ones after it are not tried.
TEST(CommandSaveTest, AFullDiskEndsTheSaving) {
  const char* full = std::getenv("BRENNIC_FULL_DISK");
  if (full == nullptr || *full != '/') GTEST_SKIP() << "no full disk named for this run";
  const std::string folder = std::string("Z:") + full;
  if (GetFileAttributesA((folder + "/filler").c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "no full disk at " << full;
  }
  FileServer files(fileOf(kFileSize));
  LoopbackServer service(programPaths().servicePort);
  service.script({addressAnswer(fileAddress(files, "track.mp3"))});
  service.script({addressAnswer(fileAddress(files, "other.mp3"))});
  const CommandResult result = runCommand("-j 1 --save " + folder + " 1 2");
  EXPECT_EQ(result.exitStatus, 1u);
  EXPECT_EQ(result.error, "1：保存失败：磁盘空间不足\r\n2：保存失败：磁盘空间不足\r\n");
  EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"filler"}));
  EXPECT_EQ(service.requestsSoFar().size(), 1u);
}

// --- a list's files side by side ------------------------------------------------------

constexpr std::uint64_t kTwoMegabytes = 2 * 1024 * 1024;

// Six files of 2 MB from a server that sends each connection 1 MB a
// second: three at a time, the lookups ahead and the files together
// within the four connections of one host (the two servers are counted as
// one), each whole, the lines in the items' order.
TEST(CommandSaveSideBySideTest, SixFilesComeThreeAtATimeWithinTheJobs) {
  ServedFile capped = fileOf(kTwoMegabytes);
  capped.bytesPerSecond = 1024 * 1024;
  FileServer slow(capped);
  LoopbackServer service(programPaths().servicePort, Serving::SideBySide);
  OpenTally host;
  slow.tallyInto(&host);
  service.tallyInto(&host);
  const std::string folder = newFolder("sixfiles");
  std::string items;
  std::string lines;
  std::vector<std::string> names;
  for (int n = 1; n <= 6; ++n) {
    const std::string name = "f" + std::to_string(n) + ".mp3";
    service.script(forSound(std::to_string(n), {addressAnswer(fileAddress(slow, name))}));
    items += " " + std::to_string(n);
    lines += folder + "\\" + name + "\r\n";
    names.push_back(name);
  }
  const CommandResult result = runCommand("--save " + folder + items);
  EXPECT_EQ(result.exitStatus, 0u) << result.error;
  EXPECT_EQ(result.output, lines);
  EXPECT_EQ(filesIn(folder), names);
  for (const std::string& name : names) {
    EXPECT_TRUE(holdsThePattern(folder + "\\" + name, kTwoMegabytes)) << name;
  }
  EXPECT_EQ(slow.mostOpenAtOnce(), 3);
  EXPECT_LE(host.mostAtOnce(), 4);
  // One after another they would take 12 s.
  EXPECT_LT(result.milliseconds, 9000u);
}

// Two items whose files take the same name, the later one's ending first:
// the earlier item has the plain name, and the lines keep the items' order.
TEST(CommandSaveSideBySideTest, TheEarlierItemHasThePlainNameWhicheverEndsFirst) {
  ServedFile capped = fileOf(kTwoMegabytes);
  capped.bytesPerSecond = 1024 * 1024;
  FileServer slow(capped);
  FileServer fast(fileOf(1000));
  LoopbackServer service(programPaths().servicePort, Serving::SideBySide);
  service.script(forSound("1", {addressAnswer(fileAddress(slow, "track.mp3"))}));
  service.script(forSound("2", {addressAnswer(fileAddress(fast, "track.mp3"))}));
  const std::string folder = newFolder("samename");
  const CommandResult result = runCommand("--save " + folder + " 1 2");
  EXPECT_EQ(result.exitStatus, 0u) << result.error;
  EXPECT_EQ(result.output, folder + "\\track.mp3\r\n" + folder + "\\track (2).mp3\r\n");
  EXPECT_TRUE(holdsThePattern(folder + "\\track.mp3", kTwoMegabytes));
  EXPECT_TRUE(holdsThePattern(folder + "\\track (2).mp3", 1000));
  EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"track (2).mp3", "track.mp3"}));
}

// A full disk under files side by side: every one stops, its part file
// gone, and none after is tried.
TEST(CommandSaveSideBySideTest, AFullDiskStopsEveryFileUnderWay) {
  const char* full = std::getenv("BRENNIC_FULL_DISK");
  if (full == nullptr || *full != '/') GTEST_SKIP() << "no full disk named for this run";
  const std::string folder = std::string("Z:") + full;
  if (GetFileAttributesA((folder + "/filler").c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "no full disk at " << full;
  }
  FileServer files(fileOf(kFileSize));
  LoopbackServer service(programPaths().servicePort, Serving::SideBySide);
  std::string expected;
  for (int n = 1; n <= 5; ++n) {
    service.script(forSound(std::to_string(n),
                            {addressAnswer(fileAddress(files, std::to_string(n) + "a.mp3"))}));
    expected += std::to_string(n) + "：保存失败：磁盘空间不足\r\n";
  }
  const CommandResult result = runCommand("--save " + folder + " 1 2 3 4 5");
  EXPECT_EQ(result.exitStatus, 1u);
  EXPECT_EQ(result.error, expected);
  EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"filler"}));
}

// Ctrl+Break while three files are under way: every part file goes.
TEST(CommandSaveSideBySideTest, CtrlBreakRemovesEveryPartFile) {
  FileServer files(slowFile());
  LoopbackServer service(programPaths().servicePort, Serving::SideBySide);
  const std::string folder = newFolder("breakmany");
  for (const char* n : {"1", "2", "3", "4"}) {
    service.script(forSound(n, {addressAnswer(fileAddress(files, std::string(n) + ".mp3"))}));
  }
  CommandResult result;
  if (!breakSave(folder, "1 2 3 4", {"1.mp3", "2.mp3", "3.mp3"}, result)) {
    GTEST_SKIP() << "this console sends no Ctrl+Break";
  }
  expectStoppedWithNothingLeft(result, folder);
}

// Each file saved is marked as come from the Internet, under its final
// name once it is whole: the mark's stream as the program writes it, seen
// in its trace, for Wine keeps no streams. A file not saved is not marked.
TEST(CommandSaveTest, MarksEachSavedFileAsFromTheInternet) {
  ProgramTrace trace("brennic-url-marks.txt");
  FileServer files(fileOf(kFileSize));
  ServedFile page;
  page.size = 100;
  page.contentType = "text/html";
  FileServer pages(page);
  LoopbackServer service(programPaths().servicePort);
  const std::string address = fileAddress(files, "track.mp3");
  service.script(forSound("1", {addressAnswer(address)}));
  service.script(forSound("2", {addressAnswer(fileAddress(pages, "page.mp3"))}));
  const std::string folder = newFolder("marked");
  const CommandResult result = runCommand("--save " + folder + " 1 2");
  EXPECT_EQ(result.exitStatus, 1u) << result.error;
  EXPECT_EQ(result.output, folder + "\\track.mp3\r\n");
  EXPECT_EQ(trace.lines(), "named stream " + folder + "\\track.mp3:Zone.Identifier on " +
                               std::to_string(kFileSize) +
                               ": [ZoneTransfer]\\r\\nZoneId=3\\r\\nHostUrl=" + address +
                               "\\r\\n\n");
}

// --- the same request as the window's --------------------------------------------------

TEST(CommandRequestTest, SendsTheWindowProgramsBytes) {
  for (const std::string typed : {"1001", "http://" SOUND_WEB_HOST "/sound/1002"}) {
    SCOPED_TRACE(typed);
    std::string fromCommand;
    {
      LoopbackServer service(programPaths().servicePort);
      service.script({addressAnswer(kA)});
      EXPECT_EQ(runCommand(typed).exitStatus, 0u);
      fromCommand = service.requestsSoFar().at(0);
    }
    LoopbackServer service(programPaths().servicePort);
    service.script({addressAnswer(kA)});
    DrivenProgram program;
    ASSERT_TRUE(program.start(programPaths().traced));
    HWND window = program.waitForWindow(kMainWindowTitle);
    ASSERT_NE(window, nullptr);
    SendMessageA(GetDlgItem(window, kIdEditBox), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(typed.c_str()));
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(kDownloadButton, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, kDownloadButton)));
    HWND box = program.waitForWindow(kMessageCaption, 10000);
    ASSERT_NE(box, nullptr);
    PostMessageA(box, WM_CLOSE, 0, 0);
    PostMessageA(window, WM_CLOSE, 0, 0);
    program.waitForExit();
    EXPECT_EQ(service.requestsSoFar().at(0), fromCommand);
  }
}

}  // namespace
