// The variants that give way when the memory for their result cannot be
// had: the absent text, and the program goes on. Over the failing heap of
// tests/stand_ins, which each test tells what to refuse beyond its limit.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "runtime/text/text_operations.h"
#include "tests/portable/text/text_fixture.h"
#include "tests/stand_ins/failing_heap.h"

namespace {

constexpr std::size_t kLimit = kFailingHeapLargestBlock;

class MemoryShortageTest : public testing::Test {
 protected:
  void TearDown() override { failingHeapServeAsUsual(); }
};

// bytesToText of a set that it takes over: the block becomes the text's,
// grown for the NUL, or copied, or given up.
struct TakeOverCase {
  const char* name;
  std::string body;
  void (*refuse)();  // what the heap refuses once the set is made
  std::string expected;
};

void PrintTo(const TakeOverCase& row, std::ostream* out) { *out << row.name; }

void refuseNothing() {}
void refuseEverything() { failingHeapServeOnlyNext(0); }

class TakeOverTest : public MemoryShortageTest, public testing::WithParamInterface<TakeOverCase> {};

TEST_P(TakeOverTest, MakesTheTextOrGivesWay) {
  const TakeOverCase& c = GetParam();
  ByteSet body = ByteSet::copyOf(c.body.data(), c.body.size());
  c.refuse();
  Text text = bytesToText(std::move(body));
  EXPECT_TRUE(bytesOf(text) == c.expected);  // not printed: up to tens of kilobytes
  EXPECT_TRUE(body.isAbsent());
}

const TakeOverCase kTakeOverCases[] = {
    {"GrowsTheBlockForTheNul", "abc", refuseNothing, "abc"},
    {"CopiesWhenTheBlockCannotGrow", "abc", failingHeapRefuseResizes, "abc"},
    {"AbsentWhenNoMemoryCanBeHad", "abc", refuseEverything, ""},
    {"KeepsTheBlockUntrimmed", std::string("ab\0cd", 5), refuseEverything, "ab"},
    {"NulAsLastByteNeedsNoMemory", std::string("ab\0", 3), refuseEverything, "ab"},
    {"FirstByteNul", std::string("\0ab", 3), refuseNothing, ""},
    // A body as large as the heap serves has no room for its NUL.
    {"BodyAtTheHeapsLimit", std::string(kLimit, 'a'), refuseNothing, ""},
    {"BodyAtTheHeapsLimitHoldingANul", std::string(kLimit - 1, 'a') + '\0', refuseNothing,
     std::string(kLimit - 1, 'a')},
};

INSTANTIATE_TEST_SUITE_P(Cases, TakeOverTest, testing::ValuesIn(kTakeOverCases), RowName());

TEST_F(MemoryShortageTest, TryVariantsGiveTheAbsentTextWhenRefused) {
  auto block = std::make_unique<BorrowedBytes<kLimit>>(std::string(kLimit, 'a'));
  const Text big = block->text();
  EXPECT_TRUE(tryMidText(big, 1, kLimit).isAbsent());
  EXPECT_TRUE(tryConcatText(big, "x").isAbsent());
  EXPECT_TRUE(tryConcatText("x", big, "y").isAbsent());
  EXPECT_TRUE(Text::tryWithLength(kLimit).isAbsent());
  // What the heap serves, they make as the operations do.
  EXPECT_EQ(tryMidText(big, 2, kLimit - 1).length(), static_cast<std::int32_t>(kLimit) - 1);
  EXPECT_EQ(bytesOf(tryMidText(textOf("abcdef"), 2, 3)), "bcd");
  EXPECT_EQ(bytesOf(tryMidText(textOf("abcdef"), 5, 9)), "ef");
  EXPECT_EQ(bytesOf(tryConcatText("ab", "cd")), "abcd");
  EXPECT_EQ(bytesOf(tryConcatText("ab", Text(), "ef")), "abef");
}

}  // namespace
