// A benchmark's command started with its standard handles on NUL, so that
// writing its output costs it nothing. The process's handles close with it.
#pragma once

#include <windows.h>

#include <string>

class SilentProcess {
 public:
  explicit SilentProcess(std::string line) {
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE nothing =
        CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = nothing;
    startup.hStdError = nothing;
    started_ = CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                              &startup, &process_) != FALSE;
    CloseHandle(nothing);
  }
  ~SilentProcess() {
    if (!started_) return;
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  SilentProcess(const SilentProcess&) = delete;
  SilentProcess& operator=(const SilentProcess&) = delete;

  bool started() const { return started_; }
  HANDLE handle() const { return process_.hProcess; }

  // Its exit status once it has ended.
  DWORD exitStatus() const {
    DWORD status = 1;
    GetExitCodeProcess(process_.hProcess, &status);
    return status;
  }

 private:
  PROCESS_INFORMATION process_ = {};
  bool started_ = false;
};
