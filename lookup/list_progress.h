// How far a list of saves has come, with its files side by side: the
// items over, and the part of each file under way that has arrived, in one
// percent that never goes back.
#pragma once

#include <cstdint>

#include "lookup/save_run.h"

class ListProgress {
 public:
  explicit ListProgress(std::int32_t items) : items_(items) {}

  // The file in `slot` (below kMostFilesAtOnce) has `received` of its
  // `total` bytes; a total of -1 (unknown) counts 0 until the file is over.
  void received(std::int32_t slot, std::uint64_t received, std::int64_t total);
  // An item is over, whatever it came to; `slot` is its file's, or -1.
  void itemOver(std::int32_t slot);

  std::int32_t done() const { return done_; }
  std::int32_t items() const { return items_; }
  // 100 × (items over + the parts of the files under way) / items, never
  // less than it was.
  std::int32_t percent() const { return percent_; }
  // The bytes of every file so far.
  std::uint64_t bytes() const { return bytes_; }

 private:
  void update();

  std::int32_t items_;
  std::int32_t done_ = 0;
  std::int32_t percent_ = 0;
  std::uint64_t bytes_ = 0;
  std::uint64_t received_[kMostFilesAtOnce] = {};
  std::uint64_t total_[kMostFilesAtOnce] = {};  // 0 when unknown or none
};
