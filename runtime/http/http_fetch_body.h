// The body of an HTTP answer while it arrives: one heap block that grows
// geometrically, so a body of any size costs linear time, and that becomes
// the result at the end. The block belongs to the FetchBody and is released
// with it, until toByteSet() hands it to the caller's ByteSet.
#pragma once

#include <cstddef>

#include "runtime/base/text.h"

class FetchBody {
 public:
  FetchBody() noexcept = default;
  FetchBody(const FetchBody&) = delete;
  FetchBody& operator=(const FetchBody&) = delete;
  ~FetchBody();

  // Adds `count` bytes at the end. When memory runs out the body stays as
  // it was and the result is false: the caller stops reading and keeps
  // what it has.
  bool append(const void* bytes, std::size_t count) noexcept;

  // The length the answer announces (0: none). While the body fits in it,
  // the block grows to that length in one step, so an honest announcement
  // costs one allocation and no slack. An announcement is taken on trust
  // only up to kMostTrusted bytes, so that a false, huge one takes no more
  // of a 32-bit process's 2 GB before its bytes arrive; beyond it, and when
  // the memory cannot be had, the block grows geometrically as bytes arrive.
  void expect(std::size_t announcedSize) noexcept {
    expected_ = announcedSize <= kMostTrusted ? announcedSize : 0;
  }
  static constexpr std::size_t kMostTrusted = 64 * 1024 * 1024;

  std::size_t size() const noexcept { return size_; }

  // Hands the body over as a set (absent when it is empty) and leaves this
  // FetchBody empty. Needs no memory, so it cannot fail.
  ByteSet toByteSet() noexcept;

 private:
  unsigned char* block_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t expected_ = 0;
};
