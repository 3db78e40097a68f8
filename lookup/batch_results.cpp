// See batch_results.h.
#include "lookup/batch_results.h"

#include <utility>

#include "runtime/text/text_operations.h"

// Items past kMostItems are dropped, so every array here is indexed only below total_.
BatchResults::BatchResults(const ItemList& items)
    : total_(items.count() < kMostItems ? items.count() : kMostItems) {
  for (std::int32_t i = 0; i < total_; ++i) numbers_[i] = items.number(i);
  // Every slot starts as NoAddress, so an item whose answer is never settled reads as a failure.
  for (AnswerOutcome& outcome : outcomes_) outcome = AnswerOutcome::NoAddress;
}

void BatchResults::settle(std::int32_t index, ByteSet body) {
  Text answer;
  outcomes_[index] = settleBody(std::move(body), answer);
  // Only an Address is kept, so every other item's address stays the absent text.
  if (outcomes_[index] == AnswerOutcome::Address) addresses_[index] = std::move(answer);
}

std::int32_t BatchResults::found() const {
  std::int32_t found = 0;
  for (std::int32_t i = 0; i < total(); ++i) {
    if (outcomes_[i] == AnswerOutcome::Address) ++found;
  }
  return found;
}
