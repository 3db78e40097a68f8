// The body of an HTTP answer while it arrives: the size of each read, from
// the announced Content-Length, and the one heap block that the body grows
// in and that becomes the result. No platform call: both builds have it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/base/text.h"

// The read size when the answer announces no positive length.
inline constexpr std::uint32_t kDefaultReadSize = 10240;
// No read asks for more than this, whatever length is announced.
inline constexpr std::uint32_t kLargestReadSize = 102400;

// The header's text as a 32-bit decimal: white space, a sign, the digits up
// to the first other character (none: 0); saturated at the limits, so that
// a huge announced length never wraps to a tiny one.
std::int32_t parseContentLength(std::string_view text);

// The announced length plus one (room to see the end of the body in the
// same read), at most kLargestReadSize; kDefaultReadSize for a length of 0
// or less.
std::uint32_t readSizeForContentLength(std::int32_t contentLength);

// One heap block that grows geometrically, so a body of any size costs
// linear time. The block belongs to the FetchBody and is released with it,
// until toByteSet() hands it to the caller's ByteSet.
class FetchBody {
 public:
  FetchBody() noexcept = default;
  FetchBody(const FetchBody&) = delete;
  FetchBody& operator=(const FetchBody&) = delete;
  ~FetchBody();

  // Adds `count` bytes at the end. When memory runs out, or the body would
  // reach kLargestBody, the body stays as it was and the result is false:
  // the caller stops reading, and keeps what it has unless tooLarge().
  bool append(const void* bytes, std::size_t count) noexcept;

  // Room for `count` (at least 1) more bytes at the end, for a read to fill
  // in place; commit() then adds what it filled. Null under the same rules
  // as append's false, the body staying as it was.
  unsigned char* room(std::size_t count) noexcept;
  // Adds the first `count` bytes of the room last given, at most its size.
  void commit(std::size_t count) noexcept { size_ += count; }

  // An information answer is a few KB: a body this long is no answer, and
  // stops the reading before it takes the process's memory.
  static constexpr std::size_t kLargestBody = 16 * 1024 * 1024;
  bool tooLarge() const noexcept { return tooLarge_; }

  // The length the answer announces (0: none). While the body fits in it,
  // the block grows to that length in one step. It is trusted only up to
  // kMostTrusted, so that a false, huge one cannot take the address space
  // before its bytes arrive.
  void expect(std::size_t announcedSize) noexcept {
    expected_ = announcedSize <= kMostTrusted ? announcedSize : 0;
  }
  static constexpr std::size_t kMostTrusted = kLargestBody - 1;

  std::size_t size() const noexcept { return size_; }

  // Hands the body over as a set (absent when it is empty) and leaves this
  // FetchBody empty. Needs no memory, so it cannot fail.
  ByteSet toByteSet() noexcept;

 private:
  unsigned char* block_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t expected_ = 0;
  bool tooLarge_ = false;
};
