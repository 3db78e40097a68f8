// The read size and the growth and hand-over of an answer's body: see
// http_fetch_body.h.
#include "runtime/http/http_fetch_body.h"

#include <cstring>
#include <limits>

#include "runtime/base/heap.h"

namespace {

bool isWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::int32_t parseContentLength(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isWhiteSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulated as a magnitude in 64 bits, which cannot overflow before it
  // passes the 32-bit limit and is clamped.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > kLimit) magnitude = kLimit;
  }
  if (negative) return static_cast<std::int32_t>(-magnitude);
  return static_cast<std::int32_t>(magnitude == kLimit ? kLimit - 1 : magnitude);
}

std::uint32_t readSizeForContentLength(std::int32_t contentLength) {
  if (contentLength <= 0) return kDefaultReadSize;
  // Compared before adding one, so the largest length cannot overflow.
  if (static_cast<std::uint32_t>(contentLength) >= kLargestReadSize) return kLargestReadSize;
  return static_cast<std::uint32_t>(contentLength) + 1;
}

FetchBody::~FetchBody() { heapRelease(block_); }

bool FetchBody::append(const void* bytes, std::size_t count) noexcept {
  if (count == 0) return true;
  unsigned char* end = room(count);
  if (end == nullptr) return false;
  std::memcpy(end, bytes, count);
  commit(count);
  return true;
}

unsigned char* FetchBody::room(std::size_t count) noexcept {
  if (count >= kLargestBody - size_) {
    tooLarge_ = true;
    return nullptr;
  }
  constexpr std::size_t kMost = kLargestBody - 1;
  std::size_t needed = size_ + count;
  if (needed > capacity_) {
    void* grown = nullptr;
    std::size_t capacity = needed;
    if (expected_ >= needed) {
      // The announced length, in one step, while the body fits in it.
      capacity = expected_;
      grown = heapTryResize(block_, capacity);
      if (grown == nullptr) expected_ = 0;  // not to be tried again
    }
    if (grown == nullptr) {
      capacity = capacity_ > kMost / 2 ? kMost : capacity_ * 2;
      if (capacity < needed) capacity = needed;
      grown = heapTryResize(block_, capacity);
    }
    if (grown == nullptr) return nullptr;  // the old block is untouched and still ours
    block_ = static_cast<unsigned char*>(grown);
    capacity_ = capacity;
  }
  return block_ + size_;
}

ByteSet FetchBody::toByteSet() noexcept {
  // The block itself becomes the result, trimmed to the body when that
  // works: no second copy, so a body that just fitted in memory is not
  // lost to the fatal report, and the peak stays at one body.
  if (size_ < capacity_) {
    void* trimmed = heapTryResize(block_, size_ == 0 ? 1 : size_);
    if (trimmed != nullptr) block_ = static_cast<unsigned char*>(trimmed);
  }
  ByteSet result = ByteSet::adopt(block_, size_);
  block_ = nullptr;
  size_ = 0;
  capacity_ = 0;
  return result;
}
