// The read size the fetch takes from a Content-Length value: the parse
// (white space, sign, digits up to the first other character, 32-bit
// limits) and the rule on top of it (n + 1, at most 102400, 10240 without
// a positive length).
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "runtime/http/http_fetch_body.h"
#include "tests/shared/row_name.h"

namespace {

struct ReadSizeCase {
  const char* name;
  std::string_view value;
  std::uint32_t readSize;
};

void PrintTo(const ReadSizeCase& row, std::ostream* out) { *out << row.name; }

class ReadSizeTest : public testing::TestWithParam<ReadSizeCase> {};

TEST_P(ReadSizeTest, FollowsTheLength) {
  EXPECT_EQ(readSizeForContentLength(parseContentLength(GetParam().value)), GetParam().readSize);
}

INSTANTIATE_TEST_SUITE_P(
    ContentLength, ReadSizeTest,
    testing::Values(ReadSizeCase{"Plain", "12", 13}, ReadSizeCase{"LeadingSpace", " 12", 13},
                    ReadSizeCase{"LeadingTabsAndLineBreaks", "\t\r\n 7", 8},
                    ReadSizeCase{"PlusSign", "+5", 6}, ReadSizeCase{"Negative", "-3", 10240},
                    ReadSizeCase{"Zero", "0", 10240}, ReadSizeCase{"NoDigits", "abc", 10240},
                    ReadSizeCase{"SignWithoutDigits", "- 3", 10240},
                    ReadSizeCase{"DigitsThenOther", "12abc", 13}, ReadSizeCase{"Empty", "", 10240},
                    ReadSizeCase{"SpaceOnly", "   ", 10240}, ReadSizeCase{"One", "1", 2},
                    ReadSizeCase{"JustBelowTheCap", "102398", 102399},
                    ReadSizeCase{"PlusOneReachesTheCap", "102399", 102400},
                    ReadSizeCase{"AtTheCap", "102400", 102400},
                    ReadSizeCase{"Largest32Bit", "2147483647", 102400},
                    // Beyond 32 bits the value saturates: it never wraps round to a
                    // small or negative length.
                    ReadSizeCase{"BeyondEleven", "99999999999", 102400},
                    ReadSizeCase{"WouldWrapToOne", "4294967297", 102400},
                    ReadSizeCase{"WouldWrapToNegative", "2147483648", 102400},
                    ReadSizeCase{"HugeNegative", "-99999999999", 10240},
                    // Only the bytes given are read: a NUL ends nothing early, and
                    // nothing past the view is looked at.
                    ReadSizeCase{"StopsAtTheViewsEnd", std::string_view("123", 2), 13}),
    RowName());

// The parse itself, where its value is more than the read size shows.
TEST(ContentLengthParseTest, SaturatesAtThe32BitLimits) {
  EXPECT_EQ(parseContentLength("2147483647"), 2147483647);
  EXPECT_EQ(parseContentLength("2147483648"), 2147483647);
  EXPECT_EQ(parseContentLength("-2147483648"), -2147483647 - 1);
  EXPECT_EQ(parseContentLength("-2147483649"), -2147483647 - 1);
  EXPECT_EQ(parseContentLength("000000000000000000000000000042"), 42);
}

}  // namespace
