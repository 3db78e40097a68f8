// OwnedArray: its values live as long as the one array that owns them, and
// go with it when it moves.
#include "runtime/base/owned_array.h"

#include <gtest/gtest.h>

#include <utility>

#include "runtime/base/text.h"

namespace {

TEST(OwnedArrayTest, ValuesMoveWithTheArrayAndAreReleasedOnce) {
  OwnedArray<Text> texts = OwnedArray<Text>::tryWithCount(3);
  ASSERT_EQ(texts.count(), 3);
  EXPECT_TRUE(texts[1].isAbsent());
  texts[0] = Text::copyOf("a", 1);
  texts[2] = Text::copyOf("c", 1);
  OwnedArray<Text> moved = std::move(texts);
  EXPECT_TRUE(texts.isEmpty());
  EXPECT_EQ(moved[2].view(), "c");
  OwnedArray<Text> other = OwnedArray<Text>::tryWithCount(1);
  other = std::move(moved);  // the one text of `other` is released, a leak would show
  EXPECT_EQ(other.count(), 3);
  EXPECT_EQ(other.values()[0].view(), "a");
}

TEST(OwnedArrayTest, NoCountGivesTheEmptyArray) {
  EXPECT_TRUE(OwnedArray<Text>::tryWithCount(0).isEmpty());
  EXPECT_TRUE(OwnedArray<Text>::tryWithCount(-1).isEmpty());
}

}  // namespace
