// SharedRecord: the record lives until its last holder lets go, whichever
// that is, and is destroyed exactly once.
#include "runtime/base/shared_record.h"

#include <gtest/gtest.h>

#include <thread>

#include "runtime/base/text.h"

namespace {

int destroyed = 0;

struct Counted : SharedRecord<Counted> {
  explicit Counted(Text text) : label(std::move(text)) {}
  ~Counted() { ++destroyed; }
  Text label;  // owned: a leak shows under the sanitizer
};

TEST(SharedRecordTest, LastHolderFreesWhicheverItIs) {
  for (int first = 0; first < 2; ++first) {
    destroyed = 0;
    Counted* record = Counted::make(2, Text::copyOf("held", 4));
    ASSERT_NE(record, nullptr);
    record->letGo();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(record->label.view(), "held");
    record->letGo();
    EXPECT_EQ(destroyed, 1);
  }
}

TEST(SharedRecordTest, TwoThreadsLettingGoAtOnceFreeOnce) {
  destroyed = 0;
  for (int round = 0; round < 200; ++round) {
    Counted* record = Counted::make(2, Text::copyOf("x", 1));
    ASSERT_NE(record, nullptr);
    std::thread other([record] { record->letGo(); });
    record->letGo();
    other.join();
  }
  EXPECT_EQ(destroyed, 200);
}

}  // namespace
