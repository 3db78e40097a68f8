// One lookup through the real program, as a user makes it: types a sound
// number into the window, presses "下载", and prints the message shown and
// the clipboard's text (as UTF-8). With --save it presses Ctrl+S instead and
// prints the message of the save. While the message box is up it creates
// SIGNAL_FILE, holding the box's place on the screen as WIDTHxHEIGHT+X+Y,
// and waits, up to five seconds, until the file is gone, so that a
// screenshot of the box can be taken.
//   demo_lookup.exe PROGRAM SOUND_ID SIGNAL_FILE [--save]
#include <windows.h>

#include <cstdio>
#include <string>

#include "app/main_window_entries.h"
#include "tests/shared/driven_program.h"
#include "tests/shared/program_texts.h"

namespace {

std::string gbkToUtf8(const std::string& gbk) {
  int wideLength =
      MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), &wide[0], wideLength);
  int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, &utf8[0], length, nullptr, nullptr);
  return utf8;
}

void print(const char* label, const std::string& gbk) {
  std::string line = std::string(label) + gbkToUtf8(gbk) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

// Writes `window`'s place on the screen into `path`, whole or not at all:
// the file appears only once written.
bool tellPlace(HWND window, const std::string& path) {
  RECT place = {};
  GetWindowRect(window, &place);
  char text[64];
  const int length = std::snprintf(text, sizeof text, "%ldx%ld+%ld+%ld", place.right - place.left,
                                   place.bottom - place.top, place.left, place.top);
  const std::string written = path + ".part";
  HANDLE file = CreateFileA(written.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  const bool whole = WriteFile(file, text, static_cast<DWORD>(length), &done, nullptr) &&
                     done == static_cast<DWORD>(length);
  CloseHandle(file);
  return whole && MoveFileExA(written.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// A save's box comes once the whole file is written, later than a lookup's.
constexpr DWORD kSaveMilliseconds = 30000;

}  // namespace

int main(int argc, char** argv) {
  const bool save = argc == 5 && std::string(argv[4]) == "--save";
  if (argc != 4 && !save) {
    std::fprintf(stderr, "usage: demo_lookup PROGRAM SOUND_ID SIGNAL_FILE [--save]\n");
    return 2;
  }
  DrivenProgram program;
  HWND window =
      program.start(toWindowsPath(argv[1])) ? program.waitForWindow(kMainWindowTitle) : nullptr;
  if (window == nullptr) {
    std::fprintf(stderr, "the program showed no window\n");
    return 1;
  }
  for (const char* digit = argv[2]; *digit != '\0'; ++digit) {
    program.pressKey(window, static_cast<WORD>(*digit));
  }
  if (save) {
    program.pressKey(window, 'S', false, false, true);
  } else {
    HWND download = GetDlgItem(window, kDownloadButton);
    while (program.focus() != download) program.pressKey(window, VK_TAB);
    program.pressKey(window, VK_SPACE);
  }

  HWND box = save ? program.waitForWindow(kMessageCaption, kSaveMilliseconds)
                  : program.waitForWindow(kMessageCaption);
  if (box == nullptr) {
    std::fprintf(stderr, "no message box appeared\n");
    return 1;
  }
  print("typed:     ", windowText(GetDlgItem(window, kIdEditBox)));
  print("message:   ", messageBoxText(box));
  if (!save) print("clipboard: ", clipboardText());

  std::string signal = toWindowsPath(argv[3]);
  if (!tellPlace(box, signal)) {
    std::fprintf(stderr, "could not write %s\n", signal.c_str());
    return 1;
  }
  waitUntil([&] { return GetFileAttributesA(signal.c_str()) == INVALID_FILE_ATTRIBUTES; });

  program.pressKey(box, VK_RETURN);
  program.pressKey(window, VK_ESCAPE);
  return program.waitForExit() == 0 ? 0 : 1;
}
