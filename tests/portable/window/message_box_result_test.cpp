// The message box's flags and the button index it reports.
#include <gtest/gtest.h>

#include "runtime/window/message_box.h"

namespace {

// Results 1 to 7 map to the result minus one. Zero, negative and larger values all fall to 0, the
// same index as the first button.
TEST(MessageBoxResultTest, MapsEachButtonAndAnythingElseToZero) {
  const struct {
    int messageBoxResult;
    int index;
  } cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3},  {5, 4},  {6, 5},
               {7, 6}, {0, 0}, {8, 0}, {11, 0}, {-1, 0}, {32000, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(buttonIndexOf(c.messageBoxResult), c.index) << c.messageBoxResult;
  }
}

TEST(MessageBoxResultTest, StyleZeroIsTaskModalOkWithoutIcon) {
  EXPECT_EQ(messageBoxFlagsOf(0), 0x2000u);
}

TEST(MessageBoxResultTest, CaptionIsGbkInformation) {
  EXPECT_STREQ(kMessageCaption, "\xD0\xC5\xCF\xA2\xA3\xBA");
}

}  // namespace
