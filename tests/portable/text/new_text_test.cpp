// The operations that make a new text from others: bytesToText, concatText,
// and the rule shared by every operation that its result owns its bytes, so
// it outlives the arguments it was made from.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "lookup/extract_between.h"
#include "runtime/text/text_operations.h"
#include "tests/portable/text/text_fixture.h"

namespace {

struct BytesCase {
  const char* name;
  std::string bytes;
  const char* expected;
};

// Shown as its name in test listings, which stay short and stable.
void PrintTo(const BytesCase& row, std::ostream* out) { *out << row.name; }

class BytesToTextTest : public testing::TestWithParam<BytesCase> {};

TEST_P(BytesToTextTest, KeepsBytesBeforeFirstNul) {
  const BytesCase& c = GetParam();
  ByteSet set = ByteSet::copyOf(c.bytes.data(), c.bytes.size());
  EXPECT_EQ(bytesOf(bytesToText(set)), c.expected);
  EXPECT_EQ(bytesOf(bytesToText(std::move(set))), c.expected) << "taking the set over";
}

const BytesCase kBytesCases[] = {
    {"StopsAtFirstNul", std::string("ab\0cd\0e", 7), "ab"}, {"NoNulTakesAll", "abc", "abc"},
    {"FirstByteNul", std::string("\0ab", 3), ""},           {"Empty", "", ""},
    {"HighBytesAsTheyAre", "\xD6\xD0\xB0", "\xD6\xD0\xB0"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BytesToTextTest, testing::ValuesIn(kBytesCases), RowName());

TEST(BytesToTextTest, AbsentSetGivesEmptyText) {
  EXPECT_EQ(bytesOf(bytesToText(static_cast<const ByteSet&>(ByteSet()))), "");
  EXPECT_EQ(bytesOf(bytesToText(ByteSet())), "");
}

TEST(ConcatTextTest, JoinsPartsInOrderWithNothingBetween) {
  EXPECT_EQ(bytesOf(concatText("abc")), "abc");
  EXPECT_EQ(bytesOf(concatText("http://", "host")), "http://host");
  EXPECT_EQ(bytesOf(concatText("http://", "host", "/sound?id=7")), "http://host/sound?id=7");
  EXPECT_EQ(bytesOf(concatText("\xD6", "\xD0")), "\xD6\xD0");
}

TEST(ConcatTextTest, EmptyAndAbsentPartsAddNothing) {
  EXPECT_EQ(bytesOf(concatText("", "")), "");
  EXPECT_EQ(bytesOf(concatText(Text())), "");
  EXPECT_EQ(bytesOf(concatText(Text(), "ab", Text())), "ab");
  EXPECT_EQ(bytesOf(concatText("ab", "", Text())), "ab");
}

// Each operation is given an owned argument that is released before the
// result is read: a result that borrowed the argument's bytes would be read
// after release, which the sanitizers report.
struct OwnershipCase {
  const char* name;
  std::function<Text(const Text&)> operation;
  const char* expected;
};

// Shown as its name in test listings, which stay short and stable.
void PrintTo(const OwnershipCase& row, std::ostream* out) { *out << row.name; }

class ResultOwnershipTest : public testing::TestWithParam<OwnershipCase> {};

TEST_P(ResultOwnershipTest, ResultOutlivesItsArgument) {
  const OwnershipCase& c = GetParam();
  Text result;
  {
    Text argument = textOf("[abc]");
    result = c.operation(argument);
  }
  EXPECT_EQ(bytesOf(result), c.expected);
}

const OwnershipCase kOwnershipCases[] = {
    {"MidTextWhole", [](const Text& t) { return midText(t, 1, 5); }, "[abc]"},
    {"ReplaceWithoutMatch", [](const Text& t) { return replaceSubtext(t, "x", "y", true); },
     "[abc]"},
    {"ReplaceWithEmptySearch", [](const Text& t) { return replaceSubtext(t, "", "y", true); },
     "[abc]"},
    {"ConcatOnePart", [](const Text& t) { return concatText(t); }, "[abc]"},
    {"ConcatWithEmpty", [](const Text& t) { return concatText(t, ""); }, "[abc]"},
    {"ExtractBetween", [](const Text& t) { return extractBetween(t, "[", "]", 1); }, "abc"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ResultOwnershipTest, testing::ValuesIn(kOwnershipCases), RowName());

}  // namespace
