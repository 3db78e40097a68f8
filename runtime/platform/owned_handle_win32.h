// A system handle with one owner: released when it is replaced, reset or
// when its owner goes. Owners declared one after another release in the
// reverse order, so a request declared after its connection goes first.
#pragma once

#include <windows.h>

#include <utility>

// `Release` is a type whose call releases one handle; what releasing
// reports is of no use, as the handle is gone either way.
template <typename Handle, typename Release>
class OwnedHandle {
 public:
  constexpr OwnedHandle() noexcept = default;
  explicit OwnedHandle(Handle handle) noexcept : handle_(handle) {}
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { close(); }

  Handle get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != nullptr; }

  void close() noexcept {
    if (handle_ != nullptr) Release()(std::exchange(handle_, nullptr));
  }

 private:
  Handle handle_ = nullptr;
};
