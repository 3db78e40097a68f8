// textLength and midText: raw bytes, no character stepping, and every start
// and length outside the text giving a defined piece.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

#include "runtime/text/text_operations.h"
#include "tests/portable/text/text_fixture.h"

namespace {

TEST(TextLengthTest, CountsBytesNotCharacters) {
  EXPECT_EQ(textLength(textOf("\xD6\xD0")), 2);
  EXPECT_EQ(textLength(textOf("a\xD6\xD0z")), 4);
  EXPECT_EQ(textLength(Text()), 0);
}

struct MidCase {
  const char* name;
  const char* text;
  std::int32_t start;
  std::int32_t length;
  const char* expected;
};

// Shown as its name in test listings, which stay short and stable.
void PrintTo(const MidCase& row, std::ostream* out) { *out << row.name; }

class MidTextTest : public testing::TestWithParam<MidCase> {};

TEST_P(MidTextTest, CutsWithinTheText) {
  const MidCase& c = GetParam();
  EXPECT_EQ(bytesOf(midText(textOf(c.text), c.start, c.length)), c.expected);
}

const MidCase kMidCases[] = {
    {"FromFirstByte", "abcdef", 1, 3, "abc"},
    {"StartZero", "abcdef", 0, 3, ""},
    {"StartNegative", "abcdef", -1, 2, ""},
    {"LastByte", "abcdef", 6, 1, "f"},
    {"LastByteLengthPastEnd", "abcdef", 6, 5, "f"},
    {"StartPastEnd", "abcdef", 7, 1, ""},
    {"LengthZero", "abcdef", 2, 0, ""},
    {"LengthNegative", "abcdef", 2, -1, ""},
    {"LengthPastEnd", "abcdef", 4, 100, "def"},
    {"LengthHighest", "abcdef", 3, std::numeric_limits<std::int32_t>::max(), "cdef"},
    {"CutsAPairInTwo", "\xB0\xB1z", 2, 1, "\xB1"},
    {"AbsentText", nullptr, 1, 1, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, MidTextTest, testing::ValuesIn(kMidCases), RowName());

}  // namespace
