// The song lookup's end-to-end fixture: the real program, built to ask a
// loopback test service, and the service's answers.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/main_window_entries.h"
#include "service_hosts.h"
#include "tests/shared/driven_program.h"
#include "tests/shared/program_texts.h"
#include "tests/shared/row_name.h"
#include "tests/windows/support/loopback_server.h"
#include "tests/windows/support/program_paths.h"
#include "tests/windows/support/program_trace.h"

inline constexpr char kClipboardBefore[] = "what the user had copied";

// The web host as the usage hint shows it, without its "www.", if any.
inline std::string bareWebHost() {
  const std::string host = SOUND_WEB_HOST;
  return host.rfind("www.", 0) == 0 ? host.substr(4) : host;
}

inline std::string okAnswer(const std::string& body) {
  return "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

// `answer` for the request of sound `soundId`, whenever it comes: a list's
// requests go out side by side, in no set order.
inline ScriptedAnswer forSound(const std::string& soundId, ScriptedAnswer answer) {
  answer.forRequest = "sound_id=" + soundId + " ";
  return answer;
}

// The first line of a request as the service received it.
inline std::string requestLine(const std::string& request) {
  return request.substr(0, request.find("\r\n"));
}

class SongLookupTest : public testing::Test {
 protected:
  void SetUp() override { putClipboardText(kClipboardBefore); }

  void startProgram() {
    ASSERT_TRUE(program_.start(programPaths().traced));
    window_ = program_.waitForWindow(kMainWindowTitle);
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(waitUntil([&] { return program_.focus() != nullptr; }));
  }

  // Puts `typed` into the edit box, presses "下载" and returns the text of
  // the box that the lookup shows, after closing it.
  std::string lookUp(const std::string& typed) {
    HWND edit = GetDlgItem(window_, kIdEditBox);
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
    return pressDownload();
  }

  std::string pressDownload() {
    pressDownloadOnly();
    return closeMessageBox();
  }

  // Presses "下载" by its key, the focus moved onto it first.
  void pressDownloadOnly() {
    HWND download = GetDlgItem(window_, kDownloadButton);
    for (int i = 0; i < 3 && program_.focus() != download; ++i) program_.pressKey(window_, VK_TAB);
    EXPECT_EQ(program_.focus(), download);
    program_.pressKey(window_, VK_SPACE);
  }

  // Presses Ctrl+V in the program's window.
  void pasteByKey() {
    SetForegroundWindow(window_);
    program_.settle();
    INPUT keys[4] = {};
    const WORD order[4] = {VK_CONTROL, 'V', 'V', VK_CONTROL};
    for (int i = 0; i < 4; ++i) {
      keys[i].type = INPUT_KEYBOARD;
      keys[i].ki.wVk = order[i];
      keys[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
    }
    SendInput(4, keys, sizeof(INPUT));
    program_.settle();
  }

  // The text of the message box that comes within `milliseconds`, after
  // closing it.
  std::string closeMessageBox(DWORD milliseconds = 5000) {
    return closeMessageBox(program_.waitForWindow(kMessageCaption, milliseconds));
  }

  std::string closeMessageBox(HWND box) {
    if (box == nullptr) return "<no message box>";
    std::string text = messageBoxText(box);
    program_.pressKey(box, VK_RETURN);
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(box); }));
    return text;
  }

  std::string trace() const { return trace_.lines(); }

  ProgramTrace trace_{"brennic-lookup-trace.txt"};
  DrivenProgram program_;
  HWND window_ = nullptr;
};
