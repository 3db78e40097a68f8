// The wait that a Retry-After value asks for: seconds, each form of date
// against the time now, and values that are neither.
#include <gtest/gtest.h>

#include <string_view>

#include "runtime/http/retry_after.h"

namespace {

// Sun, 06 Nov 1994 08:49:37 GMT.
constexpr std::int64_t kDate = 784111777;

TEST(RetryAfterTest, ReadsSecondsAndDates) {
  const struct {
    std::string_view value;
    std::int64_t now;
    std::int32_t seconds;
  } cases[] = {
      {"0", kDate, 0},
      {"7", kDate, 7},
      {"  20\t", kDate, 20},
      {"120", 0, 120},
      {"0021", 0, 21},
      {"99999999999999999999", 0, 0x7FFFFFFF},
      // The preferred date, RFC 850's and asctime's, each 10 s ahead.
      {"Sun, 06 Nov 1994 08:49:37 GMT", kDate - 10, 10},
      {"Sunday, 06-Nov-94 08:49:37 GMT", kDate - 10, 10},
      {"Sun Nov  6 08:49:37 1994", kDate - 10, 10},
      {"Thu, 01 Jan 1970 00:00:00 GMT", 0, 0},
      {"Tue, 29 Feb 2028 23:59:60 GMT", 1835481600 - 5, 5},  // a leap day and a leap second
      {"Wednesday, 01-Jan-25 00:00:00 GMT", 1735689600 - 3, 3},
      // A date gone by asks for no wait.
      {"Sun, 06 Nov 1994 08:49:37 GMT", kDate + 100, 0},
      {"Sun, 06 Nov 1994 08:49:37 GMT", kDate, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(retryAfterSeconds(c.value, c.now), c.seconds) << c.value;
  }
}

TEST(RetryAfterTest, AnythingElseIsNoValue) {
  const std::string_view values[] = {
      "",
      "   ",
      "-5",
      "+5",
      "1.5",
      "5 s",
      "five",
      "Sun, 06 Nov 1994 08:49:37",            // no zone
      "Sun, 06 Nov 1994 08:49:37 UTC",        // not GMT
      "Sun, 6 Nov 1994 08:49:37 GMT",         // one digit for the day
      "Sun, 06 Nov 94 08:49:37 GMT",          // two for the year
      "Sun, 06 Foo 1994 08:49:37 GMT",        // no month
      "Sun, 06 nov 1994 08:49:37 GMT",        // a month in lower case
      "Sun, 32 Nov 1994 08:49:37 GMT",        // no such day
      "Sun, 06 Nov 1994 24:00:00 GMT",        // no such hour
      "Sun, 06 Nov 1994 08:60:00 GMT",        // no such minute
      "Sun, 06 Nov 1994 08:49:37 GMT extra",  // more after it
      "Sun, 06 Nov 1994 08:49 GMT",
      "Sun Nov 6 08:49:37 1994",  // asctime pads a day of one digit
      "Sunday, 06-Nov-1994 08:49:37 GMT",
      "Su, 06 Nov 1994 08:49:37 GMT",
      "\x80\xFF",
  };
  for (const std::string_view value : values) {
    EXPECT_EQ(retryAfterSeconds(value, kDate), kNoRetryAfter) << value;
  }
}

}  // namespace
