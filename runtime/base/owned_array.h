// A fixed count of values on the heap with one owner: it moves, and its
// values go with it.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

#include "runtime/base/heap.h"

template <class Value>
class OwnedArray {
 public:
  // The empty array.
  OwnedArray() noexcept = default;

  // `count` values, each made by its default constructor; the empty array
  // when the memory cannot be had.
  static OwnedArray tryWithCount(std::int32_t count) noexcept {
    OwnedArray array;
    if (count <= 0) return array;
    void* block = heapTryAllocate(sizeof(Value) * static_cast<std::size_t>(count));
    if (block == nullptr) return array;
    array.values_ = static_cast<Value*>(block);
    for (std::int32_t i = 0; i < count; ++i) new (&array.values_[i]) Value();
    array.count_ = count;
    return array;
  }

  OwnedArray(OwnedArray&& other) noexcept
      : values_(std::exchange(other.values_, nullptr)), count_(std::exchange(other.count_, 0)) {}
  OwnedArray& operator=(OwnedArray&& other) noexcept {
    if (this != &other) {
      release();
      values_ = std::exchange(other.values_, nullptr);
      count_ = std::exchange(other.count_, 0);
    }
    return *this;
  }
  OwnedArray(const OwnedArray&) = delete;
  OwnedArray& operator=(const OwnedArray&) = delete;
  ~OwnedArray() { release(); }

  std::int32_t count() const noexcept { return count_; }
  bool isEmpty() const noexcept { return count_ == 0; }
  Value& operator[](std::int32_t index) noexcept { return values_[index]; }
  const Value& operator[](std::int32_t index) const noexcept { return values_[index]; }
  const Value* values() const noexcept { return values_; }

 private:
  void release() noexcept {
    for (std::int32_t i = 0; i < count_; ++i) values_[i].~Value();
    heapRelease(values_);
    values_ = nullptr;
    count_ = 0;
  }

  Value* values_ = nullptr;
  std::int32_t count_ = 0;
};
