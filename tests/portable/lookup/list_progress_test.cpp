// The one percent of a list of saves with files side by side: the items
// over and the parts of the files under way, never going back.
#include "lookup/list_progress.h"

#include <gtest/gtest.h>

namespace {

// One step: the file of a slot at so many bytes of a total, or an item
// over (received -1) from a slot or none (-1).
struct Step {
  std::int32_t slot;
  std::int64_t received;
  std::int64_t total;
  std::int32_t done;
  std::int32_t percent;
};

TEST(ListProgressTest, CountsItemsOverAndThePartsUnderWay) {
  const Step steps[] = {
      {0, 0, -1, 0, 0},                             // a file begins, its size unknown
      {0, 500, 1000, 0, 12},                        // half of one of four
      {1, 1000, -1, 0, 12},                         // a size unknown counts nothing
      {2, 1000, 4000, 0, 18},                       // a quarter more: 0.75 of 4
      {0, -1, 0, 1, 31},                            // item over: 1.25 of 4
      {0, 0, 1000, 1, 31},                          // the next file in that slot begins
      {2, 0, 4000, 1, 31},                          // a file that starts over: the percent stays
      {1, -1, 0, 2, 50},      {-1, -1, 0, 3, 75},   // an item without a file
      {2, -1, 0, 4, 100},     {-1, -1, 0, 4, 100},  // told once more: no further
  };
  ListProgress progress(4);
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "slot " << step.slot << " at " << step.received);
    if (step.received < 0) {
      progress.itemOver(step.slot);
    } else {
      progress.received(step.slot, static_cast<std::uint64_t>(step.received), step.total);
    }
    EXPECT_EQ(progress.done(), step.done);
    EXPECT_EQ(progress.percent(), step.percent);
  }
}

TEST(ListProgressTest, CountsTheBytesOfEveryFile) {
  ListProgress progress(2);
  progress.received(0, 700, 1000);
  progress.received(1, 300, -1);
  progress.itemOver(0);
  progress.received(0, 100, 200);
  EXPECT_EQ(progress.bytes(), 1100u);
  progress.received(1, 0, -1);  // started over
  EXPECT_EQ(progress.bytes(), 800u);
}

}  // namespace
