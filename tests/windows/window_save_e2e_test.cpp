// The save from the window, as a user meets it: the real program, built to
// ask a loopback test service, saves with Ctrl+S or the menu of "下载" into
// the Downloads folder of the test's Wine prefix, which each test points at
// a folder of its own; the files come from a loopback file server.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/windows/song_lookup_fixture.h"
#include "tests/windows/support/file_server.h"
#include "tests/windows/support/saved_files.h"

namespace {

constexpr char kShellFolders[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr char kDownloadsValue[] = "{374DE290-123F-4565-9164-39C4925E467B}";
constexpr std::uint64_t kFileSize = 3 * 1024 * 1024 + 5;
constexpr std::uint64_t kLargeFile = 20 * 1024 * 1024;

std::string addressAnswer(const std::string& address) {
  return okAnswer(R"({"id":1,"source":")" + address + R"(","a":"b"})");
}

const std::string kMissing = okAnswer(R"({"msg":"Sound not exist"})");

ServedFile fileOf(std::uint64_t size, std::uint64_t bytesPerSecond = 0) {
  ServedFile file;
  file.size = size;
  file.bytesPerSecond = bytesPerSecond;
  return file;
}

// The percent in a title ending in "（… 37%）"; -1 when it shows none.
int percentIn(const std::string& title) {
  const std::size_t end = title.rfind("%）");
  if (end == std::string::npos) return -1;
  std::size_t start = end;
  while (start > 0 && title[start - 1] >= '0' && title[start - 1] <= '9') --start;
  return start < end ? std::atoi(title.substr(start, end - start).c_str()) : -1;
}

class WindowSaveTest : public SongLookupTest {
 protected:
  void SetUp() override {
    SongLookupTest::SetUp();
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    char before[MAX_PATH] = {};
    DWORD size = sizeof before;
    DWORD type = 0;
    hadDownloads_ = RegQueryValueExA(key, kDownloadsValue, nullptr, &type,
                                     reinterpret_cast<BYTE*>(before), &size) == ERROR_SUCCESS;
    downloadsBefore_ = before;
    RegCloseKey(key);
    pointDownloadsAt(newFolder("window") + "\\Downloads");
  }

  void TearDown() override {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kShellFolders, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
      return;
    }
    if (hadDownloads_) {
      RegSetValueExA(key, kDownloadsValue, 0, REG_EXPAND_SZ,
                     reinterpret_cast<const BYTE*>(downloadsBefore_.c_str()),
                     static_cast<DWORD>(downloadsBefore_.size() + 1));
    } else {
      RegDeleteValueA(key, kDownloadsValue);
    }
    RegCloseKey(key);
  }

  // The Downloads folder the program is to find; made by the program.
  void pointDownloadsAt(const std::string& folder) {
    downloads_ = folder;
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kShellFolders, 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    RegSetValueExA(key, kDownloadsValue, 0, REG_EXPAND_SZ,
                   reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>(folder.size() + 1));
    RegCloseKey(key);
  }

  void typeText(const std::string& typed) {
    SendMessageA(GetDlgItem(window_, kIdEditBox), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(typed.c_str()));
  }

  void pressCtrlS() { program_.pressKey(window_, 'S', false, false, true); }

  std::string title() const {
    char text[256] = {};
    GetWindowTextA(window_, text, sizeof text);
    return text;
  }

  // The program's shortcut menu, once it is up.
  HWND waitForMenu() const {
    HWND menu = nullptr;
    waitUntil([&] {
      menu = FindWindowA("#32768", nullptr);
      return menu != nullptr && IsWindowVisible(menu);
    });
    return menu;
  }

  void rightClickDownload() {
    HWND download = GetDlgItem(window_, kDownloadButton);
    SetForegroundWindow(window_);
    PostMessageA(download, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
    PostMessageA(download, WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
  }

  // Starts the save of a large file served slowly, and waits until it is
  // under way.
  void startSlowSave(FileServer& files, LoopbackServer& service) {
    service.script({addressAnswer(fileAddress(files, "large.mp3"))});
    typeText("7");
    pressCtrlS();
    ASSERT_TRUE(waitUntil([&] { return percentIn(title()) >= 1; })) << title();
  }

  std::string downloads_;
  std::string downloadsBefore_;
  bool hadDownloads_ = false;
};

// --- what Ctrl+S saves -----------------------------------------------------------

struct SaveCase {
  const char* name;
  std::string typed;
  // Each sound's answer, with "{file}" standing for the file server's
  // address.
  std::vector<std::pair<std::string, std::string>> answers;
  std::string message;  // "{folder}" stands for the Downloads folder
  std::vector<std::string> files;
};

void PrintTo(const SaveCase& row, std::ostream* out) { *out << row.name; }

std::string replaced(std::string text, const std::string& mark, const std::string& by) {
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
    text.replace(at, mark.size(), by);
    at += by.size();
  }
  return text;
}

class SaveByKeyTest : public WindowSaveTest, public testing::WithParamInterface<SaveCase> {};

TEST_P(SaveByKeyTest, SavesWhatAClickWouldLookUp) {
  const SaveCase& c = GetParam();
  FileServer files(fileOf(kFileSize));
  LoopbackServer service(programPaths().servicePort);
  for (const auto& [sound, answer] : c.answers) {
    service.script({forSound(sound, {replaced(answer, "{file}", "http://" + files.address())})});
  }
  ASSERT_NO_FATAL_FAILURE(startProgram());
  typeText(c.typed);
  pressCtrlS();
  EXPECT_EQ(closeMessageBox(20000), replaced(c.message, "{folder}", downloads_));
  EXPECT_EQ(filesIn(downloads_), c.files);
  for (const std::string& name : c.files) {
    EXPECT_TRUE(holdsThePattern(downloads_ + "\\" + name, kFileSize)) << name;
  }
  EXPECT_EQ(clipboardText(), kClipboardBefore);
  EXPECT_EQ(title(), kMainWindowTitle);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveByKeyTest,
    testing::Values(
        SaveCase{"OneNumber",
                 "1001",
                 {{"1001", addressAnswer("{file}/s/track.mp3")}},
                 "已保存到：{folder}\\track.mp3",
                 {"track.mp3"}},
        SaveCase{"ShareAddress",
                 "http://" + bareWebHost() + "/sound/1002?from=share",
                 {{"1002", addressAnswer("{file}/s/tune")}},
                 "已保存到：{folder}\\1002.mp3",
                 {"1002.mp3"}},
        // The third's file is on a port where nothing listens.
        SaveCase{"ListOfThree",
                 "1 2 3",
                 {{"1", addressAnswer("{file}/s/one.mp3")},
                  {"2", kMissing},
                  {"3", addressAnswer("http://127.0.0.1:1/three.mp3")}},
                 "已保存到：{folder}（1/3）\r\none.mp3\r\n2：歌曲不存在\r\n3：保存失败：下载失败",
                 {"one.mp3"}},
        // Nothing saved: the heading is the failure, not the folder.
        SaveCase{"ListOfWhichNothingWasSaved",
                 "1 2",
                 {{"1", kMissing}, {"2", addressAnswer("http://127.0.0.1:1/two.mp3")}},
                 "保存失败（0/2）：\r\n1：歌曲不存在\r\n2：保存失败：下载失败",
                 {}}),
    RowName());

// Sounds kept under codes are named as their service or their server name
// them, the box naming each file; two of one title give the plain name to
// the earlier, though its file ends last.
TEST_F(WindowSaveTest, NamesEachFileAsItsServiceOrServerDoes) {
  ServedFile file = fileOf(kFileSize);
  nameByTheServer(file);
  FileServer files(file);
  FileServer slow(fileOf(kFileSize, 2 * 1024 * 1024));
  LoopbackServer service(programPaths().servicePort, Serving::SideBySide);
  std::string typed, lines;
  std::vector<std::string> names;
  for (const CodedSound& sound : codedSounds(files, slow)) {
    service.script(forSound(sound.sound, {okAnswer(sound.answer)}));
    typed += sound.sound + " ";
    lines += "\r\n" + sound.name;
    names.push_back(sound.name);
  }
  ASSERT_NO_FATAL_FAILURE(startProgram());
  typeText(typed);
  pressCtrlS();
  EXPECT_EQ(closeMessageBox(30000), "已保存到：" + downloads_ + "（7/7）" + lines);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(filesIn(downloads_), names);
  for (const std::string& name : names) {
    EXPECT_TRUE(holdsThePattern(downloads_ + "\\" + name, kFileSize)) << name;
  }
}

// --- the menu of "下载" ------------------------------------------------------------

TEST_F(WindowSaveTest, TheMenuOfDownloadCopiesOrSaves) {
  FileServer files(fileOf(kFileSize));
  LoopbackServer service(programPaths().servicePort);
  const std::string address = fileAddress(files, "track.mp3");
  service.script({addressAnswer(address)});
  service.script({addressAnswer(address)});
  ASSERT_NO_FATAL_FAILURE(startProgram());
  typeText("1001");

  rightClickDownload();
  HWND menu = waitForMenu();
  ASSERT_NE(menu, nullptr);
  program_.pressKey(window_, 'S');
  EXPECT_EQ(closeMessageBox(20000), "已保存到：" + downloads_ + "\\track.mp3");
  EXPECT_EQ(clipboardText(), kClipboardBefore);

  rightClickDownload();
  menu = waitForMenu();
  ASSERT_NE(menu, nullptr);
  program_.pressKey(window_, 'C');
  EXPECT_EQ(closeMessageBox(), "下载地址：" + address + kCopiedSentence);
  EXPECT_EQ(clipboardText(), address);
  EXPECT_EQ(filesIn(downloads_), (std::vector<std::string>{"track.mp3"}));
}

// Shift+F10 and the menu key open it where "下载" has the focus; its first
// command is the copy. (Which is drawn in bold is the runtime's test: a
// menu cannot be read from another process under Wine.)
TEST_F(WindowSaveTest, TheMenuOpensByKeyWithItsDefaultFirst) {
  LoopbackServer service(programPaths().servicePort);
  service.script({addressAnswer("http://x/a.mp3")});
  ASSERT_NO_FATAL_FAILURE(startProgram());
  typeText("1001");
  HWND download = GetDlgItem(window_, kDownloadButton);
  for (int i = 0; i < 3 && program_.focus() != download; ++i) program_.pressKey(window_, VK_TAB);
  ASSERT_EQ(program_.focus(), download);

  program_.pressKey(window_, VK_F10, true);
  HWND menu = waitForMenu();
  ASSERT_NE(menu, nullptr);
  program_.pressKey(window_, VK_ESCAPE);
  EXPECT_TRUE(waitUntil([] {
    return FindWindowA("#32768", nullptr) == nullptr ||
           !IsWindowVisible(FindWindowA("#32768", nullptr));
  }));
  EXPECT_TRUE(IsWindow(window_));

  program_.pressKey(window_, VK_APPS);
  menu = waitForMenu();
  ASSERT_NE(menu, nullptr);
  program_.pressKey(window_, VK_DOWN);
  program_.pressKey(window_, VK_RETURN);
  EXPECT_EQ(closeMessageBox(), "下载地址：http://x/a.mp3" + std::string(kCopiedSentence));
  EXPECT_TRUE(filesIn(downloads_).empty());
}

// --- by the keyboard alone ---------------------------------------------------------

// A lookup, a copy or a save started without the mouse from a control that
// has the focus; the box at its end gives the focus back to that control.
enum class Gesture { Space, CtrlS, MenuKeyFirstCommand, ShiftF10Save };

struct GestureCase {
  const char* name;
  int focused;  // the control that has the focus when the key is pressed
  Gesture gesture;
  const char* messageStart;
};

void PrintTo(const GestureCase& row, std::ostream* out) { *out << row.name; }

class KeyboardGestureTest : public WindowSaveTest,
                            public testing::WithParamInterface<GestureCase> {};

TEST_P(KeyboardGestureTest, RunsAndGivesTheFocusBackAfterItsBox) {
  const GestureCase& row = GetParam();
  FileServer files(fileOf(kFileSize));
  LoopbackServer service(programPaths().servicePort);
  service.script({addressAnswer(fileAddress(files, "track.mp3"))});
  ASSERT_NO_FATAL_FAILURE(startProgram());
  typeText("1001");
  HWND focused = GetDlgItem(window_, row.focused);
  for (int i = 0; i < 3 && program_.focus() != focused; ++i) program_.pressKey(window_, VK_TAB);
  ASSERT_EQ(program_.focus(), focused);

  switch (row.gesture) {
    case Gesture::Space:
      program_.pressKey(window_, VK_SPACE);
      break;
    case Gesture::CtrlS:
      pressCtrlS();
      break;
    case Gesture::MenuKeyFirstCommand:
      program_.pressKey(window_, VK_APPS);
      ASSERT_NE(waitForMenu(), nullptr);
      program_.pressKey(window_, VK_DOWN);
      program_.pressKey(window_, VK_RETURN);
      break;
    case Gesture::ShiftF10Save:
      program_.pressKey(window_, VK_F10, true);
      ASSERT_NE(waitForMenu(), nullptr);
      program_.pressKey(window_, 'S');
      break;
  }
  const std::string message = closeMessageBox(20000);
  EXPECT_EQ(message.rfind(row.messageStart, 0), 0u) << message;
  EXPECT_TRUE(waitUntil([&] { return program_.focus() == focused; }))
      << "the focus is on " << program_.focus() << ", not back on " << focused;
}

INSTANTIATE_TEST_SUITE_P(EveryGesture, KeyboardGestureTest,
                         testing::Values(GestureCase{"SpaceOnDownloadLooksUp", kDownloadButton,
                                                     Gesture::Space, "下载地址："},
                                         GestureCase{"CtrlSInTheEditBoxSaves", kIdEditBox,
                                                     Gesture::CtrlS, "已保存到："},
                                         GestureCase{"CtrlSOnTheHintButtonSaves", kHintButton,
                                                     Gesture::CtrlS, "已保存到："},
                                         GestureCase{"MenuKeyOnDownloadCopies", kDownloadButton,
                                                     Gesture::MenuKeyFirstCommand, "下载地址："},
                                         GestureCase{"ShiftF10OnDownloadSaves", kDownloadButton,
                                                     Gesture::ShiftF10Save, "已保存到："}),
                         RowName());

// --- during a save -----------------------------------------------------------------

TEST_F(WindowSaveTest, ShowsItsProgressAndTakesNoSecondRun) {
  FileServer files(fileOf(kLargeFile, 4 * 1024 * 1024));
  LoopbackServer service(programPaths().servicePort);
  ASSERT_NO_FATAL_FAILURE(startProgram());
  ASSERT_NO_FATAL_FAILURE(startSlowSave(files, service));
  const int first = percentIn(title());
  EXPECT_EQ(title().rfind(std::string(kMainWindowTitle) + "（", 0), 0u) << title();

  // The window answers, and another Ctrl+S or click asks for nothing.
  DWORD_PTR result = 0;
  EXPECT_NE(SendMessageTimeoutA(window_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result), 0);
  pressCtrlS();
  pressDownloadOnly();
  EXPECT_TRUE(waitUntil([&] { return percentIn(title()) > first; })) << title();
  EXPECT_EQ(service.requestsSoFar().size(), 1u);
  EXPECT_EQ(files.requests().size(), 1u);

  EXPECT_EQ(closeMessageBox(30000), "已保存到：" + downloads_ + "\\large.mp3");
  EXPECT_TRUE(holdsThePattern(downloads_ + "\\large.mp3", kLargeFile));
  EXPECT_EQ(title(), kMainWindowTitle);
  EXPECT_EQ(service.requestsSoFar().size(), 1u);
}

// A list's title counts the files done, never going back: the sizes are
// such that its files, three at a time, end one by one a third of a second
// apart, so each count up to the last but one is seen (the last stands only
// an instant before the box).
TEST_F(WindowSaveTest, CountsAListsFilesDoneInItsTitleUpToTheLast) {
  std::vector<std::unique_ptr<FileServer>> files;
  LoopbackServer service(programPaths().servicePort);
  std::string typed;
  for (int n = 1; n <= 5; ++n) {
    files.push_back(std::make_unique<FileServer>(fileOf(n * 160 * 1024, 512 * 1024)));
    const std::string sound = std::to_string(n);
    service.script(forSound(sound, {addressAnswer(fileAddress(*files.back(), sound + ".mp3"))}));
    typed += sound + " ";
  }
  ASSERT_NO_FATAL_FAILURE(startProgram());
  typeText(typed);
  pressCtrlS();
  // The files done of each title in turn.
  const std::string open = "（";
  std::vector<int> done;
  HWND box = nullptr;
  for (const ULONGLONG until = GetTickCount64() + 30000; box == nullptr && GetTickCount64() < until;
       box = program_.waitForWindow(kMessageCaption, 1)) {
    const std::string shown = title();
    const std::size_t at = shown.find(open);
    if (at == std::string::npos) continue;
    const std::size_t from = at + open.size();
    const std::string count = shown.substr(from, shown.find(' ', from) - from);
    ASSERT_EQ(count.substr(count.find('/')), "/5") << shown;
    const int filesDone = std::stoi(count);
    if (done.empty() || done.back() != filesDone) done.push_back(filesDone);
  }
  ASSERT_NE(box, nullptr);
  closeMessageBox(box);
  const std::string seen = ::testing::PrintToString(done);
  EXPECT_TRUE(std::is_sorted(done.begin(), done.end())) << seen;
  for (const int expected : {0, 1, 2, 3, 4}) {
    EXPECT_NE(std::find(done.begin(), done.end(), expected), done.end()) << expected << " " << seen;
  }
  EXPECT_LE(done.back(), 5) << seen;
  EXPECT_EQ(title(), kMainWindowTitle);
}

// However a save ends, its taskbar button shows no progress after it: the
// progress it showed, then the bar taken away and the taskbar let go, as
// the traced program's taskbar writes them down.
struct TaskbarCase {
  const char* name;
  std::string typed;
  std::vector<std::pair<std::string, std::string>> answers;  // "{file}": the file's address
  std::string firstValue;
  std::string lastValue;  // the value shown last; empty: not checked
};

void PrintTo(const TaskbarCase& row, std::ostream* out) { *out << row.name; }

class SaveTaskbarTest : public WindowSaveTest, public testing::WithParamInterface<TaskbarCase> {};

TEST_P(SaveTaskbarTest, ClearsTheButtonsProgressAtTheEnd) {
  const TaskbarCase& c = GetParam();
  FileServer files(fileOf(kFileSize));
  LoopbackServer service(programPaths().servicePort);
  for (const auto& [sound, answer] : c.answers) {
    service.script(
        forSound(sound, {replaced(answer, "{file}", fileAddress(files, sound + ".mp3"))}));
  }
  ASSERT_NO_FATAL_FAILURE(startProgram());
  typeText(c.typed);
  pressCtrlS();
  EXPECT_NE(closeMessageBox(20000), "<no message box>");
  std::vector<std::string> taskbar;
  const std::string lines = trace();
  for (std::size_t at = 0, end; at < lines.size(); at = end + 1) {
    end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size();
    if (lines.compare(at, 8, "taskbar ") == 0) taskbar.push_back(lines.substr(at, end - at));
  }
  ASSERT_GE(taskbar.size(), 3u) << lines;
  EXPECT_EQ(taskbar.front(), c.firstValue);
  if (!c.lastValue.empty()) {
    EXPECT_EQ(taskbar[taskbar.size() - 3], c.lastValue) << lines;
  }
  EXPECT_EQ(std::vector<std::string>(taskbar.end() - 2, taskbar.end()),
            (std::vector<std::string>{"taskbar state 0", "taskbar released"}))
      << lines;
}

INSTANTIATE_TEST_SUITE_P(
    Ends, SaveTaskbarTest,
    testing::Values(TaskbarCase{"Saved",
                                "1001",
                                {{"1001", addressAnswer("{file}")}},
                                "taskbar value 0/100",
                                "taskbar value 100/100"},
                    TaskbarCase{"ListSaved",
                                "1 2",
                                {{"1", addressAnswer("{file}")}, {"2", addressAnswer("{file}")}},
                                "taskbar value 0/100",
                                "taskbar value 100/100"},
                    TaskbarCase{
                        "SoundMissing", "1001", {{"1001", kMissing}}, "taskbar value 0/100", ""}),
    RowName());

// Closing the window gives the save up: the program ends as soon as from
// an idle window, give or take a second, and leaves nothing behind.
struct CloseWay {
  const char* name;
  WORD key;  // none: the close box
  bool alt;
};

void PrintTo(const CloseWay& row, std::ostream* out) { *out << row.name; }

class CloseDuringSaveTest : public WindowSaveTest, public testing::WithParamInterface<CloseWay> {};

// How long an idle window takes to close and its program to end.
void timeAnIdleClose(std::chrono::steady_clock::duration& idle) {
  DrivenProgram idleProgram;
  ASSERT_TRUE(idleProgram.start(programPaths().traced));
  HWND window = idleProgram.waitForWindow(kMainWindowTitle);
  ASSERT_NE(window, nullptr);
  const auto start = std::chrono::steady_clock::now();
  PostMessageA(window, WM_CLOSE, 0, 0);
  ASSERT_NE(idleProgram.waitForExit(10000), STILL_ACTIVE);
  idle = std::chrono::steady_clock::now() - start;
}

TEST_P(CloseDuringSaveTest, GivesTheSaveUpAndLeavesNoFile) {
  std::chrono::steady_clock::duration idle;
  ASSERT_NO_FATAL_FAILURE(timeAnIdleClose(idle));
  FileServer files(fileOf(kLargeFile, 1024 * 1024));
  LoopbackServer service(programPaths().servicePort);
  ASSERT_NO_FATAL_FAILURE(startProgram());
  ASSERT_NO_FATAL_FAILURE(startSlowSave(files, service));
  const auto start = std::chrono::steady_clock::now();
  if (GetParam().key != 0) {
    program_.pressKey(window_, GetParam().key, false, GetParam().alt);
  } else {
    PostMessageA(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  ASSERT_NE(program_.waitForExit(10000), STILL_ACTIVE);
  const auto closing = std::chrono::steady_clock::now() - start;
  EXPECT_LE(closing, idle + std::chrono::seconds(1))
      << std::chrono::duration_cast<std::chrono::milliseconds>(closing).count() << " ms, idle "
      << std::chrono::duration_cast<std::chrono::milliseconds>(idle).count() << " ms";
  EXPECT_TRUE(filesIn(downloads_).empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseDuringSaveTest,
                         testing::Values(CloseWay{"Esc", VK_ESCAPE, false},
                                         CloseWay{"AltF4", VK_F4, true},
                                         CloseWay{"CloseBox", 0, false}),
                         RowName());

// Closing the window while a list's files come side by side: every part
// file under way goes, as soon as from an idle window give or take a
// second, and no file is left under a final name.
TEST_F(WindowSaveTest, ClosingMidListLeavesNoPartFile) {
  std::chrono::steady_clock::duration idle;
  ASSERT_NO_FATAL_FAILURE(timeAnIdleClose(idle));
  FileServer files(fileOf(kLargeFile, 1024 * 1024));
  LoopbackServer service(programPaths().servicePort, Serving::SideBySide);
  for (const char* n : {"7", "8", "9", "10"}) {
    service.script(forSound(n, {addressAnswer(fileAddress(files, std::string(n) + ".mp3"))}));
  }
  ASSERT_NO_FATAL_FAILURE(startProgram());
  typeText("7 8 9 10");
  pressCtrlS();
  ASSERT_TRUE(waitUntil([&] { return filesIn(downloads_).size() == 3; }))
      << filesIn(downloads_).size() << " files";
  for (const std::string& name : filesIn(downloads_)) {
    EXPECT_NE(name.find(".brennic.part"), std::string::npos) << name;
  }
  const auto start = std::chrono::steady_clock::now();
  PostMessageA(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_NE(program_.waitForExit(10000), STILL_ACTIVE);
  const auto closing = std::chrono::steady_clock::now() - start;
  EXPECT_LE(closing, idle + std::chrono::seconds(1))
      << std::chrono::duration_cast<std::chrono::milliseconds>(closing).count() << " ms, idle "
      << std::chrono::duration_cast<std::chrono::milliseconds>(idle).count() << " ms";
  EXPECT_TRUE(filesIn(downloads_).empty());
}

// A Downloads folder on a full disk: the message says so, and no part file
// is left.
TEST_F(WindowSaveTest, AFullDiskIsAMessageAndLeavesNoFile) {
  const char* full = std::getenv("BRENNIC_FULL_DISK");
  if (full == nullptr || *full != '/') GTEST_SKIP() << "no full disk named for this run";
  const std::string folder = replaced(std::string("Z:") + full, "/", "\\");
  if (GetFileAttributesA((folder + "\\filler").c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "no full disk at " << full;
  }
  pointDownloadsAt(folder);
  FileServer files(fileOf(kFileSize));
  LoopbackServer service(programPaths().servicePort);
  service.script({addressAnswer(fileAddress(files, "track.mp3"))});
  ASSERT_NO_FATAL_FAILURE(startProgram());
  typeText("1001");
  pressCtrlS();
  EXPECT_EQ(closeMessageBox(20000), "保存失败：磁盘空间不足");
  EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"filler"}));
  EXPECT_EQ(clipboardText(), kClipboardBefore);
}

}  // namespace
