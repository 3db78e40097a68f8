// What a file's answer says about taking it up again: the part a 206
// brings, and which validators may name a byte range.
#include <gtest/gtest.h>

#include "runtime/http/download_headers.h"

namespace {

TEST(ContentRangeTest, ReadsOnlyAWholeRangeOfAKnownLength) {
  const struct {
    const char* value;
    bool read;
    std::uint64_t first, last, complete;
  } cases[] = {
      {"bytes 1000-1999/5120", true, 1000, 1999, 5120},
      {"Bytes 0-0/1", true, 0, 0, 1},
      {" bytes 5119-5119/5120", true, 5119, 5119, 5120},
      {"bytes 0-2147483647/2147483648", true, 0, 2147483647, 2147483648},
      {"bytes 1000-1999/*", false, 0, 0, 0},
      {"bytes */5120", false, 0, 0, 0},
      {"bytes 2000-1999/5120", false, 0, 0, 0},  // ends before it starts
      {"bytes 1000-5120/5120", false, 0, 0, 0},  // past the file's end
      {"bytes 1000-1999/5120x", false, 0, 0, 0},
      {"items 1000-1999/5120", false, 0, 0, 0},
      {"bytes 99999999999999999999-1/2", false, 0, 0, 0},
      {"", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    ContentRange range;
    EXPECT_EQ(parseContentRange(c.value, range), c.read) << c.value;
    if (c.read) {
      EXPECT_EQ(range.first, c.first) << c.value;
      EXPECT_EQ(range.last, c.last) << c.value;
      EXPECT_EQ(range.complete, c.complete) << c.value;
    }
  }
}

// A Last-Modified date vouches for the bytes only a minute or more before
// the answer's Date; an ETag unless it is weak.
TEST(ValidatorTest, OnlyAStrongOneNamesARange) {
  const char kModified[] = "Tue, 01 Apr 2025 10:00:00 GMT";
  EXPECT_TRUE(isStrongLastModified(kModified, "Tue, 01 Apr 2025 10:01:00 GMT"));
  EXPECT_TRUE(isStrongLastModified(kModified, "Wed, 02 Apr 2025 10:00:00 GMT"));
  EXPECT_FALSE(isStrongLastModified(kModified, "Tue, 01 Apr 2025 10:00:59 GMT"));
  EXPECT_FALSE(isStrongLastModified(kModified, kModified));
  EXPECT_FALSE(isStrongLastModified(kModified, ""));
  EXPECT_FALSE(isStrongLastModified("yesterday", "Tue, 01 Apr 2025 10:01:00 GMT"));
  EXPECT_TRUE(isStrongEtag("\"v1\""));
  EXPECT_FALSE(isStrongEtag("W/\"v1\""));
  EXPECT_FALSE(isStrongEtag("v1"));
  EXPECT_FALSE(isStrongEtag(""));
}

TEST(AcceptRangesTest, NamesBytesAmongItsUnits) {
  EXPECT_TRUE(takesByteRanges("bytes"));
  EXPECT_TRUE(takesByteRanges("Bytes"));
  EXPECT_TRUE(takesByteRanges("pages, bytes "));
  EXPECT_FALSE(takesByteRanges("none"));
  EXPECT_FALSE(takesByteRanges("bytesx"));
  EXPECT_FALSE(takesByteRanges(""));
}

}  // namespace
