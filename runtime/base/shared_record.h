// A record on the heap shared by two threads, each holding it until it lets
// go: the last to let go destroys it and gives its block back. A record
// type derives from SharedRecord<Itself>.
#pragma once

#include <atomic>
#include <cstdint>
#include <new>
#include <utility>

#include "runtime/base/heap.h"

template <class Record>
class SharedRecord {
 public:
  // A new record made from `arguments`, held by `holders`; null when the
  // memory for it cannot be had.
  template <class... Arguments>
  static Record* make(std::int32_t holders, Arguments&&... arguments) noexcept {
    void* block = heapTryAllocate(sizeof(Record));
    if (block == nullptr) return nullptr;
    Record* record = new (block) Record(std::forward<Arguments>(arguments)...);
    record->holders_.store(holders, std::memory_order_relaxed);
    return record;
  }

  // What the holder wrote before letting go is seen by the one who frees.
  void letGo() noexcept {
    if (holders_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    Record* record = static_cast<Record*>(this);
    record->~Record();
    heapRelease(record);
  }

 protected:
  SharedRecord() noexcept = default;
  ~SharedRecord() = default;

 public:
  SharedRecord(const SharedRecord&) = delete;
  SharedRecord& operator=(const SharedRecord&) = delete;

 private:
  std::atomic<std::int32_t> holders_{0};
};
