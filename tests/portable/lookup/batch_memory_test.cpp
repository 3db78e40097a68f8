// The texts of a lookup of many items give way when memory runs out: the
// program then shows the failure message and leaves the clipboard as it
// was. Over the failing heap of tests/stand_ins.
#include <gtest/gtest.h>

#include <string>

#include "lookup/batch_texts.h"
#include "lookup/item_list.h"
#include "lookup/save_run.h"
#include "tests/portable/lookup/batch_fixture.h"
#include "tests/stand_ins/failing_heap.h"

namespace {

class BatchMemoryTest : public testing::Test {
 protected:
  void TearDown() override { failingHeapServeAsUsual(); }
};

TEST_F(BatchMemoryTest, NoTextWithoutMemory) {
  const std::string answer = addressAnswer("http://x/a.mp3");
  const Batch batch("1 2", {&answer, &answer});
  failingHeapServeOnlyNext(0);
  EXPECT_TRUE(batchMessage(batch.results, kCopiedSentence).isAbsent());
  EXPECT_TRUE(batchClipboardText(batch.results).isAbsent());
  EXPECT_TRUE(progressTitle("t", 1, 2).isAbsent());
}

// A list that cannot grow is looked up neither as a list nor as typed.
TEST_F(BatchMemoryTest, ListWithoutRoomForItsItems) {
  std::string typed;
  for (int i = 0; i < 40; ++i) typed += std::to_string(i) + " ";
  failingHeapServeOnlyNext(1);  // room for the first 16 items only
  const ItemList items(typed, kBatchWebHost);
  failingHeapServeAsUsual();
  EXPECT_TRUE(items.lacksMemory());
  EXPECT_FALSE(items.isList());
  EXPECT_EQ(items.count(), 0);
}

TEST_F(BatchMemoryTest, AddressesTogetherLargerThanTheHeapServes) {
  // Each address fits the heap; the two of them together do not.
  const std::string answer = addressAnswer(std::string(kFailingHeapLargestBlock * 2 / 3, 'a'));
  const Batch batch("1 2", {&answer, &answer});
  ASSERT_EQ(batch.results.found(), 2);
  EXPECT_TRUE(batchMessage(batch.results, kCopiedSentence).isAbsent());
  EXPECT_TRUE(batchClipboardText(batch.results).isAbsent());
}

// A save whose table cannot be had tells no item, and says why.
TEST_F(BatchMemoryTest, ASaveWithoutRoomForItsTableTellsNothing) {
  static int told;
  told = 0;
  SaveSteps steps = {};
  steps.told = [](void*, std::int32_t, const SavedItem&) { return ++told > 0; };
  const std::string_view numbers[] = {"1", "2"};
  const Text urls[] = {Text("u1"), Text("u2")};
  failingHeapServeOnlyNext(0);
  const std::int32_t result = runSaves(numbers, 2, urls, steps);
  failingHeapServeAsUsual();
  EXPECT_EQ(result, kSaveLacksMemory);
  EXPECT_EQ(told, 0);
}

}  // namespace
