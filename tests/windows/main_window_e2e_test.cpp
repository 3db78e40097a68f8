// The main window as a user meets it: the real program is started and
// driven through its window, its keys and its message boxes.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <ostream>
#include <set>
#include <string>

#include "app/main_window_entries.h"
#include "app/resources/resource_ids.h"
#include "service_hosts.h"
#include "tests/shared/driven_program.h"
#include "tests/shared/program_texts.h"
#include "tests/shared/row_name.h"
#include "tests/windows/support/program_paths.h"
#include "tests/windows/support/program_trace.h"

namespace {

// Keeps everything before the last backslash, so "C:\a\b.exe" gives "C:\a"; with no backslash,
// rfind gives npos and substr(0, npos) returns the whole path.
std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('\\')); }

// SetUp starts the shipped program before each test and fills program_ and window_, which
// control() and messageBox() both rely on; TracedProgramTest below reuses it but starts its own
// build.
class MainWindowTest : public testing::Test {
 protected:
  // Fails unless the process starts, a window titled kMainWindowTitle appears and some control
  // holds the focus. Waiting for the focus keeps a test's first key press from arriving before the
  // window can take it. An ASSERT here returns only from this helper, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE.
  void startProgram(const std::string& path, const std::string& arguments = "",
                    const std::string& startDirectory = "") {
    ASSERT_TRUE(program_.start(path, arguments, startDirectory)) << path;
    window_ = program_.waitForWindow(kMainWindowTitle);
    ASSERT_NE(window_, nullptr) << "no window titled as expected";
    ASSERT_TRUE(waitUntil([&] { return program_.focus() != nullptr; }));
  }
  // The wrap stops SetUp when starting failed, so no test body runs with a null window_.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(startProgram(programPaths().program)); }

  // Looks the child up by id on each call, so it gives null when window_ is null or holds no such
  // control.
  HWND control(int id) const { return GetDlgItem(window_, id); }

  // The message box of the program captioned `caption`, if one is shown.
  HWND messageBox(const char* caption = kMessageCaption) const {
    return program_.waitForWindow(caption);
  }

  // Drives the started process; the fixture's focus, caret, key and exit checks all go through it.
  DrivenProgram program_;
  // Stays null until startProgram finds the titled window.
  HWND window_ = nullptr;
};

// --- what the window looks like -----------------------------------------

TEST_F(MainWindowTest, OpensCentredWithItsTitleSizeAndFrame) {
  EXPECT_EQ(windowText(window_), kMainWindowTitle);
  RECT outer;
  GetWindowRect(window_, &outer);
  // The outer rectangle includes caption and frame, so 298 by 142 holds only with the frame the
  // style checks below expect.
  EXPECT_EQ(outer.right - outer.left, 298);
  EXPECT_EQ(outer.bottom - outer.top, 142);
  // Centred by integer division of the spare screen space: on a 1024-wide screen the left edge is
  // (1024 - 298) / 2 = 363.
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - 298) / 2);
  EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - 142) / 2);

  LONG style = GetWindowLongA(window_, GWL_STYLE);
  // WS_CAPTION is two style bits together, so the whole mask is compared instead of tested for
  // non-zero.
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX) << "the window cannot be maximised";
  EXPECT_FALSE(style & WS_THICKFRAME) << "the window cannot be resized";
  EXPECT_TRUE(style & WS_CLIPCHILDREN);
  EXPECT_FALSE(IsIconic(window_) || IsZoomed(window_));
  EXPECT_EQ(GetWindow(window_, GW_OWNER), nullptr) << "no owner: a taskbar button";
  LONG exStyle = GetWindowLongA(window_, GWL_EXSTYLE);
  // Any one of the three extended styles being set fails this check.
  EXPECT_FALSE(exStyle & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_APPWINDOW));
  EXPECT_EQ(GetMenu(window_), nullptr);
}

// One row per child control: id, class, rectangle in the parent's client coordinates, text, and
// the exact style and extended style.
struct ControlCase {
  int id;
  const char* className;
  RECT rect;
  const char* text;
  LONG style;
  LONG exStyle;
};

// The rows follow the same order that StacksTheControlsInDescriptionOrder expects in the z-order.
const ControlCase kControls[] = {
    {kDownloadButton,
     "Button",
     {176, 64, 248, 96},
     "下载",
     WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | BS_MULTILINE | BS_CENTER | BS_VCENTER,
     0},
    {kHintButton,
     "Button",
     {40, 64, 120, 96},
     "说明",
     WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | BS_MULTILINE | BS_CENTER | BS_VCENTER,
     0},
    {kIdLabel,
     "Static",
     {8, 32, 72, 56},
     "歌曲ID：",
     WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE,
     0},
    {kIdEditBox,
     "Edit",
     {80, 32, 264, 56},
     "",
     WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL,
     WS_EX_CLIENTEDGE},
};

TEST_F(MainWindowTest, HoldsItsFourControlsAsDescribed) {
  for (const ControlCase& expected : kControls) {
    SCOPED_TRACE(expected.text);
    HWND child = control(expected.id);
    ASSERT_NE(child, nullptr);
    // Compared without regard to case, so "Edit" and "EDIT" both pass.
    EXPECT_EQ(lstrcmpiA(className(child).c_str(), expected.className), 0) << className(child);
    RECT rect = rectInParent(child);
    EXPECT_EQ(rect.left, expected.rect.left);
    EXPECT_EQ(rect.top, expected.rect.top);
    EXPECT_EQ(rect.right, expected.rect.right);
    EXPECT_EQ(rect.bottom, expected.rect.bottom);
    EXPECT_EQ(windowText(child), expected.text);
    // Styles are compared whole, so one extra or missing bit, such as WS_TABSTOP on the label,
    // fails the row.
    EXPECT_EQ(GetWindowLongA(child, GWL_STYLE), expected.style);
    EXPECT_EQ(GetWindowLongA(child, GWL_EXSTYLE), expected.exStyle);
  }
}

// Wine answers WM_GETICON from another process with nothing, so the icon is
// checked where the window loads it from: the executable's resources. Each
// size a title bar or a task bar takes at some display scale is drawn, not
// stretched from another.
TEST(ProgramResourcesTest, IconGroupHoldsAnImageForEveryDisplayScale) {
  // Loaded as a data file: the resources can be read without running any of the program's code.
  HMODULE module =
      LoadLibraryExA(programPaths().program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  HRSRC group = FindResourceA(module, IDI_DEFAULT_ICON, MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
  ASSERT_NE(group, nullptr);
  const BYTE* directory = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
  ASSERT_NE(directory, nullptr);
  // The group directory starts with a 6-byte header whose last two bytes hold the image count, low
  // byte first; bytes 07 00 give 7.
  const int count = directory[4] | directory[5] << 8;
  std::set<int> sides;
  for (int i = 0; i < count; ++i) {
    // Entries of 14 bytes follow the header, each starting with its width and height bytes; a 0
    // there stands for 256, as the next line maps it.
    const BYTE* entry = directory + 6 + 14 * i;
    EXPECT_EQ(entry[0], entry[1]) << "square";
    sides.insert(entry[0] == 0 ? 256 : entry[0]);
  }
  // Being a set, two entries of one size count once, so only the list of distinct sides is
  // checked.
  EXPECT_EQ(sides, (std::set<int>{16, 20, 24, 32, 40, 48, 256}));
  for (int side : sides) {
    SCOPED_TRACE(side);
    // Asks for exactly side by side pixels; the colour bitmap's dimensions are then checked
    // against that side.
    HICON icon =
        static_cast<HICON>(LoadImageA(module, IDI_DEFAULT_ICON, IMAGE_ICON, side, side, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour = {};
    GetObjectA(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, side);
    EXPECT_EQ(colour.bmHeight, side);
    // GetIconInfo hands back two bitmaps that the caller must delete; without these calls each
    // pass would leak two GDI objects.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
  FreeLibrary(module);
}

// The shipped program is x86; the x86_64 test build asks for its own controls.
#ifdef _WIN64
constexpr char kManifestArchitecture[] = "processorArchitecture=\"amd64\"";
#else
// Chosen at compile time to match the test build's own architecture.
constexpr char kManifestArchitecture[] = "processorArchitecture=\"x86\"";
#endif

// Reads the manifest resource, type 24 and id 1, as text. It gives empty text when the executable
// cannot be loaded or has no such resource, so the tests then fail on every needed string instead
// of crashing.
std::string programManifest() {
  HMODULE module =
      LoadLibraryExA(programPaths().program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return std::string();
  HRSRC manifest = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  std::string text;
  if (manifest != nullptr) {
    // The resource carries no terminator, so its length comes from SizeofResource.
    text.assign(static_cast<const char*>(LockResource(LoadResource(module, manifest))),
                SizeofResource(module, manifest));
  }
  FreeLibrary(module);
  return text;
}

TEST(ProgramResourcesTest, ManifestAsksForCommonControlsSix) {
  std::string text = programManifest();
  for (const char* needed :
       {"name=\"Microsoft.Windows.Common-Controls\"", "version=\"6.0.0.0\"", kManifestArchitecture,
        "publicKeyToken=\"6595b64144ccf1df\"", "language=\"*\""}) {
    // A plain substring search: quoting and spelling in the manifest must match these strings
    // exactly.
    EXPECT_NE(text.find(needed), std::string::npos) << needed;
  }
}

// Each Windows takes the best it knows: per-monitor v2 from 10 1703 on,
// per-monitor on 8.1 and 10 before 1703 (true/pm), system DPI on 7.
TEST(ProgramResourcesTest, ManifestDeclaresPerMonitorDpiAwarenessWithTheOlderBeside) {
  std::string text = programManifest();
  for (const char* needed :
       {"<dpiAware "
        "xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>",
        "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
        "PerMonitorV2,PerMonitor</dpiAwareness>"}) {
    // Both elements must be present, each with exactly this namespace and value text.
    EXPECT_NE(text.find(needed), std::string::npos) << needed;
  }
}

// The colour on the screen at a point of a window's client area.
COLORREF pixelAt(HWND window, int x, int y) {
  POINT point = {x, y};
  // Client coordinates become screen coordinates, and GetPixel on the screen reads what is
  // actually shown; a window lying on top would give its own colour instead.
  ClientToScreen(window, &point);
  HDC screen = GetDC(nullptr);
  COLORREF colour = GetPixel(screen, point.x, point.y);
  ReleaseDC(nullptr, screen);
  return colour;
}

TEST_F(MainWindowTest, PaintsButtonFaceBehindWhiteEditBoxAndBlackLabel) {
  // Invalidates and erases the window and all its children, so the checks below see a fresh paint,
  // not an earlier one.
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  HWND label = control(kIdLabel);
  // The painting has ended once every place shows its colour, or never will.
  waitUntil([&] {
    return pixelAt(window_, 2, 2) == face && pixelAt(window_, 280, 100) == face &&
           pixelAt(control(kIdEditBox), 150, 8) == RGB(255, 255, 255) &&
           pixelAt(label, 63, 1) == face;
  });
  EXPECT_EQ(pixelAt(window_, 2, 2), face) << "window background";
  EXPECT_EQ(pixelAt(window_, 280, 100), face) << "window background";
  EXPECT_EQ(pixelAt(control(kIdEditBox), 150, 8), RGB(255, 255, 255)) << "edit box background";
  EXPECT_EQ(pixelAt(label, 63, 1), face) << "label background";
  bool blackText = false;
  // Scans the label's top-left 64 by 24 pixels and stops at the first pure black one.
  for (int x = 0; x < 64 && !blackText; ++x) {
    for (int y = 0; y < 24 && !blackText; ++y) blackText = pixelAt(label, x, y) == RGB(0, 0, 0);
  }
  EXPECT_TRUE(blackText) << "the label's text is black";
}

TEST_F(MainWindowTest, StacksTheControlsInDescriptionOrder) {
  // GW_CHILD gives the top of the children's z-order, and GW_HWNDNEXT walks down it one step at a
  // time.
  HWND first = GetWindow(window_, GW_CHILD);
  EXPECT_EQ(first, control(kDownloadButton));
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), control(kHintButton));
  EXPECT_EQ(GetWindow(control(kHintButton), GW_HWNDNEXT), control(kIdLabel));
  EXPECT_EQ(GetWindow(control(kIdLabel), GW_HWNDNEXT), control(kIdEditBox));
}

TEST_F(MainWindowTest, EditBoxTakesAnyLengthOfText) {
  // EM_LIMITTEXT with 0: the platform's largest limit.
  EXPECT_GE(SendMessageA(control(kIdEditBox), EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
}

// --- focus and keys -----------------------------------------------------------

TEST_F(MainWindowTest, StartsWithTheCaretInTheEditBox) {
  EXPECT_EQ(program_.focus(), control(kIdEditBox));
  EXPECT_EQ(program_.caret(), control(kIdEditBox));
}

TEST_F(MainWindowTest, TabAndShiftTabWalkTheTabOrder) {
  struct Step {
    bool shift;
    int focusedAfter;
  };
  // Starting in the edit box, Tab goes to the hint button, the download button, then back to the
  // edit box, and Shift+Tab walks the same round backwards. Each step starts where the last ended,
  // so the rows' order matters.
  const Step steps[] = {
      {false, kHintButton},    {false, kDownloadButton}, {false, kIdEditBox},
      {true, kDownloadButton}, {true, kHintButton},      {true, kIdEditBox},
  };
  for (const Step& step : steps) {
    program_.pressKey(window_, VK_TAB, step.shift);
    // Keys arrive asynchronously, so the focus is polled rather than read once.
    EXPECT_TRUE(waitUntil([&] { return program_.focus() == control(step.focusedAfter); }))
        << (step.shift ? "Shift+Tab" : "Tab") << " should focus control " << step.focusedAfter;
  }
}

TEST_F(MainWindowTest, EnterDoesNothingAnywhere) {
  for (int id : {kIdEditBox, kHintButton, kDownloadButton}) {
    SCOPED_TRACE(id);
    // At most three Tabs, one full round of the three tab stops; the ASSERT then catches a tab
    // order that never reaches the control.
    for (int i = 0; i < 3 && program_.focus() != control(id); ++i) {
      program_.pressKey(window_, VK_TAB);
    }
    ASSERT_EQ(program_.focus(), control(id));
    program_.pressKey(window_, VK_RETURN);
    EXPECT_EQ(program_.waitForWindow(kMessageCaption, 1000), nullptr)
        << "Enter must not click a button";
    EXPECT_EQ(program_.focus(), control(id));
    // Polled with no wait: STILL_ACTIVE shows the program is still running after Enter.
    EXPECT_EQ(program_.waitForExit(0), STILL_ACTIVE);
  }
}

TEST_F(MainWindowTest, FocusComesBackAfterAnotherWindowWasActive) {
  program_.pressKey(window_, VK_TAB);  // to "说明"
  ASSERT_TRUE(waitUntil([&] { return program_.focus() == control(kHintButton); }));
  // A window of the test's own process takes the foreground, so the program loses activation; on
  // reactivation the focus must return to the hint button, not the default control.
  HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100,
                               100, nullptr, nullptr, nullptr, nullptr);
  SetForegroundWindow(other);
  EXPECT_TRUE(waitUntil([&] { return GetForegroundWindow() == other; }));
  SetForegroundWindow(window_);
  EXPECT_TRUE(waitUntil([&] { return program_.focus() == control(kHintButton); }));
  DestroyWindow(other);
}

TEST_F(MainWindowTest, MinimisingAndRestoringKeepsLayoutAndFocus) {
  program_.pressKey(window_, VK_TAB);  // to "说明"
  ASSERT_TRUE(waitUntil([&] { return program_.focus() == control(kHintButton); }));
  PostMessageA(window_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(waitUntil([&] { return IsIconic(window_) != FALSE; }));
  PostMessageA(window_, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(waitUntil([&] { return IsIconic(window_) == FALSE; }));
  // Restoring alone is not relied on to activate the window, so it is brought to the foreground
  // before the focus is checked.
  SetForegroundWindow(window_);
  EXPECT_TRUE(waitUntil([&] { return program_.focus() == control(kHintButton); }));
  RECT outer;
  GetWindowRect(window_, &outer);
  EXPECT_EQ(outer.right - outer.left, 298);
  EXPECT_EQ(outer.bottom - outer.top, 142);
  RECT edit = rectInParent(control(kIdEditBox));
  EXPECT_EQ(edit.left, 80);
  EXPECT_EQ(edit.top, 32);
}

TEST_F(MainWindowTest, NeitherTheCaptionNorTheSystemMenuMaximises) {
  // Sent, not posted: each has been handled when its call returns.
  DWORD_PTR result = 0;
  // A double click on the caption is the usual way to maximise a window; the style without
  // WS_MAXIMIZEBOX must refuse it, just as the SC_MAXIMIZE command below.
  SendMessageTimeoutA(window_, WM_NCLBUTTONDBLCLK, HTCAPTION, 0, SMTO_ABORTIFHUNG, 5000, &result);
  SendMessageTimeoutA(window_, WM_SYSCOMMAND, SC_MAXIMIZE, 0, SMTO_ABORTIFHUNG, 5000, &result);
  EXPECT_FALSE(IsZoomed(window_));
}

// --- the usage hint -----------------------------------------------------------

TEST_F(MainWindowTest, SpaceOnHintButtonShowsTheHintAndFocusComesBack) {
  program_.pressKey(window_, VK_TAB);
  ASSERT_TRUE(waitUntil([&] { return program_.focus() == control(kHintButton); }));
  program_.pressKey(window_, VK_SPACE);

  HWND box = messageBox();
  ASSERT_NE(box, nullptr) << "no box captioned 信息：";
  // SOUND_WEB_HOST comes from service_hosts.h and is joined to the neighbouring literals at
  // compile time.
  EXPECT_EQ(messageBoxText(box),
            "例如：http://" SOUND_WEB_HOST "/sound/731685\r\n把后面的数字 填到编辑框 按下载即可！");
  // A box with only an OK button has no IDCANCEL child.
  EXPECT_EQ(GetDlgItem(box, IDCANCEL), nullptr);
  EXPECT_NE(GetDlgItem(box, IDOK), nullptr) << "one OK button";
  // While the box is open, the main window is disabled.
  EXPECT_FALSE(IsWindowEnabled(window_)) << "the main window waits for the box";

  program_.pressKey(box, VK_RETURN);
  EXPECT_TRUE(waitUntil([&] { return !IsWindow(box); }));
  EXPECT_TRUE(waitUntil([&] { return IsWindowEnabled(window_) != FALSE; }));
  EXPECT_TRUE(waitUntil([&] { return program_.focus() == control(kHintButton); }))
      << "the focus goes back to the button that was clicked";
}

// --- the end --------------------------------------------------------------------

enum class CloseBy { Escape, EscapeWithText, CloseMessage, SystemClose, AltF4 };

struct CloseCase {
  const char* name;
  CloseBy by;
};

// Lets googletest print a row by its name in failure output instead of its bytes.
void PrintTo(const CloseCase& row, std::ostream* out) { *out << row.name; }

class ClosingTest : public MainWindowTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingTest, EndsTheProcessWithExitCodeZero) {
  switch (GetParam().by) {
    case CloseBy::Escape:
      program_.pressKey(window_, VK_ESCAPE);
      break;
    case CloseBy::EscapeWithText:
      // Text in the edit box must not stop Escape from closing the window.
      SendMessageA(control(kIdEditBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("123"));
      program_.pressKey(window_, VK_ESCAPE);
      break;
    case CloseBy::CloseMessage:
      PostMessageA(window_, WM_CLOSE, 0, 0);
      break;
    case CloseBy::SystemClose:
      PostMessageA(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case CloseBy::AltF4:
      program_.pressKey(window_, VK_F4, false, true);
      break;
  }
  // Exit code 0 for every way of closing; the process must end, not merely hide its window.
  EXPECT_EQ(program_.waitForExit(), 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryWayToClose, ClosingTest,
                         testing::Values(CloseCase{"Escape", CloseBy::Escape},
                                         CloseCase{"EscapeWithText", CloseBy::EscapeWithText},
                                         CloseCase{"CloseMessage", CloseBy::CloseMessage},
                                         CloseCase{"SystemClose", CloseBy::SystemClose},
                                         CloseCase{"AltF4", CloseBy::AltF4}),
                         RowName());

// --- start and end, seen through the trace of a test build -------------------------

class TracedProgramTest : public MainWindowTest {
 protected:
  // Overrides the base SetUp so that no program starts before the test picks its build.
  void SetUp() override {}  // each test starts the build it needs
  std::string trace() const { return trace_.lines(); }
  // Each test reads the lines that the traced build writes to this file.
  ProgramTrace trace_{"brennic-trace.txt"};
};

TEST_F(TracedProgramTest, IgnoresArgumentsAndWorksInItsOwnFolder) {
  char windowsFolder[MAX_PATH];
  GetWindowsDirectoryA(windowsFolder, sizeof windowsFolder);
  // Started from the Windows folder with arguments. The first trace line must still show the
  // program's own folder as its working directory, and the arguments change nothing.
  ASSERT_NO_FATAL_FAILURE(startProgram(programPaths().traced, "--help /? 12345", windowsFolder));
  PostMessageA(window_, WM_CLOSE, 0, 0);
  EXPECT_EQ(program_.waitForExit(), 0u);
  std::string expectedFolder = folderOf(programPaths().traced);
  // Only the first line is compared, ignoring case; if the trace has no newline, find gives npos
  // and the whole trace is taken.
  EXPECT_EQ(lstrcmpiA(trace().substr(0, trace().find('\n')).c_str(),
                      ("start cwd=" + expectedFolder).c_str()),
            0)
      << trace();
}

TEST_F(TracedProgramTest, RunsTheExitRoutineOnceAtANormalEnd) {
  ASSERT_NO_FATAL_FAILURE(startProgram(programPaths().traced));
  program_.pressKey(window_, VK_ESCAPE);
  EXPECT_EQ(program_.waitForExit(), 0u);
  std::string lines = trace();
  // The exit routine must have run, and with no result text held.
  EXPECT_NE(lines.find("releaseGlobals resultText=<absent>\n"), std::string::npos) << lines;
  // find and rfind agree only when the text occurs exactly once, given that the check above proved
  // it occurs at all.
  EXPECT_EQ(lines.find("releaseGlobals"), lines.rfind("releaseGlobals")) << "ran twice";
}

TEST_F(TracedProgramTest, FatalErrorIsReportedAndEndsWithMinusOne) {
  // Started without startProgram, since this build never shows the main window it would wait for.
  ASSERT_TRUE(program_.start(programPaths().noStartWindow));
  HWND box = program_.waitForWindow("错误");
  ASSERT_NE(box, nullptr) << "no error box";
  EXPECT_EQ(messageBoxText(box), "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n");
  EXPECT_NE(GetDlgItem(box, IDOK), nullptr);
  program_.pressKey(box, VK_RETURN);
  // An exit code of -1, read back as an unsigned DWORD, is 0xFFFFFFFF.
  EXPECT_EQ(program_.waitForExit(), 0xFFFFFFFFu);
  std::string lines = trace();
  EXPECT_NE(lines.find("start cwd="), std::string::npos) << lines;
  // On this fatal path the exit routine must not leave any trace line, while the start line above
  // must be there.
  EXPECT_EQ(lines.find("releaseGlobals"), std::string::npos) << "the exit routine must not run";
}

}  // namespace
