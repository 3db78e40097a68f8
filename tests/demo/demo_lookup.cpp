// One lookup through the real program, as a user makes it: types a sound
// number into the window, presses "下载", and prints the message shown and
// the clipboard's text (as UTF-8). While the message box is up it creates
// SIGNAL_FILE and waits, up to ten seconds, until the file is gone, so that
// a screenshot of the box can be taken.
//   demo_lookup.exe PROGRAM SOUND_ID SIGNAL_FILE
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: demo_lookup PROGRAM SOUND_ID SIGNAL_FILE\n");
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
  HWND download = GetDlgItem(window, kDownloadButton);
  while (program.focus() != download) program.pressKey(window, VK_TAB);
  program.pressKey(window, VK_SPACE);

  HWND box = program.waitForWindow(kMessageCaption);
  if (box == nullptr) {
    std::fprintf(stderr, "no message box appeared\n");
    return 1;
  }
  print("typed:     ", windowText(GetDlgItem(window, kIdEditBox)));
  print("message:   ", messageBoxText(box));
  print("clipboard: ", clipboardText());

  std::string signal = toWindowsPath(argv[3]);
  CloseHandle(CreateFileA(signal.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  waitUntil([&] { return GetFileAttributesA(signal.c_str()) == INVALID_FILE_ATTRIBUTES; });

  program.pressKey(box, VK_RETURN);
  program.pressKey(window, VK_ESCAPE);
  return program.waitForExit() == 0 ? 0 : 1;
}
