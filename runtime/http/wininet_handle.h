// Sole owner of one WinINet handle: closes it with InternetCloseHandle
// (through wininet_calls.h) when the owner goes out of scope or is reset.
// Owners declared one after another close in the reverse order, so a
// request declared after its connection is closed first.
#pragma once

#include <utility>

#include "runtime/platform/seams.h"

class InternetHandle {
 public:
  constexpr InternetHandle() noexcept = default;
  explicit InternetHandle(HINTERNET handle) noexcept : handle_(handle) {}
  InternetHandle(InternetHandle&& other) noexcept
      : handle_(std::exchange(other.handle_, nullptr)) {}
  InternetHandle& operator=(InternetHandle&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  ~InternetHandle() { close(); }

  HINTERNET get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != nullptr; }

  void close() noexcept {
    // What closing reports is of no use: the handle is gone either way.
    if (handle_ != nullptr) wininet::internetCloseHandle(std::exchange(handle_, nullptr));
  }

 private:
  HINTERNET handle_ = nullptr;
};
