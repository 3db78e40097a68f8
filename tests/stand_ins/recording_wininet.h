// A stand-in for the WinINet seam (runtime/platform/seams.h): every call
// goes on to the real WinINet (unless the test asks for it to fail) and is
// written down as one line of text, so a test can compare the calls of a
// fetch, in order and with their arguments, against the lines it expects.
// Handles are written by role: the first handle InternetOpenA gives is
// "root", those of InternetConnectA "conn", those of HttpOpenRequestA
// "req". The recorder lives for the whole process and is never freed: the
// fetch's process-wide record closes its root handle through the seam after
// everything else is gone.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct WinInetRecorder {
  std::vector<std::string> calls;  // since the last clear()
  std::vector<DWORD> readSizes;    // what each InternetReadFile asked for

  // Failures on request: the call does not reach WinINet and fails.
  int failingOpens = 0;  // the next this many InternetOpenA calls
  bool failConnect = false;
  bool failOpenRequest = false;
  int failingRead = 0;  // the read with this number (from 1) fails; 0: none

  // Called after each read that delivered bytes, with how many such reads
  // there have been since the last clear().
  std::function<void(int)> afterRead;

  void clear() {
    calls.clear();
    readSizes.clear();
    failingOpens = 0;
    failConnect = false;
    failOpenRequest = false;
    failingRead = 0;
    afterRead = nullptr;
    readsWithBytes = 0;
  }

  int readsWithBytes = 0;
};

WinInetRecorder& recorder();

// A flag word as the recorder writes it: "0x" and eight hex digits.
std::string hex(DWORD value);
