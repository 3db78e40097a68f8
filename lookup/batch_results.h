// What each item of a list came to, as its answers come in: the batch's
// rules for order, repeats and items never fetched, free of any window.
#pragma once

#include <cstdint>
#include <string_view>

#include "lookup/answer_outcome.h"
#include "lookup/item_list.h"
#include "runtime/base/text.h"

class BatchResults {
 public:
  // The items of a window's list, not too long, in order; their numbers
  // point into the list's text, which must outlive the results. Each counts as
  // failed until its answer is settled, so an item whose fetch never ran
  // (the service was found dead before it) stays a failure.
  explicit BatchResults(const ItemList& items);

  // Settles the answer of item `index` as a single lookup does
  // (settleAnswer), and keeps its address; an absent body, a failed fetch,
  // is a failure. Never ends the program.
  void settle(std::int32_t index, ByteSet body);

  std::int32_t total() const { return total_; }
  std::int32_t found() const;

  std::string_view number(std::int32_t index) const { return numbers_[index]; }
  AnswerOutcome outcome(std::int32_t index) const { return outcomes_[index]; }
  // The item's address; the absent text unless its outcome is Address.
  const Text& address(std::int32_t index) const { return addresses_[index]; }

 private:
  std::int32_t total_;
  std::string_view numbers_[kMostItems];
  AnswerOutcome outcomes_[kMostItems];
  Text addresses_[kMostItems];
};
