// See list_progress.h.
#include "lookup/list_progress.h"

// A slot outside 0 to kMostFilesAtOnce - 1 is ignored, so neither the bytes nor the percent
// change.
void ListProgress::received(std::int32_t slot, std::uint64_t received, std::int64_t total) {
  if (slot < 0 || slot >= kMostFilesAtOnce) return;
  // A file that starts over gives back what it had.
  bytes_ = bytes_ - received_[slot] + received;
  received_[slot] = received;
  // An unknown or zero total is kept as 0, which update skips.
  total_[slot] = total > 0 ? static_cast<std::uint64_t>(total) : 0;
  update();
}

void ListProgress::itemOver(std::int32_t slot) {
  if (slot >= 0 && slot < kMostFilesAtOnce) {
    received_[slot] = 0;
    total_[slot] = 0;
  }
  if (done_ < items_) ++done_;
  update();
}

void ListProgress::update() {
  if (items_ <= 0) return;
  // In ten-thousandths of a file.
  std::uint64_t parts = static_cast<std::uint64_t>(done_) * 10000;
  for (std::int32_t slot = 0; slot < kMostFilesAtOnce; ++slot) {
    if (total_[slot] == 0) continue;
    // A file that grows past its total counts as one whole file at most.
    const std::uint64_t got = received_[slot] < total_[slot] ? received_[slot] : total_[slot];
    parts += got * 10000 / total_[slot];
  }
  // Example: 4 items with 1 over and one file at 500 of 1000 bytes give 15000 parts, and 15000 /
  // 400 = 37 percent.
  const std::int32_t percent =
      static_cast<std::int32_t>(parts / (static_cast<std::uint64_t>(items_) * 100));
  if (percent > percent_) percent_ = percent > 100 ? 100 : percent;
}
