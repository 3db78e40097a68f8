// Growth and the hand-over of an answer's body: see http_fetch_body.h.
#include "runtime/http/http_fetch_body.h"

#include <cstring>
#include <limits>

#include "runtime/base/heap.h"

FetchBody::~FetchBody() { heapRelease(block_); }

bool FetchBody::append(const void* bytes, std::size_t count) noexcept {
  if (count == 0) return true;
  constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max();
  if (count > kMost - size_) return false;  // no address space holds more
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
      capacity = capacity_ > kMost / 2 ? needed : capacity_ * 2;
      if (capacity < needed) capacity = needed;
      grown = heapTryResize(block_, capacity);
    }
    if (grown == nullptr) return false;  // the old block is untouched and still ours
    block_ = static_cast<unsigned char*>(grown);
    capacity_ = capacity;
  }
  std::memcpy(block_ + size_, bytes, count);
  size_ = needed;
  return true;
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
