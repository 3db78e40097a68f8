// A system handle with one owner: released when it is replaced or when its
// owner goes.
#pragma once

#include <windows.h>

#include <utility>

template <typename Handle, typename Release>
class OwnedHandle {
 public:
  constexpr OwnedHandle() = default;
  explicit OwnedHandle(Handle handle) : handle_(handle) {}
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) {
      release();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { release(); }

  Handle get() const { return handle_; }

 private:
  void release() {
    if (handle_ != nullptr) Release()(handle_);
  }

  Handle handle_ = nullptr;
};

struct DestroyIconRelease {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
struct DeleteFontRelease {
  void operator()(HFONT font) const { DeleteObject(font); }
};

using OwnedIcon = OwnedHandle<HICON, DestroyIconRelease>;
using OwnedFont = OwnedHandle<HFONT, DeleteFontRelease>;
