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
  std::vector<DWORD> readCounts;   // and what it delivered (0 when it failed)

  // Failures on request: the call does not reach WinINet and fails.
  int failingOpens = 0;    // the next this many InternetOpenA calls
  int failingConnect = 0;  // the InternetConnectA with this number (from 1) fails; 0: none
  bool failOpenRequest = false;
  int failingRead = 0;  // the read with this number (from 1) fails; 0: none

  // Called after each read that delivered bytes, with how many such reads
  // there have been since the last clear().
  std::function<void(int)> afterRead;

  void clear() {
    calls.clear();
    readSizes.clear();
    readCounts.clear();
    failingOpens = 0;
    failingConnect = 0;
    connects = 0;
    failOpenRequest = false;
    failingRead = 0;
    afterRead = nullptr;
    readsWithBytes = 0;
  }

  // The calls to the function `name` since the last clear(), in order.
  std::vector<std::string> callsTo(const std::string& name) const {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
      if (call.rfind(name + "(", 0) == 0) found.push_back(call);
    }
    return found;
  }

  int readsWithBytes = 0;
  int connects = 0;
};

WinInetRecorder& recorder();

// A flag word as the recorder writes it: "0x" and eight hex digits.
std::string hex(DWORD value);
